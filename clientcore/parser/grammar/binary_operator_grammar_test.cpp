/*
 * Tests the operator constructs from the inside out: the syntax test and split position on bare
 * text, then the lookup with its tables, then evaluation, and last a ZentraParser core. Types()
 * registers the fixture types on first use, and tests fetch their TypeRefs from it.
 * RecordingParser reads the leaf operands and notes each request, while MiniCore hands matching
 * operand texts back to the construct so that chains evaluate. Constructs are made inside the
 * tests, because each one keeps its lookup answers per type and would carry them from one test
 * into the next.
 */
#include "clientcore/parser/grammar/binary_operator_grammar.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/parser/core/zentra_parser.h"
#include "clientcore/parser/grammar/addition_operator_grammar.h"
#include "clientcore/parser/grammar/binary_operator_data.h"
#include "clientcore/parser/grammar/bitwise_and_operator_grammar.h"
#include "clientcore/parser/grammar/bitwise_or_operator_grammar.h"
#include "clientcore/parser/grammar/division_operator_grammar.h"
#include "clientcore/parser/grammar/exclusive_or_operator_grammar.h"
#include "clientcore/parser/grammar/modulus_operator_grammar.h"
#include "clientcore/parser/grammar/multiply_operator_grammar.h"
#include "clientcore/parser/grammar/subtraction_operator_grammar.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/regex.h"
#include "clientcore/platform/text.h"
#include "clientcore/platform/types/decimal.h"
#include "clientcore/platform/types/registration.h"

namespace UnitTest::Grammar {
namespace {

using Platform::Types::AssemblyBuilder;
using Platform::Types::Box;
using Platform::Types::BoxedValue;
using Platform::Types::Decimal;
using Platform::Types::MethodOptions;
using Platform::Types::TypeOf;
using Platform::Types::TypeRef;
using Platform::Types::Unbox;

// ---- Fixture types ---------------------------------------------------------

// Distinct small value types whose operator declarations exercise the lookup.
template <int N>
struct Operand {
  // N is only a tag: each alias becomes a distinct type and can be registered with an operator
  // list of its own.
  int v = 0;
  bool operator==(const Operand&) const = default;
};
using AllForms = Operand<1>;           // (int, T), (T, int), (T, T): (T, T) wins though last
using LeftForms = Operand<2>;          // (int, T), (T, int), (T, bool): the first (T, _) wins
using RightForms = Operand<3>;         // (int, T), (bool, T): the first (_, T) wins
using ForeignForms = Operand<4>;       // (int, int), (bool, bool) returning T: the first wins
using NoCandidate = Operand<5>;        // only methods the lookup must pass over
using DeclaredElsewhere = Operand<6>;  // its multiply is declared on AllForms

// An integer with every operator, some of which fail on purpose.
struct Tally {
  // As wide as the result of std::stoll, so a parsed operand is stored without narrowing.
  long long v = 0;
  bool operator==(const Tally&) const = default;
};

// Parameter names shared by the two-parameter operators. It stands before Types(), whose
// initializer reads it.
const MethodOptions kOperands{{"a", "b"}};

// The TypeRefs that registration answers. The host of the misplaced multiply has no entry, as no
// test requests it.
struct Fixtures {
  TypeRef allForms, leftForms, rightForms, foreignForms, noCandidate, declaredElsewhere, tally;
};

// The function-local static runs the registration once, on the first call. The order of the
// StaticMethod calls is part of each fixture, since the lookup settles ties by listing order.
const Fixtures& Types() {
  static const Fixtures fixtures = [] {
    AssemblyBuilder tests("GrammarTests");
    Fixtures f;
    using A = AllForms;
    // A lookup that took the first listed method would pick (int, T) here, so this order tells
    // preference apart from position.
    f.allForms = tests.Struct<A>("GrammarTests.AllForms")
                     .Field("v", &A::v)
                     .StaticMethod(
                         "op_Multiply", [](int s, A a) { return A{s * a.v}; }, kOperands)
                     .StaticMethod(
                         "op_Multiply", [](A a, int s) { return A{a.v * s}; }, kOperands)
                     .StaticMethod(
                         "op_Multiply", [](A a, A b) { return A{a.v * b.v}; }, kOperands)
                     .Type();
    using L = LeftForms;
    // With no (T, T), the two methods taking T on the left tie and the earlier one, with int on
    // the right, must win. The (int, T) form is listed before both and still loses.
    f.leftForms = tests.Struct<L>("GrammarTests.LeftForms")
                      .StaticMethod(
                          "op_Multiply", [](int s, L a) { return L{s * a.v}; }, kOperands)
                      .StaticMethod(
                          "op_Multiply", [](L a, int s) { return L{a.v * s}; }, kOperands)
                      .StaticMethod(
                          "op_Multiply", [](L a, bool) { return a; }, kOperands)
                      .Type();
    using R = RightForms;
    // No method takes T on the left, so both fall into the (any, T) group. The left type, int or
    // bool, shows which was taken.
    f.rightForms = tests.Struct<R>("GrammarTests.RightForms")
                       .StaticMethod(
                           "op_Multiply", [](int s, R a) { return R{s * a.v}; }, kOperands)
                       .StaticMethod(
                           "op_Multiply", [](bool, R a) { return a; }, kOperands)
                       .Type();
    using F = ForeignForms;
    // Neither method takes T at all, which leaves only the last rule, the first of all candidates.
    f.foreignForms = tests.Struct<F>("GrammarTests.ForeignForms")
                         .StaticMethod(
                             "op_Multiply", [](int a, int b) { return F{a * b}; }, kOperands)
                         .StaticMethod(
                             "op_Multiply", [](bool, bool) { return F{}; }, kOperands)
                         .Type();
    using N = NoCandidate;
    // Each entry fails the lookup for the reason noted beside it. If a single one slipped through,
    // GetOperatorData would answer an operator where the test expects nullptr.
    f.noCandidate =
        tests.Struct<N>("GrammarTests.NoCandidate")
            .StaticMethod(
                "op_Multiply", [](N a, N b) { return a.v * b.v; }, kOperands)  // returns int
            .StaticMethod("op_Multiply", [](N a, N, N) { return a; }, {{"a", "b", "c"}})  // three
            .StaticMethod("op_Multiply", [](N a) { return a; }, {{"a"}})                  // one
            .Method("op_Multiply", [](const N& self, N) { return self; })  // instance
            .StaticMethod("op_Multiply", [](N a, N) { return a; },
                          {{"a", "b"}, 0, false})  // not public
            .StaticMethod(
                "op_multiply", [](N a, N) { return a; }, kOperands)  // other letter case
            .StaticMethod(
                "op_Addition", [](N a, N) { return a; }, kOperands)  // other operator
            .Type();
    using D = DeclaredElsewhere;
    // Its own method list stays empty, so the lookup must answer nullptr even though a fitting
    // multiply is registered on another type.
    f.declaredElsewhere = tests.Struct<D>("GrammarTests.DeclaredElsewhere").Type();
    // An operator returning DeclaredElsewhere, but declared on another type.
    tests.Struct<Operand<7>>("GrammarTests.Host")
        .StaticMethod(
            "op_Multiply", [](D a, D b) { return D{a.v * b.v}; }, kOperands);
    using T = Tally;
    // Modulus and BitwiseOr throw on every call, so error tests may use any operands with them.
    // Division throws only for a zero divisor, and the other five compute on the long long values.
    f.tally =
        tests.Struct<T>("GrammarTests.Tally")
            .StaticMethod(
                "op_Addition", [](T a, T b) { return T{a.v + b.v}; }, kOperands)
            .StaticMethod(
                "op_Subtraction", [](T a, T b) { return T{a.v - b.v}; }, kOperands)
            .StaticMethod(
                "op_Multiply", [](T a, T b) { return T{a.v * b.v}; }, kOperands)
            .StaticMethod(
                "op_Division",
                [](T a, T b) {
                  // Integer division by zero is undefined behaviour in C++ and raises no
                  // exception, so the check must come before the division.
                  if (b.v == 0)
                    throw Platform::DivideByZeroException("Attempted to divide by zero.");
                  return T{a.v / b.v};
                },
                kOperands)
            .StaticMethod(
                "op_Modulus",
                [](T, T) -> T {
                  // The body only throws, so without the explicit "-> T" the lambda would return
                  // void and the lookup, which wants exactly T, would pass it over.
                  throw Platform::TargetInvocationException("an invocation failure of its own");
                },
                kOperands)
            .StaticMethod(
                "op_BitwiseOr",
                [](T, T) -> T { throw ParserInputException("Tally has no bits to or"); }, kOperands)
            .StaticMethod(
                "op_BitwiseAnd", [](T a, T b) { return T{a.v & b.v}; }, kOperands)
            .StaticMethod(
                "op_ExclusiveOr", [](T a, T b) { return T{a.v ^ b.v}; }, kOperands)
            .Type();
    return f;
  }();
  return fixtures;
}

// ---- A recursive parser that records what it is asked ------------------------

// Parses trimmed integer text as Tally or int, and decimal text as decimal;
// everything else is a ParserInputException.
class RecordingParser {
 public:
  // Answers one operand. The request is recorded before anything can fail, so calls also lists the
  // attempts that end in an exception.
  BoxedValue operator()(std::string_view value, TypeRef type) {
    calls.emplace_back(std::string(value), type);
    // Trimming affects the reading only: " 10 " is recorded with its blanks and read as 10.
    const std::string_view text = Platform::Text::Trim(value);
    // Decimal must branch off before std::stoll, which would refuse 79228162514264337593543950335
    // as out of range for long long.
    if (type == TypeOf<Decimal>()) return Box(Decimal::Parse(text));
    long long number = 0;
    try {
      std::size_t used = 0;
      // std::stoll stops at the first character it cannot use and reports how many it took. For
      // "12x" it answers 12 with used = 2, which differs from the size 3 and is rejected below.
      number = std::stoll(std::string(text), &used);
      if (used != text.size()) throw std::invalid_argument("rest");
    } catch (const std::logic_error&) {
      // std::invalid_argument and std::out_of_range both derive from std::logic_error, so no
      // digits, trailing text and too large a number all end here. The message quotes the
      // untrimmed text; empty text gives "'' is no number".
      throw ParserInputException("'" + std::string(value) + "' is no number");
    }
    if (type == Types().tally) return Box(Tally{number});
    if (type == TypeOf<int>()) return Box(int(number));
    // Reached only with a readable number, so for an unsupported type a malformed text is reported
    // as no number first.
    throw ParserInputException("no fixture parser for " + type.ToString());
  }
  // The bound parser refers to this object, which is how tests can read calls afterwards, so this
  // object must outlive it.
  RecursiveParser Bind() { return RecursiveParser::Bind(*this); }

  // One entry per request, in the order received. Tests read it for the operand order and to show
  // that no operand was requested.
  std::vector<std::pair<std::string, TypeRef>> calls;
};

// The protected steps, for tests.
template <class Construct>
class Exposed : public Construct {
 public:
  using BinaryOperatorGrammar::GetOperatorData;
  using BinaryOperatorGrammar::IsSyntaxMatch;
};

// ---- Syntax test -------------------------------------------------------------

TEST(BinaryOperatorGrammarTest, SyntaxTestNeedsTheTokenInsideOneLineAndOutsideScopes) {
  struct Case {
    std::string_view text;
    bool matches;
  } cases[] = {
      {"a*b", true},
      {"a*b*c", true},
      {" * ", true},  // blanks are characters like any other
      {"a**", true},  // the pattern takes the first '*', the split the last
      {"*a", false},
      {"a*", false},
      {"*", false},
      {"**", false},
      {"*a*", false},
      {"", false},
      {"ab", false},
      {"(a*b)", false},  // no split point outside the parentheses
      {"[a*b]", false},
      {"<a*b>", false},
      {"{a*b}", false},
      {"\"a*b\"", false},
      {"(a)*(b)", true},
      {"a\\(*b", true},   // an escaped bracket opens nothing
      {"a)*b", false},    // an unmatched closer suppresses every split after it
      {"*(a*b)", false},  // the only split point is at index 0
      {"a*b\n", true},    // one final line feed is allowed
      {"a*b\n\n", false},
      {"a\n*b", false},
      {"a*\nb", false},
      {"a*b\r", true},
      {"\xC3\xA9*\xC3\xA9", true},  // one character on each side, two bytes each
      {"\xFF*\xFE", true},          // ill-formed UTF-8: each byte reads as one character
      {"\xFF*", false},
      {"\xFF\n*b", false},
  };
  // One instance serves all cases, so the pattern built for the first text that needs it must
  // answer the later ones equally well.
  Exposed<MultiplyOperatorGrammar> multiply;
  // The pattern on its own, for the texts it can read: the cheap checks in
  // front of it must not change its answer.
  const Platform::Regex pattern("^.+\\*.+$");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(multiply.IsSyntaxMatch(c.text), c.matches);
    // Ill-formed UTF-8 is left out because the pattern cannot read it; those cases check
    // IsSyntaxMatch alone.
    if (Platform::Text::IsValidUtf8(c.text)) {
      // Both halves are needed. For "*(a*b)" the pattern matches at the inner '*', but the split
      // is at 0, so the answer is false. For "a**" the pattern takes index 1 and the split is at
      // 2, so it is true.
      EXPECT_EQ(pattern.IsMatch(c.text) && multiply.GetOperatorPosition(c.text) >= 1, c.matches);
    }
  }
}

TEST(BinaryOperatorGrammarTest, EachConstructTestsForItsOwnToken) {
  Exposed<DivisionOperatorGrammar> division;
  Exposed<ModulusOperatorGrammar> modulus;
  Exposed<BitwiseOrOperatorGrammar> bitwiseOr;
  Exposed<BitwiseAndOperatorGrammar> bitwiseAnd;
  Exposed<ExclusiveOrOperatorGrammar> exclusiveOr;
  EXPECT_TRUE(division.IsSyntaxMatch("a/b"));
  EXPECT_FALSE(division.IsSyntaxMatch("a%b"));
  EXPECT_TRUE(modulus.IsSyntaxMatch("a%b"));
  EXPECT_TRUE(bitwiseOr.IsSyntaxMatch("a|b"));
  EXPECT_FALSE(bitwiseOr.IsSyntaxMatch("a&b"));
  EXPECT_TRUE(bitwiseAnd.IsSyntaxMatch("a&b"));
  // An unescaped '^' would act as an anchor in the middle of the pattern and no text could match,
  // so this expectation fails if the token is not escaped.
  EXPECT_TRUE(exclusiveOr.IsSyntaxMatch("a^b"));
  EXPECT_FALSE(exclusiveOr.IsSyntaxMatch("a.b"));  // the token is literal in the pattern
}

// The position is reported without judging it: "*" answers 0, and it is the syntax test that
// demands 1 or more. In "a*b)*c" the unmatched closer hides the '*' at index 4, which leaves the
// one at index 1.
TEST(BinaryOperatorGrammarTest, DefaultSplitIsTheLastTokenOutsideScopes) {
  struct Case {
    std::string_view text;
    std::int32_t position;
  } cases[] = {
      {"a*b*c", 3},   {"(a*b)*c", 5}, {"a*(b*c)", 1}, {"abc", -1},
      {"\"*\"*x", 3}, {"*", 0},       {"a*b)*c", 1},  {"", -1},
  };
  MultiplyOperatorGrammar multiply;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(multiply.GetOperatorPosition(c.text), c.position);
  }
}

// The returned view points into the construct. The temporaries live until the comparison is done,
// but a view stored in a variable first would dangle.
TEST(BinaryOperatorGrammarTest, TriggerCharacterIsTheToken) {
  EXPECT_EQ(MultiplyOperatorGrammar().TriggerCharacters(), "*");
  EXPECT_EQ(ExclusiveOrOperatorGrammar().TriggerCharacters(), "^");
  EXPECT_EQ(AdditionOperatorGrammar().TriggerCharacters(), "+");
}

// ---- Operator lookup -----------------------------------------------------------

TEST(BinaryOperatorGrammarTest, LookupPrefersBothOperandsThenLeftThenRightThenFirst) {
  const Fixtures& t = Types();
  const TypeRef i = TypeOf<int>();
  // The expected parameter types identify the chosen method, as the candidates within one fixture
  // differ in them.
  struct Case {
    const char* what;
    TypeRef type, lArg, rArg;  // empty lArg: no operator
  } cases[] = {
      {"(T, T) though declared last", t.allForms, t.allForms, t.allForms},
      {"first (T, _)", t.leftForms, t.leftForms, i},
      {"first (_, T)", t.rightForms, i, t.rightForms},
      {"first of all", t.foreignForms, i, i},
      {"none: wrong return, count, kind, visibility, case or name", t.noCandidate, {}, {}},
      {"declared on another type", t.declaredElsewhere, {}, {}},
      {"a type without methods", TypeOf<std::string>(), {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh construct per case has empty tables, and GetOperatorData is const and fills none.
    // The Match further down therefore performs a lookup of its own.
    Exposed<MultiplyOperatorGrammar> multiply;
    const std::unique_ptr<IBinaryOperator> op = multiply.GetOperatorData(c.type);
    if (!c.lArg) {
      EXPECT_EQ(op, nullptr);
      // "a*b" passes the syntax test, so a false answer can only come from the lookup.
      EXPECT_FALSE(multiply.Match("a*b", c.type));
      continue;
    }
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->LArg(), c.lArg);
    EXPECT_EQ(op->RArg(), c.rArg);
    EXPECT_EQ(op->Ret(), c.type);
    EXPECT_TRUE(multiply.Match("a*b", c.type));
  }
}

TEST(BinaryOperatorGrammarTest, ChosenOperatorIsTheDeclaredMethod) {
  Exposed<MultiplyOperatorGrammar> multiply;
  const std::unique_ptr<IBinaryOperator> op = multiply.GetOperatorData(Types().allForms);
  // The cast gives null both for a missing operator and for another implementation, so the one
  // assertion below covers the two. The pointer does not own the data; op must stay alive while it
  // is used.
  const auto* data = dynamic_cast<const BinaryOperatorData*>(op.get());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Method().Name(), "op_Multiply");
  EXPECT_EQ(data->Method().DeclaringType(), Types().allForms);
  EXPECT_TRUE(op->Invoke(Box(AllForms{3}), Box(AllForms{4})).Equals(Box(AllForms{12})));
}

// ---- Tables and the primitive warning -----------------------------------------

class PrimitiveWarningTest : public testing::Test {
 protected:
  std::vector<std::string> Warnings() const { return log_.Messages(Platform::LogLevel::Warning); }

  Platform::CapturingLogSink log_;
  // Declared after log_ because it is constructed from it; members are destroyed in reverse order,
  // so the sink is released before the log it writes to goes away.
  Platform::ScopedLogSink scoped_{log_};
};

TEST_F(PrimitiveWarningTest, LoggedOncePerConstructAndTypeOnceTheTextHasTheShape) {
  AdditionOperatorGrammar addition;
  MultiplyOperatorGrammar multiply;
  const TypeRef i = TypeOf<int>();
  EXPECT_FALSE(addition.Match("12345", i));  // no '+': no lookup, no warning
  EXPECT_TRUE(Warnings().empty());
  EXPECT_FALSE(addition.Match("1+2", i));
  // This repeat and the different text after it are answered from the table of types without an
  // operator. The key is the type, not the text, so the log still holds one warning.
  EXPECT_FALSE(addition.Match("1+2", i));
  EXPECT_FALSE(addition.Match("3+4", i));
  EXPECT_EQ(Warnings(),
            std::vector<std::string>{
                "int + int is not supported as the engine's ahead-of-time compiled runtime "
                "cannot run dynamic value-typed generics before engine version 2021.2"});
  EXPECT_FALSE(multiply.Match("1*2", i));               // another construct warns for itself
  EXPECT_FALSE(addition.Match("1+2", TypeOf<bool>()));  // and for each type
  EXPECT_FALSE(multiply.Match("1*2", i));
  // Six requests had the right shape, but they make only three pairs of construct and type:
  // addition with int, multiply with int, addition with bool.
  const std::vector<std::string> warnings = Warnings();
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_TRUE(warnings[1].starts_with("int * int is not supported as "));
  EXPECT_TRUE(warnings[2].starts_with("bool + bool is not supported as "));
  EXPECT_TRUE(log_.Messages(Platform::LogLevel::Error).empty());
}

TEST_F(PrimitiveWarningTest, NonPrimitiveTypesLogNothing) {
  MultiplyOperatorGrammar multiply;
  EXPECT_FALSE(multiply.Match("a*b", Types().noCandidate));
  EXPECT_FALSE(multiply.Match("a*b", TypeOf<std::string>()));
  // Decimal is not treated as a primitive: it declares its own multiply, so it takes the normal
  // lookup and matches.
  EXPECT_TRUE(multiply.Match("a*b", TypeOf<Decimal>()));
  EXPECT_FALSE(multiply.Match("a*b", TypeRef()));  // no type: nothing to look up
  // Looks at the whole log rather than the warnings alone, so a message at another level would
  // fail the test too.
  EXPECT_TRUE(log_.Entries().empty());
}

TEST(BinaryOperatorGrammarTest, FoundOperatorIsKeyedByTheTypeAlone) {
  AdditionOperatorGrammar addition;
  RecordingParser parser;
  const TypeRef tally = Types().tally;
  ASSERT_TRUE(addition.Match("1+2", tally));
  // Parse with another text than the one matched: the table holds the operator.
  EXPECT_TRUE(addition.Parse("30+4", tally, parser.Bind()).Equals(Box(Tally{34})));
  EXPECT_TRUE(addition.Match("x+y", tally));  // the operand texts play no part in Match
}

TEST(BinaryOperatorGrammarTest, ParseWithoutMatchIsKeyNotFound) {
  AdditionOperatorGrammar addition;
  RecordingParser parser;
  try {
    // Nothing has matched on this construct yet, so the table of found operators is empty and
    // Parse fails on the type's entry.
    addition.Parse("1+2", Types().tally, parser.Bind());
    FAIL() << "no error";
  } catch (const Platform::KeyNotFoundException& e) {
    EXPECT_EQ(e.Message(), "The given key 'GrammarTests.Tally' was not present in the dictionary.");
  }
  // A successful Match for Decimal fills only Decimal's entry, so Parse for Tally must still fail.
  ASSERT_TRUE(addition.Match("1+2", TypeOf<Decimal>()));
  EXPECT_THROW(addition.Parse("1+2", Types().tally, parser.Bind()), Platform::KeyNotFoundException);
  // The operator is fetched before the operands are parsed, so neither failed Parse made a
  // request.
  EXPECT_TRUE(parser.calls.empty());
}

// ---- Evaluation ----------------------------------------------------------------

TEST(BinaryOperatorGrammarTest, OperandsAreParsedLeftFirstUntrimmed) {
  SubtractionOperatorGrammar subtraction;
  RecordingParser parser;
  const TypeRef tally = Types().tally;
  // The '-' sits at index 4, which makes the operand texts " 10 " and " 4 " with their blanks
  // kept.
  ASSERT_TRUE(subtraction.Match(" 10 - 4 ", tally));
  EXPECT_TRUE(subtraction.Parse(" 10 - 4 ", tally, parser.Bind()).Equals(Box(Tally{6})));
  // Asserted rather than expected, since the lines below index into the vector.
  ASSERT_EQ(parser.calls.size(), 2u);
  EXPECT_EQ(parser.calls[0], (std::pair<std::string, TypeRef>(" 10 ", tally)));
  EXPECT_EQ(parser.calls[1], (std::pair<std::string, TypeRef>(" 4 ", tally)));
}

// Hands the texts the construct matches back to it, as a core would, and the
// others to a RecordingParser.
struct MiniCore {
  // A reference, so the tables Match fills are the ones Parse reads. The caller keeps the
  // construct alive.
  BinaryOperatorGrammar& construct;
  RecordingParser leaves;

  // For "10-3-2" the split at the last '-' sends "10-3" back here, where it matches again and
  // gives 7. "2" does not match and goes to leaves, and 7-2 answers 5.
  BoxedValue operator()(std::string_view text, TypeRef type) {
    // Calling Match right before Parse satisfies Parse's precondition that the type's operator has
    // been found.
    if (construct.Match(text, type))
      return construct.Parse(text, type, RecursiveParser::Bind(*this));
    return leaves(text, type);
  }
};

// Modulus and bitwise-or are run in the error test instead, because Tally's methods for them
// always throw. Grouping to the right would show in the results: 10-(3-2) is 9, not 5, and
// 100/(10/5) is 50, not 2.
TEST(BinaryOperatorGrammarTest, EveryConstructEvaluatesThroughItsMethod) {
  struct Case {
    // Held through the base class because the constructs differ in type and cannot be copied.
    std::shared_ptr<BinaryOperatorGrammar> construct;
    std::string_view text;
    long long result;
  } cases[] = {
      {std::make_shared<AdditionOperatorGrammar>(), "2+3+4", 9},
      {std::make_shared<SubtractionOperatorGrammar>(), "10-3-2", 5},  // (10-3)-2
      {std::make_shared<MultiplyOperatorGrammar>(), "2*3*4", 24},
      {std::make_shared<DivisionOperatorGrammar>(), "100/10/5", 2},  // (100/10)/5
      {std::make_shared<BitwiseAndOperatorGrammar>(), "12&10", 8},
      {std::make_shared<ExclusiveOrOperatorGrammar>(), "12^10", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    MiniCore core{*c.construct, {}};
    // In binary 12 is 1100 and 10 is 1010, so '&' leaves 1000, which is 8, and '^' leaves 0110,
    // which is 6.
    EXPECT_EQ(Unbox<Tally>(core(c.text, Types().tally)).v, c.result);
  }
}

// Runs `Construct` on `text` as `type` and answers the error it raises.
template <class Construct>
std::exception_ptr FailureOf(std::string_view text, TypeRef type) {
  Construct construct;
  MiniCore core{construct, {}};
  // More than a check: Match also enters the operator in the table, without which Parse would
  // raise KeyNotFoundException instead of the error under test.
  EXPECT_TRUE(construct.Match(text, type));
  try {
    construct.Parse(text, type, RecursiveParser::Bind(core));
  } catch (...) {
    // The exception_ptr keeps the exception alive after the handler ends and the local construct
    // and core are gone.
    return std::current_exception();
  }
  ADD_FAILURE() << "no error";
  return nullptr;
}

// Rethrows the captured error and requires type, message and the absence of an inner error. The
// handler for E also accepts classes derived from E.
template <class E>
void ExpectError(const std::exception_ptr& error, std::string_view message) {
  try {
    std::rethrow_exception(error);
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), message);
    // An inner error here would mean that a wrapper is still around the method's own error.
    EXPECT_EQ(e.InnerException(), nullptr);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "another error: " << e.what();
  }
}

TEST(BinaryOperatorGrammarTest, OperatorMethodErrorsReachTheCallerUnwrapped) {
  const TypeRef tally = Types().tally;
  const TypeRef decimal = TypeOf<Decimal>();
  ExpectError<Platform::DivideByZeroException>(FailureOf<DivisionOperatorGrammar>("1/0", tally),
                                               "Attempted to divide by zero.");
  // The left operand is the largest Decimal, 2^96 - 1. Both operands parse, and only the sum
  // overflows, so the error comes from the operator.
  ExpectError<Platform::OverflowException>(
      FailureOf<AdditionOperatorGrammar>("79228162514264337593543950335+1", decimal),
      "Value was either too large or too small for a Decimal.");
  // Uses Decimal because Tally's modulus never gets as far as looking at its divisor.
  ExpectError<Platform::DivideByZeroException>(FailureOf<ModulusOperatorGrammar>("1%0", decimal),
                                               "Attempted to divide by zero.");
  // A method that itself raises an invocation failure without inner error:
  // only the wrapper the call added comes off.
  ExpectError<Platform::TargetInvocationException>(FailureOf<ModulusOperatorGrammar>("1%2", tally),
                                                   "an invocation failure of its own");
  ExpectError<ParserInputException>(FailureOf<BitwiseOrOperatorGrammar>("1|2", tally),
                                    "Tally has no bits to or");
  // Operand errors pass as they are, and the right side is not parsed then.
  ExpectError<ParserInputException>(FailureOf<AdditionOperatorGrammar>("x+1", tally),
                                    "'x' is no number");
}

// The last plus is at index 3, so the left text "1+2" is evaluated first and gives 3. Then the
// empty right text reaches RecordingParser, where std::stoll finds no digits.
TEST(BinaryOperatorGrammarTest, EmptyRightOperandIsTheOperandParsersFailure) {
  // "1+2+" passes the syntax test (the pattern takes the first plus) and is
  // split at the last plus, so the right text is empty.
  ExpectError<ParserInputException>(FailureOf<AdditionOperatorGrammar>("1+2+", Types().tally),
                                    "'' is no number");
}

// ---- Through a core ----------------------------------------------------------------

class TallyParser final : public IUTParser {
 public:
  std::int32_t Priority() const override { return 0; }
  bool CanParse(TypeRef type) override { return type == Types().tally; }
  BoxedValue Parse(std::string_view value, TypeRef type, const RecursiveParser&) override {
    // A plain number has no parts to hand on, so the recursive parser is not used.
    return leaves_(value, type);
  }

 private:
  RecordingParser leaves_;
};

// Builds new constructs on each call, so no lookup answers pass from one core to another.
ZentraParser TallyCore() {
  return ZentraParser(
      {std::make_shared<TallyParser>()},
      {std::make_shared<AdditionOperatorGrammar>(), std::make_shared<DivisionOperatorGrammar>(),
       std::make_shared<BitwiseOrOperatorGrammar>()});
}

TEST(BinaryOperatorGrammarTest, CoreWrapsAnOperatorErrorOnceAndPassesParserErrors) {
  ZentraParser core = TallyCore();
  // The '/' lies inside the brackets, so the whole text splits at the '+': 8/2 gives 4, and 4+1
  // gives 5.
  EXPECT_TRUE(core.Parse("(8/2)+1", Types().tally).Equals(Box(Tally{5})));
  try {
    core.Parse("8/0", Types().tally);
    FAIL() << "no error";
  } catch (const ParserException&) {
    // Handlers are tried in order, so this one stands ahead of the more general
    // Platform::Exception.
    FAIL() << "an operator's own error is no parser error";
  } catch (const Platform::Exception& e) {
    EXPECT_EQ(e.Message(),
              "Parsing of Tally via UnitTest.Grammar.DivisionOperatorGrammar failed:\n"
              "Attempted to divide by zero.");
    // The core's wrapper keeps the operator's error as its inner error, with its type intact.
    EXPECT_THROW(std::rethrow_exception(e.InnerException()), Platform::DivideByZeroException);
  }
  try {
    // Each construct the error passes through adds one line, outermost first. The brackets add
    // none.
    core.Parse("1+(8/0)", Types().tally);
    FAIL() << "no error";
  } catch (const Platform::Exception& e) {
    EXPECT_EQ(e.Message(),
              "Parsing of Tally via UnitTest.Grammar.AdditionOperatorGrammar failed:\n"
              "Parsing of Tally via UnitTest.Grammar.DivisionOperatorGrammar failed:\n"
              "Attempted to divide by zero.");
  }
  try {
    core.Parse("1|2", Types().tally);
    FAIL() << "no error";
  } catch (const ParserInputException& e) {
    // The message carries no "Parsing of Tally via" line, which shows that the core let this error
    // through without a wrapper.
    EXPECT_EQ(e.Message(), "Tally has no bits to or");
  }
}

}  // namespace
}  // namespace UnitTest::Grammar
