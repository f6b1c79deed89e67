/*
 * Registers the client's enum, its bundle records and the red-dot component in the run-time type
 * facility under the assembly "Client". Records are not spelled out field by field: RegisterRecord
 * walks their Boost.Describe members, so a newly described public member is registered without a
 * change here.
 */
#include "app/client_types.h"

#include <mutex>
#include <string_view>
#include <type_traits>

#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

#include "clientcore/bundles/bm_configer.h"
#include "clientcore/bundles/bm_urls.h"
#include "clientcore/bundles/build_platform.h"
#include "clientcore/bundles/bundle_build_state.h"
#include "clientcore/bundles/bundle_data.h"
#include "clientcore/bundles/bundle_data_state.h"
#include "clientcore/platform/engine_types/engine_types.h"
#include "clientcore/platform/types/registration.h"
#include "clientcore/reddot/rd_control.h"

namespace App {
namespace {

namespace types = Platform::Types;

// False for the URL tables, whose map type the facility cannot represent.
template <class M>
constexpr bool kFacilityField = !std::is_same_v<M, Client::BMUrls::UrlMap>;

// A record as a class whose public fields are its described members.
template <class T>
void RegisterRecord(types::AssemblyBuilder& assembly, std::string_view fullName) {
  auto record = assembly.Class<T>(fullName);
  record.template Constructor<>();
  // Visits the type's own public members; inherited ones would need mod_inherited as well.
  boost::mp11::mp_for_each<boost::describe::describe_members<T, boost::describe::mod_public>>(
      [&](auto member) {
        using M = std::remove_cvref_t<decltype(std::declval<T&>().*member.pointer)>;
        // Has to be `if constexpr`: with a plain `if`, Field would still be instantiated for the
        // excluded type.
        if constexpr (kFacilityField<M>) record.Field(member.name, member.pointer);
      });
}

void RegisterClientAssembly() {
  types::AssemblyBuilder client("Client");
  client.Enum<Client::BuildPlatform>("Client.BuildPlatform")
      .Value("WebPlayer", Client::BuildPlatform::WebPlayer)
      .Value("Standalones", Client::BuildPlatform::Standalones)
      .Value("IOS", Client::BuildPlatform::IOS)
      .Value("Android", Client::BuildPlatform::Android)
      .Value("WP8", Client::BuildPlatform::WP8);
  // Members before the records that hold them.
  RegisterRecord<Client::BundleData>(client, "Client.BundleData");
  RegisterRecord<Client::BundleDataState>(client, "Client.BundleDataState");
  RegisterRecord<Client::BundleBuildState>(client, "Client.BundleBuildState");
  RegisterRecord<Client::BMConfiger>(client, "Client.BMConfiger");
  RegisterRecord<Client::BMUrls>(client, "Client.BMUrls");
  // The red-dot element, so that a console can attach one and name it.
  Engine::RegisterComponentType<Client::RDControl>(client, "Client.RDControl");
}

}  // namespace

void RegisterClientTypes() {
  // Concurrent first callers wait until the registration is done. If it throws, the flag stays
  // unset and the next call tries again.
  static std::once_flag once;
  std::call_once(once, RegisterClientAssembly);
}

}  // namespace App
