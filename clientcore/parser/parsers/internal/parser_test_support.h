// What the parser tests share: a fixture with a default-constructed core (its
// own parser instances and caches per test), the failure of a parse captured
// for exact comparison, and a few registered test types.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <string_view>

#include "clientcore/parser/core/parser_exception.h"
#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/parser/core/zentra_parser.h"
#include "clientcore/parser/parser_library.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/type_of.h"

namespace UnitTest::Parsers::testing {

// How a parse ended when it threw.
struct ParseFailure {
  bool threw = false;
  bool isInputException = false;   // a ParserInputException
  bool isParserException = false;  // a ParserException (input exceptions included)
  std::string message;
  std::string innerMessage;  // "" when there is no inner exception
  std::exception_ptr inner;
};

inline std::string MessageOf(const std::exception_ptr& error) {
  if (!error) return "";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  }
}

// Makes the start-up registration happen before the core is constructed.
struct RegisteredLibrary {
  RegisteredLibrary() { RegisterParserLibrary(); }
};

class ParserTest : public ::testing::Test {
 protected:
  template <class T>
  T Read(std::string_view text) {
    return parser_.Parse<T>(text);
  }

  ParseFailure FailureOf(std::string_view text, Platform::Types::TypeRef type) {
    ParseFailure failure;
    try {
      parser_.Parse(text, type);
    } catch (const ParserInputException& e) {
      Capture(failure, e);
      failure.isInputException = failure.isParserException = true;
    } catch (const ParserException& e) {
      Capture(failure, e);
      failure.isParserException = true;
    } catch (const Platform::Exception& e) {
      Capture(failure, e);
    }
    return failure;
  }
  template <class T>
  ParseFailure FailureOf(std::string_view text) {
    return FailureOf(text, Platform::Types::TypeOf<T>());
  }

  RegisteredLibrary registered_;
  ZentraParser parser_;

 private:
  static void Capture(ParseFailure& failure, const Platform::Exception& e) {
    failure.threw = true;
    failure.message = e.Message();
    failure.inner = e.InnerException();
    failure.innerMessage = MessageOf(e.InnerException());
  }
};

// The wrapper line the core puts around a failure that is not an input failure.
inline std::string Wrapped(std::string_view type, std::string_view parserClass,
                           std::string_view message) {
  return "Parsing of " + std::string(type) + " via UnitTest.Parsers." + std::string(parserClass) +
         " failed:\n" + std::string(message);
}

}  // namespace UnitTest::Parsers::testing
