#include "clientcore/parser/parsers/builtin_parsers.h"

namespace UnitTest::Parsers {

// No built-in parsers yet.
void RegisterBuiltInParsers() {}

}  // namespace UnitTest::Parsers
