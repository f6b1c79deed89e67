/*
 * Exercises ZentraParser end to end: small fake parsers and grammar constructs are handed to its
 * constructor, then results, call counters, captured log lines and exception texts show which
 * plug-in was asked and in what order. A text has its outer parentheses reduced, then meets the
 * null rule, then the grammar constructs, then the parser chosen for the type. Plug-ins that split
 * a text call back into the core, so one Parse can ask a construct several times, and the expected
 * counts depend on that. The fixture registers the test types and captures the log anew for each
 * test.
 */
#include "clientcore/parser/core/zentra_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "clientcore/parser/core/parser_exception.h"
#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/parser/core/parser_test_fixtures.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/collections.h"

namespace ParserCoreTest {
namespace {

using Platform::LogLevel;
using Platform::Types::Builtins;
using Platform::Types::Unbox;
using UnitTest::IUTGrammarConstruct;
using UnitTest::IUTParser;
using UnitTest::ParserException;
using UnitTest::ParserInputException;
using UnitTest::RecursiveParser;
using UnitTest::ZentraParser;

TypeRef ListOf(TypeRef item) { return Builtins().list.MakeGenericType({item}); }

// A parser for one type that counts CanParse calls and answers a fixed value.
class ProbeParser : public IUTParser {
 public:
  ProbeParser(TypeRef accepted, std::int32_t priority, BoxedValue answer)
      : accepted_(accepted), priority_(priority), answer_(std::move(answer)) {}
  std::int32_t Priority() const override { return priority_; }
  // Counts before answering, so refusals count too; the caching test relies on that to see a
  // lookup that found nothing.
  bool CanParse(TypeRef type) override {
    ++canParseCalls;
    return type == accepted_;
  }
  BoxedValue Parse(std::string_view value, TypeRef, const RecursiveParser&) override {
    // Copied into a string because the view may point into text that is gone by the time the test
    // reads it.
    lastText = std::string(value);
    return answer_;
  }
  int canParseCalls = 0;
  std::string lastText;

 private:
  TypeRef accepted_;
  std::int32_t priority_;
  BoxedValue answer_;
};

// The priority of 100 puts it ahead of the probes used beside it, so a lookup has to get past its
// exception to reach them. Its Parse is just a stub, since CanParse never accepts a type.
class ThrowingCanParse : public IUTParser {
 public:
  std::int32_t Priority() const override { return 100; }
  bool CanParse(TypeRef) override { throw std::runtime_error("broken CanParse"); }
  BoxedValue Parse(std::string_view, TypeRef, const RecursiveParser&) override { return {}; }
};

// "[x]" parses x as the same type again; anything else is 0.
class NestingParser : public IUTParser {
 public:
  explicit NestingParser(TypeRef accepted) : accepted_(accepted) {}
  std::int32_t Priority() const override { return 0; }
  bool CanParse(TypeRef type) override { return type == accepted_; }
  BoxedValue Parse(std::string_view value, TypeRef type,
                   const RecursiveParser& recursiveParser) override {
    // The size check keeps a lone "[" or "]" from giving substr a length that wraps around. Each
    // call strips one pair and goes back through the core, so "[[0]]" takes three levels: "[[0]]",
    // "[0]" and "0".
    if (value.size() >= 2 && value.front() == '[' && value.back() == ']')
      return recursiveParser(value.substr(1, value.size() - 2), type);
    // Boxed as a 64-bit integer, which is why the depth test registers this parser for
    // std::int64_t.
    return Platform::Types::Box(std::int64_t(0));
  }

 private:
  TypeRef accepted_;
};

// A construct that throws from Match, or from Parse.
class FaultyGrammar : public IUTGrammarConstruct {
 public:
  // With throwInMatch set, Match throws before looking at the text, so Parse is not reached and
  // parserError has no effect. Otherwise parserError picks between a ParserException and a
  // platform exception, which the core treats differently.
  FaultyGrammar(bool throwInMatch, bool parserError)
      : throwInMatch_(throwInMatch), parserError_(parserError) {}
  // Negative so that it is asked before AdditionGrammar, whose precedence is 0.
  std::int32_t Precedence() const override { return -1; }
  bool Match(std::string_view value, TypeRef) override {
    if (throwInMatch_) throw std::logic_error("broken Match");
    return value.find('*') != std::string_view::npos;
  }
  BoxedValue Parse(std::string_view, TypeRef, const RecursiveParser&) override {
    if (parserError_) throw ParserException("construct says no");
    throw Platform::DivideByZeroException("Attempted to divide by zero.");
  }

 private:
  bool throwInMatch_;
  bool parserError_;
};

// A construct without trigger characters: always asked.
class CountingGrammar : public IUTGrammarConstruct {
 public:
  int matchCalls = 0;
  std::int32_t Precedence() const override { return 5; }
  bool Match(std::string_view, TypeRef) override {
    ++matchCalls;
    // Refusing each time lets the core carry on to the parsers, so the counter rises without
    // changing a result.
    return false;
  }
  BoxedValue Parse(std::string_view, TypeRef, const RecursiveParser&) override { return {}; }
};

class ZentraParserTest : public ::testing::Test {
 protected:
  // Runs before each test, so the registration has to tolerate being repeated within one process.
  void SetUp() override { RegisterCoreTestAssembly(); }

  // int, text, arrays and lists, with the addition construct.
  static std::unique_ptr<ZentraParser> MakeCore() {
    // The list parser hands its text to the array parser and that one hands each item to the item
    // type's parser, all through the core; the nested failure messages below depend on this chain.
    return std::make_unique<ZentraParser>(
        std::vector<std::shared_ptr<IUTParser>>{
            std::make_shared<IntParser>(), std::make_shared<TextParser>(),
            std::make_shared<ArrayParser>(), std::make_shared<ListParser>()},
        std::vector<std::shared_ptr<IUTGrammarConstruct>>{std::make_shared<AdditionGrammar>()});
  }

  // Declared before scopedLog_, which is built from it: members are destroyed in reverse order, so
  // the redirection ends while the sink still exists.
  Platform::CapturingLogSink log_;
  Platform::ScopedLogSink scopedLog_{log_};
};

TEST_F(ZentraParserTest, ParsesThroughReductionNullRuleAndGrammar) {
  auto core = MakeCore();
  struct Case {
    std::string_view text;
    TypeRef type;
    std::optional<std::int32_t> number;  // empty: expect null
  };
  // "1+2+(3+4)" reaches 10 by way of the construct, with the bracketed term parsed again as "3+4"
  // = 7. The null rows show that parentheses are reduced before the text is compared with "null",
  // for a string as well as for an array type.
  const Case cases[] = {
      {"5", TypeOf<std::int32_t>(), 5},
      {"((5))", TypeOf<std::int32_t>(), 5},
      {"1+2+(3+4)", TypeOf<std::int32_t>(), 10},
      {"(1+2)", TypeOf<std::int32_t>(), 3},
      {"null", TypeOf<std::string>(), std::nullopt},
      {"(null)", TypeOf<std::string>(), std::nullopt},
      {"((null))", TypeOf<std::int32_t>().MakeArrayType(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    BoxedValue value = core->Parse(c.text, c.type);
    if (c.number) {
      EXPECT_EQ(Unbox<std::int32_t>(value), *c.number);
    } else {
      EXPECT_TRUE(value.IsNull());
    }
  }
  // Surrounding blanks and the parentheses go, while the blank inside stays. An empty text is an
  // empty string and not null, and the null word is case-sensitive, so "NULL" stays ordinary text.
  EXPECT_EQ(Unbox<std::string>(core->Parse(" (a b) ", TypeOf<std::string>())), "a b");
  EXPECT_EQ(Unbox<std::string>(core->Parse("", TypeOf<std::string>())), "");
  EXPECT_EQ(Unbox<std::string>(core->Parse("NULL", TypeOf<std::string>())), "NULL");
}

// The null shortcut applies to classes and arrays. For an interface or a nullable value type the
// parser decides, so the probe's boxed 1 comes back instead of null.
TEST_F(ZentraParserTest, NullTextReachesParsersOfValueAndInterfaceTypes) {
  const TypeRef sequence = Builtins().enumerableOf.MakeGenericType({TypeOf<std::int32_t>()});
  const TypeRef optional = Builtins().nullable.MakeGenericType({TypeOf<std::int32_t>()});
  for (TypeRef type : {sequence, optional}) {
    SCOPED_TRACE(type.ToString());
    auto probe = std::make_shared<ProbeParser>(type, 0, Platform::Types::Box(std::int32_t(1)));
    ZentraParser core({probe}, {});
    EXPECT_FALSE(core.Parse("(null)", type).IsNull());
    // The parser receives the reduced text, without the parentheses it was given with.
    EXPECT_EQ(probe->lastText, "null");
  }
  auto core = MakeCore();
  // A plain value type takes the same route: the int parser gets "null" and rejects it as bad
  // input.
  EXPECT_EQ(FailureMessageOf(*core, "null", TypeOf<std::int32_t>()), "Cannot parse 'null' as int");
}

TEST_F(ZentraParserTest, FailureMessagesAndWrapperChains) {
  auto core = MakeCore();
  const TypeRef ints = TypeOf<std::int32_t>();
  struct Case {
    std::string_view text;
    TypeRef type;
    std::string message;
  };
  // Each parser or construct a foreign exception passes through adds one "Parsing of ... failed:"
  // line, outermost first. An input error such as 'x' in "1,x" passes up unwrapped, so its message
  // stands alone. A type without a parser adds no line of its own, but the list and array levels
  // above it still wrap the error.
  const Case cases[] = {
      {"99999999999", ints,
       "Parsing of int via ParserCoreTest.IntParser failed:\n"
       "Value was either too large or too small for an Int32."},
      {"1, 99999999999", ListOf(ints),
       "Parsing of List<int> via ParserCoreTest.ListParser failed:\n"
       "Parsing of int[] via ParserCoreTest.ArrayParser failed:\n"
       "Parsing of int via ParserCoreTest.IntParser failed:\n"
       "Value was either too large or too small for an Int32."},
      {"1,x", ListOf(ints), "Cannot parse 'x' as int"},
      {"2147483647+1", ints,
       "Parsing of int via ParserCoreTest.AdditionGrammar failed:\n"
       "Arithmetic operation resulted in an overflow."},
      {"1", TypeOf<double>(), "Cannot parse object of type 'double'"},
      {"1, 2", ListOf(TypeOf<double>()),
       "Parsing of List<double> via ParserCoreTest.ListParser failed:\n"
       "Parsing of double[] via ParserCoreTest.ArrayParser failed:\n"
       "Cannot parse object of type 'double'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(FailureMessageOf(*core, c.text, c.type), c.message);
  }
}

TEST_F(ZentraParserTest, FailureKindsAndInnerExceptions) {
  auto core = MakeCore();
  const TypeRef ints = TypeOf<std::int32_t>();
  EXPECT_THROW(core->Parse("x", ints), ParserInputException);
  EXPECT_THROW(core->Parse("1,x", ListOf(ints)), ParserInputException);
  // No parser takes double, so this is a wrong argument and not bad input.
  EXPECT_THROW(core->Parse("1", TypeOf<double>()), Platform::ArgumentException);
  try {
    core->Parse("1, 99999999999", ListOf(ints));
    FAIL() << "no failure";
  } catch (const ParserException&) {
    FAIL() << "a wrapped failure is no ParserException";
  } catch (const Platform::Exception& outer) {
    // Each level's inner exception is the level below; the last is the overflow.
    std::exception_ptr inner = outer.InnerException();
    // Counts the wrappers, the caught one included. The list wrapper holds the array wrapper
    // (levels becomes 2), which holds the int wrapper (levels becomes 3), which holds the
    // overflow, where the loop stops.
    int levels = 1;
    for (;; ++levels) {
      try {
        std::rethrow_exception(inner);
      } catch (const Platform::OverflowException&) {
        // Leaves the loop before the increment, so the overflow itself is not counted. This
        // handler has to precede the general one, which would otherwise take the overflow for
        // another wrapper.
        break;
      } catch (const Platform::Exception& wrapper) {
        inner = wrapper.InnerException();
      }
    }
    EXPECT_EQ(levels, 3);
  }
}

TEST_F(ZentraParserTest, MissingTypeIsAnArgumentError) {
  auto core = MakeCore();
  EXPECT_THROW(core->Parse("1", TypeRef()), Platform::ArgumentNullException);
  EXPECT_EQ(FailureMessageOf(*core, "1", TypeRef()), "Value cannot be null. (Parameter 'type')");
  EXPECT_THROW(core->GetParser(TypeRef()), Platform::ArgumentNullException);
  EXPECT_THROW(core->CanParse(TypeRef()), Platform::ArgumentNullException);
  // A local struct has no registered type, so the typed overload ends in the same error as an
  // empty TypeRef.
  struct Unregistered {};
  EXPECT_THROW(core->Parse<Unregistered>("1"), Platform::ArgumentNullException);
}

TEST_F(ZentraParserTest, ParserChoiceIsCachedBothWays) {
  const TypeRef ints = TypeOf<std::int32_t>();
  auto probe = std::make_shared<ProbeParser>(ints, 0, Platform::Types::Box(std::int32_t(7)));
  ZentraParser core({probe}, {});
  EXPECT_EQ(core.GetParser(ints), probe.get());
  // Answered from the cache, as is the CanParse below: three questions about int leave the probe's
  // counter at 1.
  EXPECT_EQ(core.GetParser(ints), probe.get());
  EXPECT_TRUE(core.CanParse(ints));
  EXPECT_EQ(probe->canParseCalls, 1);

  // The second round finds the remembered miss and still has to throw the same message; a cached
  // "no parser" must not turn into a null result or another error.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    try {
      core.Parse("1", TypeOf<double>());
      FAIL() << "no failure";
    } catch (const Platform::ArgumentException& error) {
      EXPECT_EQ(error.Message(), "Cannot parse object of type 'double'");
    }
  }
  EXPECT_FALSE(core.CanParse(TypeOf<double>()));
  EXPECT_EQ(probe->canParseCalls, 2);  // once for int, once for double
}

TEST_F(ZentraParserTest, OrderIsStableByPriority) {
  const TypeRef ints = TypeOf<std::int32_t>();
  auto first = std::make_shared<ProbeParser>(ints, 0, Platform::Types::Box(std::int32_t(1)));
  auto second = std::make_shared<ProbeParser>(ints, 0, Platform::Types::Box(std::int32_t(2)));
  auto low = std::make_shared<ProbeParser>(ints, -5, Platform::Types::Box(std::int32_t(3)));
  auto high = std::make_shared<ProbeParser>(ints, 9, Platform::Types::Box(std::int32_t(4)));
  {
    // Registered with the lowest priority in front, so the order has to come from sorting: a
    // higher priority goes first, and equal priorities keep their registration order.
    ZentraParser core({low, first, second}, {});
    EXPECT_EQ(core.GetParser(ints), first.get());
    EXPECT_THAT(core.GetParsers(), ::testing::ElementsAre(first.get(), second.get(), low.get()));
  }
  ZentraParser core({low, first, high, second}, {});
  // The probe with priority 9 wins from the middle of the list, and its answer of 4 identifies it.
  EXPECT_EQ(Unbox<std::int32_t>(core.Parse("x", ints)), 4);
}

TEST_F(ZentraParserTest, ThrowingCanParseIsLoggedOncePerTypeAndPassedOver) {
  const TypeRef ints = TypeOf<std::int32_t>();
  auto probe = std::make_shared<ProbeParser>(ints, 0, Platform::Types::Box(std::int32_t(7)));
  // The throwing parser is asked first for both types. The probe then takes int and refuses
  // double, giving one hit and one miss.
  ZentraParser core({std::make_shared<ThrowingCanParse>(), probe}, {});
  EXPECT_EQ(core.GetParser(ints), probe.get());
  EXPECT_EQ(core.GetParser(ints), probe.get());
  EXPECT_EQ(core.GetParser(TypeOf<double>()), nullptr);
  EXPECT_EQ(core.GetParser(TypeOf<double>()), nullptr);
  // Four lookups over two types give two entries, as both the hit and the miss are cached.
  // Dropping the cache for misses would log double twice.
  EXPECT_THAT(log_.Messages(LogLevel::Error),
              ::testing::ElementsAre(::testing::EndsWith(".CanParse is malformed and throws"),
                                     ::testing::EndsWith(".CanParse is malformed and throws")));
  EXPECT_EQ(log_.Messages(LogLevel::Error)[0], "ThrowingCanParse.CanParse is malformed and throws");
  EXPECT_THAT(log_.Messages(LogLevel::Exception),
              ::testing::ElementsAre(::testing::HasSubstr("broken CanParse"),
                                     ::testing::HasSubstr("broken CanParse")));
}

TEST_F(ZentraParserTest, GrammarTakesPrecedenceAndItsFailuresAreNotRetriedByParsers) {
  // IntParser is present so that a silent fallback after a failed construct would show up as its
  // message instead of the construct's.
  auto core = std::make_unique<ZentraParser>(
      std::vector<std::shared_ptr<IUTParser>>{std::make_shared<IntParser>()},
      std::vector<std::shared_ptr<IUTGrammarConstruct>>{
          std::make_shared<AdditionGrammar>(), std::make_shared<FaultyGrammar>(false, false)});
  const TypeRef ints = TypeOf<std::int32_t>();
  // An unregistered plug-in is named by its C++ class.
  EXPECT_EQ(FailureMessageOf(*core, "2*3", ints),
            "Parsing of int via ParserCoreTest.(anonymous namespace).FaultyGrammar failed:\n"
            "Attempted to divide by zero.");
  // With parserError set, the construct's ParserException must come through with its message
  // untouched, while the foreign exception above was wrapped.
  ZentraParser strict({std::make_shared<IntParser>()},
                      {std::make_shared<FaultyGrammar>(false, true)});
  try {
    strict.Parse("2*3", ints);
    FAIL() << "no failure";
  } catch (const ParserException& error) {
    EXPECT_EQ(error.Message(), "construct says no");
  }
  // Lower precedence is asked first: the faulty one (-1) before addition (0).
  EXPECT_THAT(FailureMessageOf(*core, "1+2*3", ints),
              ::testing::StartsWith("Parsing of int via ParserCoreTest.(anonymous "
                                    "namespace).FaultyGrammar failed:\n"));
}

TEST_F(ZentraParserTest, ThrowingMatchIsLoggedOnEveryParseAndPassedOver) {
  auto addition = std::make_shared<AdditionGrammar>();
  // The faulty construct is asked before addition and has no trigger characters, so it throws for
  // each text the core parses.
  ZentraParser core({std::make_shared<IntParser>()},
                    {std::make_shared<FaultyGrammar>(true, false), addition});
  const TypeRef ints = TypeOf<std::int32_t>();
  EXPECT_EQ(Unbox<std::int32_t>(core.Parse("1+2", ints)), 3);
  EXPECT_EQ(Unbox<std::int32_t>(core.Parse("4", ints)), 4);
  // "1+2" accounts for three entries: the whole text, then the terms "1" and "2" on their way back
  // through the core. "4" adds the fourth. Unlike CanParse failures, these are not remembered.
  EXPECT_EQ(log_.Messages(LogLevel::Error),
            (std::vector<std::string>{"FaultyGrammar.Match is malformed and throws",
                                      "FaultyGrammar.Match is malformed and throws",
                                      "FaultyGrammar.Match is malformed and throws",
                                      "FaultyGrammar.Match is malformed and throws"}));
  EXPECT_THAT(log_.Messages(LogLevel::Exception), ::testing::Each(::testing::HasSubstr("broken")));
}

TEST_F(ZentraParserTest, ConstructsWithTriggersAreAskedOnlyWhenTheTextHoldsOne) {
  auto addition = std::make_shared<AdditionGrammar>();
  auto counting = std::make_shared<CountingGrammar>();
  // Addition is asked before counting, so a text that addition matches does not reach counting at
  // all.
  ZentraParser core({std::make_shared<IntParser>()}, {addition, counting});
  const TypeRef ints = TypeOf<std::int32_t>();
  EXPECT_EQ(Unbox<std::int32_t>(core.Parse("12345", ints)), 12345);
  EXPECT_EQ(addition->matchCalls, 0);
  EXPECT_EQ(counting->matchCalls, 1);
  EXPECT_EQ(Unbox<std::int32_t>(core.Parse("1+2", ints)), 3);
  EXPECT_EQ(addition->matchCalls, 1);
  // The two terms are parsed again through the core: no '+' in them.
  EXPECT_EQ(addition->matchCalls, 1);
  // One call for "12345" and one for each term of "1+2". The whole "1+2" adds none, because
  // addition had already matched it.
  EXPECT_EQ(counting->matchCalls, 3);
}

// Never matches; counts how often the core asks it.
class TriggeredGrammar final : public UnitTest::IUTGrammarConstruct {
 public:
  TriggeredGrammar(std::int32_t precedence, char trigger)
      : precedence_(precedence), trigger_(trigger) {}
  int matchCalls = 0;
  std::int32_t Precedence() const override { return precedence_; }
  bool Match(std::string_view, TypeRef) override {
    ++matchCalls;
    return false;
  }
  BoxedValue Parse(std::string_view, TypeRef, const UnitTest::RecursiveParser&) override {
    return {};
  }
  // The view points at the member itself, so it is valid only as long as this object lives.
  std::string_view TriggerCharacters() const override { return {&trigger_, 1}; }

 private:
  std::int32_t precedence_;
  char trigger_;
};

// Seventy constructs outgrow a single 64-bit mask. If positions wrapped at 64, construct 69 would
// share a bit with construct 5, and construct 5 would be asked although its byte 0x85 is not in
// the text.
TEST_F(ZentraParserTest, TriggersStayExactBeyondSixtyFourConstructs) {
  // Construct k answers to the byte 0x80 + k; the text holds the first and
  // the last construct's bytes, so no construct in between may be asked.
  constexpr int kConstructs = 70;
  std::vector<std::shared_ptr<TriggeredGrammar>> constructs;
  std::vector<std::shared_ptr<IUTGrammarConstruct>> plugins;
  for (int k = 0; k < kConstructs; ++k) {
    // The bytes run from 0x80 to 0xC5. They are negative where char is signed, so a table lookup
    // must treat them as unsigned. Precedence k keeps the constructs in list order.
    constructs.push_back(std::make_shared<TriggeredGrammar>(k, static_cast<char>(0x80 + k)));
    plugins.push_back(constructs.back());
  }
  ZentraParser core({std::make_shared<IntParser>()}, plugins);
  const std::string text = {'1', static_cast<char>(0x80),
                            static_cast<char>(0x80 + kConstructs - 1)};
  // No construct matches and the int parser cannot read these bytes, so the parse fails; only the
  // counters matter here.
  EXPECT_ANY_THROW(core.Parse(text, TypeOf<std::int32_t>()));
  for (int k = 0; k < kConstructs; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(constructs[k]->matchCalls, k == 0 || k == kConstructs - 1 ? 1 : 0);
  }
}

TEST_F(ZentraParserTest, TypedParseConverts) {
  auto core = MakeCore();
  EXPECT_EQ(core->Parse<std::int32_t>("(41+1)"), 42);
  EXPECT_EQ(core->Parse<std::vector<std::int32_t>>("1, 2, 3"),
            (std::vector<std::int32_t>{1, 2, 3}));
  // An optional target can hold the null result as nullopt. A plain string cannot, so the next
  // conversion throws even though the parse itself gave null.
  EXPECT_EQ(core->Parse<std::optional<std::string>>("null"), std::nullopt);
  EXPECT_THROW(core->Parse<std::string>("null"), Platform::NullReferenceException);
  // Claims int but answers with a boxed string; the typed overload must notice the mismatch when
  // it unboxes.
  auto liar = std::make_shared<ProbeParser>(TypeOf<std::int32_t>(), 0,
                                            Platform::Types::Box(std::string("seven")));
  ZentraParser lying({liar}, {});
  EXPECT_THROW(lying.Parse<std::int32_t>("7"), Platform::InvalidCastException);
}

TEST_F(ZentraParserTest, NestingDeeperThanTheLimitFailsWithAParserException) {
  const TypeRef longs = TypeOf<std::int64_t>();
  ZentraParser core({std::make_shared<NestingParser>(longs)}, {});
  EXPECT_EQ(core.GetMaxParseDepth(), ZentraParser::kDefaultMaxParseDepth);
  // 10000 levels are far beyond the default limit, so the error has to come from the depth count
  // before the call stack runs out.
  const std::string deep = std::string(10000, '[') + "0" + std::string(10000, ']');
  try {
    core.Parse(deep, longs);
    FAIL() << "no failure";
  } catch (const ParserException& error) {
    EXPECT_EQ(error.Message(),
              "Parsing nests deeper than the limit of 256 levels (ZentraParser::SetMaxParseDepth)");
  }
  // The outermost call counts as a level: "[[0]]" needs exactly 3 and passes, while "[[[0]]]"
  // needs 4 and fails.
  core.SetMaxParseDepth(3);
  EXPECT_NO_THROW(core.Parse("[[0]]", longs));
  EXPECT_THROW(core.Parse("[[[0]]]", longs), ParserException);
  EXPECT_NO_THROW(core.Parse("[[0]]", longs));  // the count unwinds after a failure
  // A limit of 0 would refuse even an unnested parse, so the smallest value is kept above it.
  EXPECT_THROW(core.SetMaxParseDepth(0), Platform::ArgumentOutOfRangeException);
}

TEST_F(ZentraParserTest, DeepParenthesesAreReducedWithoutNesting) {
  auto core = MakeCore();
  // 100000 pairs under the default limit of 256 can succeed only if reduction strips them within
  // one Parse, without recursing per pair.
  const std::string deep = std::string(100000, '(') + "7" + std::string(100000, ')');
  EXPECT_EQ(core->Parse<std::int32_t>(deep), 7);
}

TEST_F(ZentraParserTest, NullPlugInsAreRejected) {
  // Rejected at construction, for parsers and constructs alike, so later lookups need not expect a
  // null plug-in.
  EXPECT_THROW(ZentraParser({nullptr}, {}), Platform::ArgumentNullException);
  EXPECT_THROW(ZentraParser({}, {nullptr}), Platform::ArgumentNullException);
}

TEST_F(ZentraParserTest, RecursiveParserIsTheCoresParse) {
  auto core = MakeCore();
  // Held by reference, so the core has to outlive its use. Calls through it get the full
  // treatment, including parentheses and grammar, and a default-built one has no core behind it
  // and throws.
  const RecursiveParser& recursive = core->GetRecursiveParser();
  EXPECT_EQ(Unbox<std::int32_t>(recursive("(2+3)", TypeOf<std::int32_t>())), 5);
  EXPECT_THROW(RecursiveParser()("1", TypeOf<std::int32_t>()), Platform::InvalidOperationException);
}

}  // namespace
}  // namespace ParserCoreTest
