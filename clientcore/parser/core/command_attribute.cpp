#include "clientcore/parser/core/command_attribute.h"

#include <fmt/format.h>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/log.h"

namespace UnitTest {

CommandAttribute::CommandAttribute(std::string aliasOverride, std::string description)
    : Alias(std::move(aliasOverride)), Description(std::move(description)) {
  for (const char banned : _bannedAliasChars) {
    if (Alias.find(banned) == std::string::npos) continue;
    const std::string message = fmt::format(
        "Development Processor Error: Command with alias '{0}' contains the char '{1}' which is "
        "banned. Unexpected behaviour may occur.",
        Alias, banned);
    Platform::Log::Error(message);
    Valid = false;
    // Argument errors name their parameter after the message.
    throw Platform::ArgumentException(message + " (Parameter 'aliasOverride')");
  }
}

}  // namespace UnitTest
