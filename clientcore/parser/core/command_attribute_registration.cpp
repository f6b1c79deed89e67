#include "clientcore/parser/core/command_attribute_registration.h"

#include "clientcore/parser/core/command_attribute.h"
#include "clientcore/parser/core/command_parameter_description_attribute.h"
#include "clientcore/platform/types/builtin_types.h"

namespace UnitTest {

using Platform::Types::Attribute;

void RegisterCommandAttributes(Platform::Types::AssemblyBuilder& assembly) {
  if (Platform::Types::TypeOf<CommandAttribute>()) return;
  assembly.Class<CommandAttribute>("UnitTest.CommandAttribute")
      .Base<Attribute>()
      .Constructor<std::string, std::string>({{"aliasOverride", "description"}})
      .Field("Alias", &CommandAttribute::Alias)
      .Field("Description", &CommandAttribute::Description)
      .Field("Valid", &CommandAttribute::Valid);
  assembly
      .Class<CommandParameterDescriptionAttribute>("UnitTest.CommandParameterDescriptionAttribute")
      .Base<Attribute>()
      .Constructor<std::string>({{"description"}})
      .Field("Description", &CommandParameterDescriptionAttribute::Description)
      .Field("Valid", &CommandParameterDescriptionAttribute::Valid);
}

}  // namespace UnitTest
