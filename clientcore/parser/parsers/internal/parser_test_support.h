// What the parser tests share: a fixture with a default-constructed core (its
// own parser instances and caches per test), the failure of a parse captured
// for exact comparison, and a few registered test types.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>

#include "clientcore/parser/core/parser_exception.h"
#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/parser/core/zentra_parser.h"
#include "clientcore/parser/parser_library.h"
#include "clientcore/platform/engine_types/engine_types.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/registration.h"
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

// Game types of the tests, registered once into the assembly "ParsersTest"
// through the public registration API, as game code registers its own.
enum class Suit : std::int32_t { Hearts = 1, Spades = 2 };
enum class Access : std::int32_t { None = 0, Read = 1, Write = 2, Execute = 4 };
enum class Level : std::uint8_t { Low = 1, High = 200 };
class Health : public Engine::Component {};
class Armor : public Engine::Component {};
class PoisonedHealth : public Health {};

inline void RegisterTestTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    Platform::Types::AssemblyBuilder game("ParsersTest");
    game.Enum<Suit>("ParsersTest.Suit").Value("Hearts", Suit::Hearts).Value("Spades", Suit::Spades);
    game.Enum<Access>("ParsersTest.Access")
        .Flags()
        .Value("None", Access::None)
        .Value("Read", Access::Read)
        .Value("Write", Access::Write)
        .Value("Execute", Access::Execute);
    game.Enum<Level>("ParsersTest.Level").Value("Low", Level::Low).Value("High", Level::High);
    Engine::RegisterComponentType<Health>(game, "ParsersTest.Health");
    Engine::RegisterComponentType<Armor>(game, "ParsersTest.Armor");
    Engine::RegisterComponentType<PoisonedHealth, Health>(game, "ParsersTest.PoisonedHealth");
  });
}

// Makes the start-up registration happen before the core is constructed.
struct RegisteredLibrary {
  RegisteredLibrary() {
    RegisterParserLibrary();
    RegisterTestTypes();
  }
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

  // Expects parsing `text` as `type` to end in an input failure saying
  // `message`; returns the failure for the checks a test adds.
  ParseFailure ExpectInputFailure(std::string_view text, Platform::Types::TypeRef type,
                                  std::string_view message) {
    return ExpectFailure(text, type, message, FailureKind::Input);
  }
  template <class T>
  ParseFailure ExpectInputFailure(std::string_view text, std::string_view message) {
    return ExpectInputFailure(text, Platform::Types::TypeOf<T>(), message);
  }

  // Expects parsing `text` as `type` to fail with an error that is no parser
  // error (the core wraps it) saying `message`; returns the failure.
  ParseFailure ExpectWrappedFailure(std::string_view text, Platform::Types::TypeRef type,
                                    std::string_view message) {
    return ExpectFailure(text, type, message, FailureKind::Wrapped);
  }
  template <class T>
  ParseFailure ExpectWrappedFailure(std::string_view text, std::string_view message) {
    return ExpectWrappedFailure(text, Platform::Types::TypeOf<T>(), message);
  }

  RegisteredLibrary registered_;
  ZentraParser parser_;

 private:
  enum class FailureKind { Input, Wrapped };

  ParseFailure ExpectFailure(std::string_view text, Platform::Types::TypeRef type,
                             std::string_view message, FailureKind kind) {
    SCOPED_TRACE("parsing '" + std::string(text) + "' as " + type.ToString());
    ParseFailure failure = FailureOf(text, type);
    EXPECT_TRUE(failure.threw);
    if (kind == FailureKind::Input) {
      EXPECT_TRUE(failure.isInputException);
    } else {
      EXPECT_FALSE(failure.isParserException);  // the core wrapped another error
    }
    EXPECT_EQ(failure.message, message);
    return failure;
  }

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
