// Fixture parsers and grammar constructs for the parser core's tests: small,
// real plug-ins over int, text, arrays and lists, registered once per process
// in the test assembly "ParserCoreTest" so that the core reports their
// registered class names (ParserCoreTest.IntParser, ...).
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "clientcore/parser/core/basic_ut_parser.h"
#include "clientcore/parser/core/generic_ut_parser.h"
#include "clientcore/parser/core/iut_grammar_construct.h"
#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/parser/core/plugin_registration.h"
#include "clientcore/parser/core/text_processing.h"
#include "clientcore/parser/core/zentra_parser.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/text.h"
#include "clientcore/platform/types/array_object.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/registration.h"

namespace ParserCoreTest {

using Platform::Types::BoxedValue;
using Platform::Types::TypeOf;
using Platform::Types::TypeRef;

// Decimal digits as int: ParserInputException for other text, the runtime's
// OverflowException for numbers out of range.
class IntParser : public UnitTest::BasicUTParser<std::int32_t> {
 public:
  int calls = 0;

 protected:
  std::int32_t Parse(std::string_view value) override {
    ++calls;
    const std::string_view text = Platform::Text::Trim(value);
    std::int64_t wide = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), wide);
    if (error == std::errc::result_out_of_range ||
        (error == std::errc() && (wide > std::numeric_limits<std::int32_t>::max() ||
                                  wide < std::numeric_limits<std::int32_t>::min())))
      throw Platform::OverflowException("Value was either too large or too small for an Int32.");
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
      throw UnitTest::ParserInputException("Cannot parse '" + std::string(value) + "' as int");
    return std::int32_t(wide);
  }
};

// Any text as itself, tried before everything else.
class TextParser : public UnitTest::BasicUTParser<std::string> {
 public:
  std::int32_t Priority() const override { return std::numeric_limits<std::int32_t>::max(); }

 protected:
  std::string Parse(std::string_view value) override { return std::string(value); }
};

// One-dimensional arrays of any element: comma-separated items, each parsed
// through the core.
class ArrayParser : public UnitTest::UTParserBase {
 public:
  std::int32_t Priority() const override { return -100; }
  bool CanParse(TypeRef type) override { return type.IsArray() && type.GetArrayRank() == 1; }
  BoxedValue Parse(std::string_view value, TypeRef type,
                   const UnitTest::RecursiveParser& recursiveParser) override {
    _recursiveParser = recursiveParser;
    std::vector<BoxedValue> items;
    for (std::string_view item : UnitTest::TextProcessing::SplitScoped(value, ','))
      items.push_back(ParseRecursive(item, type.GetElementType()));
    return Platform::Types::MakeArray(type.GetElementType(), std::move(items));
  }
};

// List<T>: parsed as T[] through the core, then made into the list.
class ListParser : public UnitTest::GenericUTParser {
 public:
  ListParser() : GenericUTParser(Platform::Types::Builtins().list) {}

 protected:
  BoxedValue Parse(std::string_view value, TypeRef type) override {
    BoxedValue items = ParseRecursive(value, type.GetGenericArguments()[0].MakeArrayType());
    return type.CreateInstance({items});
  }
};

// a+b+... over int: Match when a '+' splits the text at the top level.
class AdditionGrammar : public UnitTest::IUTGrammarConstruct {
 public:
  int matchCalls = 0;
  std::int32_t Precedence() const override { return 0; }
  bool Match(std::string_view value, TypeRef type) override {
    ++matchCalls;
    return type == TypeOf<std::int32_t>() && UnitTest::TextProcessing::CanSplitScoped(value, '+');
  }
  BoxedValue Parse(std::string_view value, TypeRef type,
                   const UnitTest::RecursiveParser& recursiveParser) override {
    std::int64_t sum = 0;
    for (std::string_view term : UnitTest::TextProcessing::SplitScoped(value, '+'))
      sum += Platform::Types::Unbox<std::int32_t>(recursiveParser(term, type));
    if (sum > std::numeric_limits<std::int32_t>::max())
      throw Platform::OverflowException("Arithmetic operation resulted in an overflow.");
    return Platform::Types::Box(std::int32_t(sum));
  }
  std::string_view TriggerCharacters() const override { return "+"; }
};

// Registers the fixture classes once per process; every test calls it first.
inline void RegisterCoreTestAssembly() {
  static const bool registered = [] {
    UnitTest::RegisterParserCoreTypes();
    Platform::Types::AssemblyBuilder assembly("ParserCoreTest");
    UnitTest::RegisterPluginClass<IntParser>(assembly, "ParserCoreTest.IntParser");
    UnitTest::RegisterPluginClass<TextParser>(assembly, "ParserCoreTest.TextParser");
    UnitTest::RegisterPluginClass<ArrayParser>(assembly, "ParserCoreTest.ArrayParser");
    UnitTest::RegisterPluginClass<ListParser, UnitTest::GenericUTParser>(
        assembly, "ParserCoreTest.ListParser");
    UnitTest::RegisterPluginClass<AdditionGrammar>(assembly, "ParserCoreTest.AdditionGrammar");
    return true;
  }();
  (void)registered;
}

}  // namespace ParserCoreTest
