// Fuzzes the JSON mapper on the bundle configuration records, the texts a
// client reads from downloaded bundles and its resources.
//
// Each input is read as every record, and as a probe record holding the
// member types the configuration records do not (floating point, optional,
// fixed arrays, maps, described enumerations). Malformed text and wrong
// member types must raise FormatException and nothing else; a text that reads
// must write back to text that reads again to the same record (the mapper's
// round trip, which covers the shortest round-trip form of doubles and floats).
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe/enum.hpp>

#include "clientcore/bundles/bm_configer.h"
#include "clientcore/bundles/bm_urls.h"
#include "clientcore/bundles/bundle_build_state.h"
#include "clientcore/bundles/bundle_data_state.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/json_mapper.h"
#include "clientcore/platform/ordered_map.h"
#include "fuzz/fuzz_support.h"

namespace {

enum class Channel : std::uint8_t { Stable, Beta, Nightly };
BOOST_DESCRIBE_ENUM(Channel, Stable, Beta, Nightly)

struct Probe {
  double ratio = 0.5;
  float weight = 1.0F;
  std::optional<std::int64_t> stamp;
  std::array<std::uint16_t, 2> pair{};
  Channel channel = Channel::Stable;
  Platform::OrderedMap<std::string, std::vector<std::int8_t>> groups;
  std::map<std::string, std::optional<double>> limits;
};
BOOST_DESCRIBE_STRUCT(Probe, (), (ratio, weight, stamp, pair, channel, groups, limits))

template <class T>
void CheckRecord(std::string_view text) {
  T record;
  try {
    record = Platform::Json::FromJson<T>(text);
  } catch (const Platform::FormatException&) {
    return;
  }
  const std::string written = Platform::Json::ToJson(record);
  T again;
  try {
    again = Platform::Json::FromJson<T>(written);
  } catch (const Platform::FormatException& error) {
    Fuzz::Fail(__FILE__, __LINE__, "written text reads back", written + " -> " + error.what());
  }
  FUZZ_CHECK_MSG(Platform::Json::ToJson(again) == written, written);
  if constexpr (std::equality_comparable<T>) FUZZ_CHECK_MSG(again == record, written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::SilenceLog();
  const std::string_view text = Fuzz::AsText(data, size);
  CheckRecord<Client::BundleDataState>(text);
  CheckRecord<std::vector<Client::BundleBuildState>>(text);
  CheckRecord<Client::BMConfiger>(text);
  CheckRecord<Client::BMUrls>(text);
  CheckRecord<Probe>(text);
  return 0;
}
