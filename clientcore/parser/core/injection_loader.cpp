#include "clientcore/parser/core/injection_loader.h"

#include <string>

#include "clientcore/parser/core/no_inject_attribute.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/types/assembly.h"

namespace UnitTest::internal {

using Platform::Types::BoxedValue;
using Platform::Types::TypeRef;

TypeRef RequireContract(TypeRef contract, const char* cppName) {
  if (!contract)
    throw Platform::InvalidOperationException(
        std::string("Plug-in discovery needs its contract registered (C++ type ") + cppName +
        "); call UnitTest::RegisterParserLibrary() or RegisterParserCoreTypes() first.");
  return contract;
}

std::vector<TypeRef> FindInjectableTypes(TypeRef contract) {
  const TypeRef noInject = Platform::Types::TypeOf<NoInjectAttribute>();
  std::vector<TypeRef> kept;
  for (const Platform::Types::Assembly& assembly : Platform::Types::LoadedAssemblies())
    for (TypeRef type : assembly.GetTypes())
      if (contract.IsAssignableFrom(type) && !type.IsAbstract() &&
          !(noInject && type.IsDefined(noInject)))
        kept.push_back(type);
  return kept;
}

BoxedValue InstantiatePlugin(TypeRef type, TypeRef contract) {
  if (!type.GetDefaultConstructor()) {
    Platform::Log::Error("Could not load " + std::string(contract.GetFullName()) + " " +
                         std::string(type.GetFullName()) +
                         " as it is missing a public parameterless constructor.");
    return {};
  }
  try {
    return type.CreateInstance();
  } catch (const std::exception& error) {
    Platform::Log::Exception(error);
    return {};
  }
}

void LogUnusableInstance(const std::exception& error) { Platform::Log::Exception(error); }

}  // namespace UnitTest::internal
