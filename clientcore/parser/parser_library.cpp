/*
 * Runs the registration steps behind one process-wide flag, core types first, then parsers, then
 * grammar constructs, so that repeated calls register nothing twice.
 */
#include "clientcore/parser/parser_library.h"

#include <mutex>

#include "clientcore/parser/core/plugin_registration.h"
#include "clientcore/parser/grammar/builtin_grammar.h"
#include "clientcore/parser/parsers/builtin_parsers.h"

namespace UnitTest {

void RegisterParserLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterParserCoreTypes();
    Parsers::RegisterBuiltInParsers();
    Grammar::RegisterBuiltInGrammar();
  });
}

}  // namespace UnitTest
