#include "clientcore/parser/grammar/builtin_grammar.h"

namespace UnitTest::Grammar {

// No built-in grammar constructs yet.
void RegisterBuiltInGrammar() {}

}  // namespace UnitTest::Grammar
