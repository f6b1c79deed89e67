// Fuzzes the whole text-to-value pipeline as the console drives it: a type
// name resolved by ZentraParser::ParseType, then a text parsed as that type by
// a default-constructed core (every built-in parser and grammar construct).
//
// Input: the type name up to the first line feed, then the text (which may
// hold further line feeds). A fresh core per input keeps runs reproducible:
// the cores' caches and the constructs' operator tables start empty.
//
// Checked: nothing but the platform's exceptions (ParserException and the
// failures the core wraps or raises) leaves ParseType or Parse; a value is
// of the requested type (assignable to it), and null only where the type can
// hold null.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

#include "clientcore/parser/core/zentra_parser.h"
#include "clientcore/parser/parser_library.h"
#include "clientcore/platform/errors.h"
#include "fuzz/fuzz_support.h"

namespace {

using Platform::Types::BoxedValue;
using Platform::Types::TypeRef;

void CheckValue(const BoxedValue& value, TypeRef type, std::string_view text) {
  if (!value.HasValue()) {
    FUZZ_CHECK_MSG(!type.IsValueType() || type.IsNullableValue(),
                   "null for " + type.ToString() + " from " + std::string(text));
    return;
  }
  FUZZ_CHECK_MSG(
      type.IsAssignableFrom(value.Type()),
      value.Type().ToString() + " for " + type.ToString() + " from " + std::string(text));
}

// Anything but the platform's own exceptions is a fault.
template <class F>
void ExpectOnlyPlatformFailures(const char* step, std::string_view input, F&& run) {
  try {
    run();
  } catch (const Platform::Exception&) {
  } catch (const std::exception& e) {
    Fuzz::Fail(__FILE__, __LINE__, step,
               std::string("unexpected ") + typeid(e).name() + ": " + e.what() + " for " +
                   std::string(input));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::SilenceLog();
  UnitTest::RegisterParserLibrary();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = Fuzz::AsText(data, size);
  const std::size_t lineEnd = input.find('\n');
  if (lineEnd == std::string_view::npos) return 0;
  const std::string_view typeName = input.substr(0, lineEnd);
  const std::string_view text = input.substr(lineEnd + 1);

  TypeRef type;
  ExpectOnlyPlatformFailures("ParseType", input,
                             [&] { type = UnitTest::ZentraParser::ParseType(typeName); });
  if (!type) return 0;
  UnitTest::ZentraParser core;
  ExpectOnlyPlatformFailures("Parse", input,
                             [&] { CheckValue(core.Parse(text, type), type, text); });
  return 0;
}
