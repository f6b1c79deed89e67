#include "app/program_parser.h"

#include <mutex>

#include "app/client_types.h"
#include "app/console_commands.h"
#include "clientcore/parser/parser_library.h"
#include "clientcore/platform/types/type_of.h"

namespace App {

void RegisterProgramTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    UnitTest::RegisterParserLibrary();
    RegisterClientTypes();
    RegisterConsoleCommands();
  });
}

Platform::Types::BoxedValue ProgramParser::ParseArgument(std::string_view text,
                                                         Platform::Types::TypeRef type) {
  if (type == Platform::Types::TypeOf<Platform::Types::TypeRef>())
    return Platform::Types::Box(ParseType(text));
  return Parse(text, type);
}

std::vector<std::string> ProgramParser::ShortTypeNames() {
  return {"int",  "float", "decimal", "double", "string", "bool", "byte",  "sbyte",
          "uint", "short", "ushort",  "long",   "ulong",  "char", "object"};
}

std::vector<std::string> ProgramParser::SearchedNamespaces() {
  std::span<const std::string> namespaces = UnitTest::ZentraParser::GetAllNamespaces();
  return {namespaces.begin(), namespaces.end()};
}

}  // namespace App
