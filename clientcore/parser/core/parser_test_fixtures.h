// Fixture parsers and grammar constructs for the parser core's tests: small,
// real plug-ins over int, text, arrays and lists, registered once per process
// in the test assembly "ParserCoreTest" so that the core reports their
// registered class names (ParserCoreTest.IntParser, ...).
#pragma once

#include <atomic>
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
#include "clientcore/parser/core/no_inject_attribute.h"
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

// Decimal digits as int: ParserInputException for other text, the platform's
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

// Types whose names exercise the type-name searches: case variants, the
// default namespaces' order, and one full name in two assemblies.
struct NameTypes {
  TypeRef probe, probeUpper, engineGadget, engineUiGadget, widget, twinFirst, twinSecond;
};

inline const NameTypes& CoreTestNameTypes() {
  static const NameTypes types = [] {
    using Platform::Types::TypeKind;
    Platform::Types::AssemblyBuilder first("ParserCoreTest.Names");
    NameTypes t;
    t.probe = first.Dynamic(TypeKind::Class, "ParserCoreTest.Names.Probe").Type();
    t.probeUpper = first.Dynamic(TypeKind::Class, "ParserCoreTest.Names.PROBE").Type();
    t.engineUiGadget = first.Dynamic(TypeKind::Class, "Engine.UI.Gadget").Type();
    t.engineGadget = first.Dynamic(TypeKind::Class, "Engine.Gadget").Type();
    t.widget = first.Dynamic(TypeKind::Class, "Velmor.Dranik.Widget").Type();
    t.twinFirst = first.Dynamic(TypeKind::Class, "Velmor.Dranik.Twin").Type();
    Platform::Types::AssemblyBuilder second("ParserCoreTest.Names.Second");
    t.twinSecond = second.Dynamic(TypeKind::Class, "Velmor.Dranik.Twin").Type();
    return t;
  }();
  return types;
}

// Discovery fixtures: parser classes that differ in how they are registered
// and constructed, in the assembly "ParserCoreTest.Discovery".
namespace Discovery {

using UnitTest::IUTGrammarConstruct;
using UnitTest::IUTParser;
using UnitTest::RecursiveParser;

// A parser that accepts nothing; the fixtures below differ in how they are
// registered and constructed.
class NullParser : public IUTParser {
 public:
  std::int32_t Priority() const override { return 0; }
  bool CanParse(TypeRef) override { return false; }
  BoxedValue Parse(std::string_view, TypeRef, const RecursiveParser&) override { return {}; }
};

inline std::atomic<int> firstConstructions{0};

class DiscoveredFirst : public NullParser {
 public:
  DiscoveredFirst() { ++firstConstructions; }
};
class NeedsArgument : public NullParser {
 public:
  explicit NeedsArgument(int) {}
};
class Marked : public NullParser {};
class SubOfMarked : public Marked {};
class AbstractFixture : public IUTParser {
 public:
  std::int32_t Priority() const override { return 0; }
};
class ClosedGenericFixture : public UnitTest::GenericUTParser {
 public:
  ClosedGenericFixture()
      : GenericUTParser(Platform::Types::Builtins().list.MakeGenericType({TypeOf<int>()})) {}

 protected:
  BoxedValue Parse(std::string_view, TypeRef) override { return {}; }
};
class NotGenericFixture : public UnitTest::GenericUTParser {
 public:
  NotGenericFixture() : GenericUTParser(TypeOf<int>()) {}

 protected:
  BoxedValue Parse(std::string_view, TypeRef) override { return {}; }
};
class NotAPlugin {};
class DiscoveredGrammar : public IUTGrammarConstruct {
 public:
  std::int32_t Precedence() const override { return 0; }
  bool Match(std::string_view, TypeRef) override { return false; }
  BoxedValue Parse(std::string_view, TypeRef, const RecursiveParser&) override { return {}; }
};
class DiscoveredLast : public UnitTest::BasicUTParser<bool> {
 protected:
  bool Parse(std::string_view) override { return true; }
};

inline constexpr std::string_view kDiscovery = "ParserCoreTest.Discovery";

}  // namespace Discovery

inline void RegisterDiscoveryFixtures() {
  using namespace Discovery;
  using UnitTest::RegisterPluginClass;
  Platform::Types::AssemblyBuilder a(kDiscovery);
  RegisterPluginClass<DiscoveredFirst>(a, "ParserCoreTest.Discovery.DiscoveredFirst");
  RegisterPluginClass<NeedsArgument>(a, "ParserCoreTest.Discovery.NeedsArgument")
      .Constructor<int>();
  RegisterPluginClass<Marked>(a, "ParserCoreTest.Discovery.Marked")
      .Attribute(Platform::Types::Box(std::make_shared<UnitTest::NoInjectAttribute>()));
  RegisterPluginClass<SubOfMarked, Marked>(a, "ParserCoreTest.Discovery.SubOfMarked");
  RegisterPluginClass<AbstractFixture>(a, "ParserCoreTest.Discovery.AbstractFixture");
  RegisterPluginClass<UnitTest::BasicUTParser<std::int16_t>>(
      a, "ParserCoreTest.Discovery.BasicUTParserOfShort");
  RegisterPluginClass<ClosedGenericFixture, UnitTest::GenericUTParser>(
      a, "ParserCoreTest.Discovery.ClosedGenericFixture");
  RegisterPluginClass<NotGenericFixture, UnitTest::GenericUTParser>(
      a, "ParserCoreTest.Discovery.NotGenericFixture");
  a.Class<NotAPlugin>("ParserCoreTest.Discovery.NotAPlugin").Constructor<>();
  RegisterPluginClass<DiscoveredGrammar>(a, "ParserCoreTest.Discovery.DiscoveredGrammar");
  RegisterPluginClass<DiscoveredLast>(a, "ParserCoreTest.Discovery.DiscoveredLast");
}

// Registers every fixture type once per process, in a fixed order, before
// any test looks a type up by name (the type-name tables list the assemblies
// loaded at their first use). Every test calls it first.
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
    CoreTestNameTypes();
    RegisterDiscoveryFixtures();
    return true;
  }();
  (void)registered;
}

// The message of the error that parsing `text` as `type` raises, or
// "<no failure>" when it parses.
inline std::string FailureMessageOf(UnitTest::ZentraParser& core, std::string_view text,
                                    TypeRef type) {
  try {
    core.Parse(text, type);
  } catch (const Platform::Exception& error) {
    return error.Message();
  }
  return "<no failure>";
}

}  // namespace ParserCoreTest
