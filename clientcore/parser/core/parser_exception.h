// ParserException: the base of the parser's own failures.
//
// The core lets every ParserException (and so every ParserInputException)
// pass to the caller unchanged, while it wraps every other failure with the
// name of the parser or construct that raised it.
#pragma once

#include "clientcore/platform/errors.h"

namespace UnitTest {

class ParserException : public Platform::Exception {
 public:
  using Platform::Exception::Exception;  // (message) and (message, inner)
};

}  // namespace UnitTest
