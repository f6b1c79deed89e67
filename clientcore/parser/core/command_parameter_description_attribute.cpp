#include "clientcore/parser/core/command_parameter_description_attribute.h"

#include "clientcore/platform/text.h"

namespace UnitTest {

CommandParameterDescriptionAttribute::CommandParameterDescriptionAttribute(std::string description)
    : Description(std::move(description)), Valid(!Platform::Text::IsBlank(Description)) {}

}  // namespace UnitTest
