// ParserInputException: input text that cannot be converted to the requested
// type. Its message names the text and the target.
#pragma once

#include "clientcore/parser/core/parser_exception.h"

namespace UnitTest {

class ParserInputException : public ParserException {
 public:
  using ParserException::ParserException;  // (message) and (message, inner)
};

}  // namespace UnitTest
