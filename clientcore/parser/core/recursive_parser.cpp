#include "clientcore/parser/core/recursive_parser.h"

#include "clientcore/platform/errors.h"

namespace UnitTest {

void RecursiveParser::ThrowEmpty() {
  throw Platform::InvalidOperationException(
      "No recursive parser is bound: a parser can parse nested values only while a parser core "
      "calls it.");
}

}  // namespace UnitTest
