// The program's parser: the start-up registration of every type a user can
// name, and one ZentraParser over them.
//
// RegisterProgramTypes() runs once, before any type name is parsed (the
// type-name tables list the assemblies loaded at their first use): the
// parser library with the engine's types, the client's types
// (client_types.h) and the console's built-in commands (console_commands.h).
// Later calls do nothing.
//
// Thread-safety: registration on one thread at start-up; a ProgramParser is
// used by one thread at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "clientcore/parser/core/zentra_parser.h"
#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/type_ref.h"

namespace App {

void RegisterProgramTypes();

class ProgramParser {
 public:
  // REQUIRES: RegisterProgramTypes() has run.
  ProgramParser() = default;

  Platform::Types::BoxedValue Parse(std::string_view text, Platform::Types::TypeRef type) {
    return parser_.Parse(text, type);
  }
  static Platform::Types::TypeRef ParseType(std::string_view name) {
    return UnitTest::ZentraParser::ParseType(name);
  }
  // A console argument: Parse, except that a type parameter reads its text
  // with ParseType, as `clientcore parse TYPE` does. Parse first strips
  // parentheses around the whole text, which would turn the tuple type
  // "(int, string)" into "int, string".
  Platform::Types::BoxedValue ParseArgument(std::string_view text, Platform::Types::TypeRef type);

  // The built-in short type names ("int", "string", ...).
  static std::vector<std::string> ShortTypeNames();
  // The namespaces a type name without namespace is searched in.
  static std::vector<std::string> SearchedNamespaces();

 private:
  UnitTest::ZentraParser parser_;
};

}  // namespace App
