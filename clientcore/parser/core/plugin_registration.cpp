#include "clientcore/parser/core/plugin_registration.h"

#include <mutex>

#include "clientcore/parser/core/command_attribute_registration.h"
#include "clientcore/parser/core/generic_ut_parser.h"
#include "clientcore/parser/core/mass_generic_ut_parser.h"
#include "clientcore/parser/core/no_inject_attribute.h"
#include "clientcore/platform/engine_types/engine_types.h"
#include "clientcore/platform/types/builtin_types.h"

namespace UnitTest {

using Platform::Types::AssemblyBuilder;

void RegisterParserCoreTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    Engine::RegisterEngineTypes();
    AssemblyBuilder assembly(kParserAssemblyName);
    RegisterCommandAttributes(assembly);
    assembly.Interface<IUTParser>("UnitTest.IUTParser");
    assembly.Interface<IUTGrammarConstruct>("UnitTest.IUTGrammarConstruct");
    assembly.Class<NoInjectAttribute>("UnitTest.NoInjectAttribute")
        .Base<Platform::Types::Attribute>()
        .Constructor<>();
    RegisterPluginClass<GenericUTParser>(assembly, "UnitTest.GenericUTParser");
    RegisterPluginClass<MassGenericUTParser>(assembly, "UnitTest.MassGenericUTParser");
  });
}

}  // namespace UnitTest
