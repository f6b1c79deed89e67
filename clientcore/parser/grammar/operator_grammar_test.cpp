// Expressions through a default-constructed core: the built-in constructs
// together with the built-in value parsers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/parser/core/zentra_parser.h"
#include "clientcore/parser/grammar/addition_operator_grammar.h"
#include "clientcore/parser/grammar/bitwise_and_operator_grammar.h"
#include "clientcore/parser/grammar/bitwise_or_operator_grammar.h"
#include "clientcore/parser/grammar/boolean_negation_grammar.h"
#include "clientcore/parser/grammar/division_operator_grammar.h"
#include "clientcore/parser/grammar/exclusive_or_operator_grammar.h"
#include "clientcore/parser/grammar/modulus_operator_grammar.h"
#include "clientcore/parser/grammar/multiply_operator_grammar.h"
#include "clientcore/parser/grammar/subtraction_operator_grammar.h"
#include "clientcore/parser/parser_library.h"
#include "clientcore/platform/engine_types/engine_values.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/types/decimal.h"
#include "clientcore/platform/types/type_of.h"

namespace UnitTest::Grammar {
namespace {

using Engine::Rgba;
using Engine::Rotation;
using Engine::Vec2;
using Engine::Vec2i;
using Engine::Vec3;
using Engine::Vec3i;
using Engine::Vec4;
using Platform::Types::BoxedValue;
using Platform::Types::Decimal;
using Platform::Types::TypeOf;
using Platform::Types::TypeRef;
using namespace std::string_view_literals;

// Each test gets a fresh sink and a fresh core, so cached operators and logged warnings do not
// carry over from one test to another.
class OperatorGrammarTest : public testing::Test {
 protected:
  // Registration has to happen here and not in SetUp: core_ is built together with the fixture
  // object, before SetUp runs, and needs the registered constructs at that moment.
  static void SetUpTestSuite() { RegisterParserLibrary(); }

  // Members are built in this order and destroyed in reverse. The sink must exist before it is
  // installed, must outlive its installation, and has to be in place before the core can log.
  Platform::CapturingLogSink log_;
  Platform::ScopedLogSink scoped_{log_};
  ZentraParser core_;  // its own constructs and caches
};

// InputError is a ParserInputException, whose message arrives as it was thrown. WrappedError is
// another failure inside an operator; its message gains a line naming the type and construct at
// each level it passes.
enum class Outcome { Value, InputError, WrappedError };

struct Case {
  TypeRef type;
  std::string_view text;
  Outcome outcome;
  // The value's text form, or the error's message.
  std::string_view expected;
};

constexpr Outcome kValue = Outcome::Value;
constexpr Outcome kInput = Outcome::InputError;
constexpr Outcome kWrapped = Outcome::WrappedError;

// These messages name the piece that failed and not the whole text, which shows where the
// construct split: "2*(1,2,3)" fails on its left operand "2", and "1e-5,0,0" on "1e".
constexpr std::string_view kNoVector2 =
    "Cannot parse '2' as a vector, the format must be either x,y x,y,z or x,y,z,w.";
constexpr std::string_view kNoVector1e =
    "Cannot parse '1e' as a vector, the format must be either x,y x,y,z or x,y,z,w.";
constexpr std::string_view kNoVectorEmpty =
    "Cannot parse '' as a vector, the format must be either x,y x,y,z or x,y,z,w.";

// Runs one case and compares both the kind of result and its text. The handlers go from the most
// specific exception to the most general, so a parser error that is no input error is reported and
// does not pass as a wrapped one.
void Check(ZentraParser& core, const Case& c) {
  SCOPED_TRACE(testing::PrintToString(std::string(c.text)) + " as " + c.type.ToString());
  try {
    const BoxedValue value = core.Parse(c.text, c.type);
    // A value where an error was expected ends the check here, since comparing its text with an
    // error message would add nothing.
    ASSERT_EQ(c.outcome, kValue) << "parsed as " << value.ToString();
    EXPECT_TRUE(c.type.IsAssignableFrom(value.Type())) << value.Type().ToString();
    EXPECT_EQ(value.ToString(), c.expected);
  } catch (const ParserInputException& e) {
    EXPECT_EQ(c.outcome, kInput) << e.Message();
    EXPECT_EQ(e.Message(), c.expected);
  } catch (const ParserException& e) {
    ADD_FAILURE() << "a parser error that is no input error: " << e.Message();
  } catch (const Platform::Exception& e) {
    EXPECT_EQ(c.outcome, kWrapped) << e.Message();
    EXPECT_EQ(e.Message(), c.expected);
  }
}

// The construct with the lowest precedence splits first, so "(1,2,3)*2+(1,1,1)" becomes (2,4,6) +
// (1,1,1). Equal operators split at the last one: "(1,2,3)-(1,1,1)-(1,1,1)" is (0,1,2) - (1,1,1) =
// (-1,0,1). Integer vectors divide with truncation, so 7/2 gives 3, and colours are not limited to
// 1, so two alphas of 1 add up to 2. Rotations multiply as quaternions in x,y,z,w order: z times z
// is -1 in w, and x times y is z.
TEST_F(OperatorGrammarTest, VectorColourAndRotationExpressions) {
  const TypeRef vec2 = TypeOf<Vec2>(), vec3 = TypeOf<Vec3>(), vec4 = TypeOf<Vec4>();
  const TypeRef vec2i = TypeOf<Vec2i>(), vec3i = TypeOf<Vec3i>();
  const TypeRef rotation = TypeOf<Rotation>(), rgba = TypeOf<Rgba>();
  const Case cases[] = {
      {vec3, "(1,2,3)+(4,5,6)", kValue, "(5, 7, 9)"},
      {vec3, "(1,2,3)*2", kValue, "(2, 4, 6)"},
      {vec3, "(1,2,3)/2", kValue, "(0.5, 1, 1.5)"},
      {vec3, "(1,2,3)*2+(1,1,1)", kValue, "(3, 5, 7)"},  // the plus is outermost
      {vec3, "(1,1,1)+(1,2,3)*2", kValue, "(3, 5, 7)"},
      {vec3, "((1,1,1)+(1,2,3))*2", kValue, "(4, 6, 8)"},       // parentheses group
      {vec3, "(1,2,3)-(1,1,1)-(1,1,1)", kValue, "(-1, 0, 1)"},  // left to right
      {vec3, "(1,2,3) - (1,1,1) + (0.5,0,0)", kValue, "(0.5, 1, 2)"},
      {vec3, "(1,2,3)*-2", kValue, "(-2, -4, -6)"},  // a sign after an operator
      {vec3, "1,-2,3", kValue, "(1, -2, 3)"},        // a sign after a comma: the vector parser
      {vec3, "-1,2,3", kValue, "(-1, 2, 3)"},        // a sign at the start
      {vec3, "2*(1,2,3)", kInput, kNoVector2},       // Vec3 * float only: "2" is no Vec3
      {vec3, "1e-5,0,0", kInput, kNoVector1e},       // split at the exponent's minus
      {vec3, "(1,2,3)+(1,1,1)+", kInput, kNoVectorEmpty},  // split at the last plus
      // Rotation * Vec3 returns a Vec3 but is declared on Rotation, so it is no
      // Vec3 operator: the identity rotation would give (1, 2, 3). Vec3 * float
      // applies instead, the left text read as a Vec3 and "1,2,3" as the float
      // 123 (commas group digits).
      {vec3, "(0,0,0,1)*(1,2,3)", kValue, "(0, 0, 0)"},
      {vec2, "(1,2)*(3,4)", kValue, "(3, 8)"},
      {vec2, "(6,8)/(3,2)", kValue, "(2, 4)"},
      {vec2, "(1,2)*2", kInput, kNoVector2},  // Vec2 * Vec2 is preferred
      {vec4, "(1,2,3,4)-(1,1,1,1)", kValue, "(0, 1, 2, 3)"},
      {vec4, "(1,2,3,4)*0.5", kValue, "(0.5, 1, 1.5, 2)"},
      {vec2i, "(1,2)+(3,4)", kValue, "(4, 6)"},
      {vec2i, "(2,3)*(4,5)", kValue, "(8, 15)"},
      {vec2i, "(7,8)/2", kValue, "(3, 4)"},
      {vec2i, "(7,8)/0", kWrapped,
       "Parsing of Vec2i via UnitTest.Grammar.DivisionOperatorGrammar failed:\n"
       "Attempted to divide by zero."},
      {vec3i, "(1,2,3)*2", kValue, "(2, 4, 6)"},
      {vec3i, "(1,2,3)-(1,1,1)", kValue, "(0, 1, 2)"},
      // No operator fits: the texts go on to the value parsers.
      {vec3i, "(2,4,6)/2", kInput, "Cannot parse '(2' as it must be integral."},
      // Rotation declares no +, so the rotation parser gets the text; it reads its
      // text as a Vec4, and there the Vec4 addition applies.
      {rotation, "(0,0,0,1)+(0,0,0,1)", kValue, "(0, 0, 0, 2)"},
      {rotation, "(0,0,1,0)*(0,0,1,0)", kValue, "(0, 0, 0, -1)"},  // the quaternion product
      {rotation, "(1,0,0,0)*(0,1,0,0)", kValue, "(0, 0, 1, 0)"},
      {rgba, "(1,0,0,1)+(0,1,0,1)", kValue, "(1, 1, 0, 2)"},
      {rgba, "(1,0.5,0,1)*(0.5,0.5,1,1)", kValue, "(0.5, 0.25, 0, 1)"},
      {rgba, "(1,0.5,0,1)/2", kValue, "(0.5, 0.25, 0, 0.5)"},
  };
  // One core serves the whole table, so a case that fails must leave it fit for the next.
  for (const Case& c : cases) Check(core_, c);
}

// Addition splits before subtraction and multiplication before division, which fixes the grouping:
// "10-4+3" is (10-4)+3 = 9 and not 10-(4+3) = 3, and "1/3*3" multiplies an already rounded third.
// A minus after "*" or another minus is a sign, but in "5%-3" it is the operator, so the left
// operand is "5%". The "sv" suffix keeps the length of the text with the null character; a plain
// literal would end before it. The nested "1+(2/0)" gets one line per construct, the outer one
// first.
TEST_F(OperatorGrammarTest, DecimalArithmeticWithSignsAndPrecedence) {
  const TypeRef decimal = TypeOf<Decimal>();
  const Case cases[] = {
      {decimal, "1.5+2", kValue, "3.5"},
      {decimal, "2*3+4", kValue, "10"},
      {decimal, "2+3*4", kValue, "14"},
      {decimal, "2*(3+4)", kValue, "14"},
      {decimal, "10-4-3", kValue, "3"},                              // (10-4)-3
      {decimal, "10-4+3", kValue, "9"},                              // (10-4)+3
      {decimal, "10+4-3", kValue, "11"},                             // 10+(4-3)
      {decimal, "100/10/5", kValue, "2"},                            // (100/10)/5
      {decimal, "1/3*3", kValue, "0.9999999999999999999999999999"},  // (1/3)*3
      {decimal, "7%3", kValue, "1"},
      {decimal, "-7%3", kValue, "-1"},
      {decimal, "-5-3", kValue, "-8"},
      {decimal, "5--3", kValue, "8"},
      {decimal, "5 - -3", kValue, "8"},  // the operands keep their blanks
      {decimal, "+5+3", kValue, "8"},
      {decimal, "2*-3", kValue, "-6"},
      {decimal, "-5", kValue, "-5"},
      {decimal, "5%-3", kInput, "Cannot parse '5%' to the type 'decimal'."},
      {decimal, "\0-5"sv, kInput, "Cannot parse '\0-5' to the type 'decimal'."sv},  // a sign
      {decimal, "1|2", kInput, "Cannot parse '1|2' to the type 'decimal'."},        // no decimal |
      {decimal, "79228162514264337593543950335+1", kWrapped,
       "Parsing of decimal via UnitTest.Grammar.AdditionOperatorGrammar failed:\n"
       "Value was either too large or too small for a Decimal."},
      {decimal, "1/0", kWrapped,
       "Parsing of decimal via UnitTest.Grammar.DivisionOperatorGrammar failed:\n"
       "Attempted to divide by zero."},
      {decimal, "1+(2/0)", kWrapped,
       "Parsing of decimal via UnitTest.Grammar.AdditionOperatorGrammar failed:\n"
       "Parsing of decimal via UnitTest.Grammar.DivisionOperatorGrammar failed:\n"
       "Attempted to divide by zero."},
  };
  for (const Case& c : cases) Check(core_, c);
}

// A lone mark or a blank after it does not match, so the bool parser reports the whole text;
// "!maybe" does match, so the error names only "maybe". In "!!true" the second mark belongs to the
// rest: the inner parse gives false and the outer one true.
TEST_F(OperatorGrammarTest, BooleanNegationAndTypesWithoutOperators) {
  const TypeRef boolean = TypeOf<bool>(), text = TypeOf<std::string>();
  const TypeRef optionalBool = TypeOf<std::optional<bool>>();
  const Case cases[] = {
      {boolean, "!true", kValue, "False"},
      {boolean, "!!true", kValue, "True"},
      {boolean, "!false", kValue, "True"},
      {boolean, "!(!true)", kValue, "True"},
      {boolean, "(!true)", kValue, "False"},
      {boolean, "!", kInput, "Cannot parse '!' to a bool."},
      {boolean, "! true", kInput, "Cannot parse '! true' to a bool."},
      {boolean, "!maybe", kInput, "Cannot parse 'maybe' to a bool."},
      {boolean, "true+false", kInput, "Cannot parse 'true+false' to a bool."},
      // The optional's parser asks the core for a bool, where negation applies.
      {optionalBool, "!true", kValue, "False"},
      {text, "a+b", kValue, "a+b"},  // text declares no operators
      {TypeOf<int>(), "12345", kValue, "12345"},
      {TypeOf<int>(), "1+2", kInput, "Cannot parse '1+2' to the type 'int'."},
      {TypeOf<std::vector<Vec3>>(), "[(1,2,3)+(1,1,1), (0,0,0)]", kValue, ""},
  };
  for (const Case& c : cases) {
    if (c.type == TypeOf<std::vector<Vec3>>()) continue;  // checked below
    Check(core_, c);
  }
  // Each element text is parsed as a Vec3 with operators applied, so (1,2,3)+(1,1,1) gives
  // (2,3,4). The commas inside brackets do not separate elements.
  const auto items = core_.Parse<std::vector<Vec3>>("[(1,2,3)+(1,1,1), (0,0,0)*2]");
  EXPECT_EQ(items, (std::vector<Vec3>{{2, 3, 4}, {0, 0, 0}}));
}

TEST_F(OperatorGrammarTest, PrimitiveWarningIsLoggedOncePerConstructAndType) {
  const TypeRef i = TypeOf<int>();
  EXPECT_THROW(core_.Parse("12345+", i), ParserInputException);  // no shape yet: no lookup
  EXPECT_TRUE(log_.Messages(Platform::LogLevel::Warning).empty());
  // Four failing parses, the bracketed ones reaching the same operator once their brackets are
  // gone, must log one warning between them.
  for (int round = 0; round < 2; ++round) {
    EXPECT_THROW(core_.Parse("1+2", i), ParserInputException);
    EXPECT_THROW(core_.Parse("(3+4)", i), ParserInputException);
  }
  EXPECT_EQ(log_.Messages(Platform::LogLevel::Warning),
            std::vector<std::string>{
                "int + int is not supported as the engine's ahead-of-time compiled runtime "
                "cannot run dynamic value-typed generics before engine version 2021.2"});
  // A missing primitive operator is logged as a warning and not as an error; the exceptions above
  // come from the int parser, which is then given the whole text.
  EXPECT_TRUE(log_.Messages(Platform::LogLevel::Error).empty());
  // Another core has constructs of its own, which warn for themselves.
  ZentraParser other;
  EXPECT_THROW(other.Parse("1+2", i), ParserInputException);
  // Both cores write to the same sink, so the second core's warning brings the count to two.
  EXPECT_EQ(log_.Messages(Platform::LogLevel::Warning).size(), 2u);
}

TEST_F(OperatorGrammarTest, ConstructsAreOrderedByPrecedenceThenRegistration) {
  std::vector<std::string> order;
  for (IUTGrammarConstruct* construct : core_.GetGrammarConstructs()) {
    // The classes are told apart by their dynamic type. A construct that is none of them becomes
    // "?", so an additional plug-in shows up in the comparison.
    if (dynamic_cast<AdditionOperatorGrammar*>(construct))
      order.push_back("+");
    else if (dynamic_cast<BooleanNegationGrammar*>(construct))
      order.push_back("!");
    else if (dynamic_cast<SubtractionOperatorGrammar*>(construct))
      order.push_back("-");
    else if (dynamic_cast<MultiplyOperatorGrammar*>(construct))
      order.push_back("*");
    else if (dynamic_cast<DivisionOperatorGrammar*>(construct))
      order.push_back("/");
    else if (dynamic_cast<ModulusOperatorGrammar*>(construct))
      order.push_back("%");
    else if (dynamic_cast<BitwiseOrOperatorGrammar*>(construct))
      order.push_back("|");
    else if (dynamic_cast<BitwiseAndOperatorGrammar*>(construct))
      order.push_back("&");
    else if (dynamic_cast<ExclusiveOrOperatorGrammar*>(construct))
      order.push_back("^");
    else
      order.push_back("?");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"+", "!", "-", "*", "/", "%", "|", "&", "^"}));
  std::vector<std::int32_t> precedences;
  for (IUTGrammarConstruct* construct : core_.GetGrammarConstructs())
    precedences.push_back(construct->Precedence());
  EXPECT_EQ(precedences, (std::vector<std::int32_t>{0, 0, 1, 2, 3, 4, 5, 6, 7}));
}

// ---- Long chains: a value or the core's depth error, never a stack overflow ----

std::string Chain(std::string_view term, char op, int terms) {
  // Builds the text in place: ("1", '+', 3) gives "1+1+1". There is one operator fewer than terms,
  // so an empty term with 100'001 terms gives 100'000 marks.
  std::string text(term);
  for (int i = 1; i < terms; ++i) (text += op) += term;
  return text;
}

TEST_F(OperatorGrammarTest, LongChainsEndInAValueOrTheDepthError) {
  const TypeRef decimal = TypeOf<Decimal>();
  // Within the depth limit a left-leaning chain is a value: each term costs
  // one nested parse of the text to its left.
  const int fits = core_.GetMaxParseDepth() - 1;
  // With a limit of 256, fits is 255, and the sum of 255 ones reads "255".
  EXPECT_EQ(core_.Parse(Chain("1", '+', fits), decimal).ToString(), std::to_string(fits));
  // Built from the core's own limit, so the test also holds for another default.
  const std::string depthError = "Parsing nests deeper than the limit of " +
                                 std::to_string(core_.GetMaxParseDepth()) +
                                 " levels (ZentraParser::SetMaxParseDepth)";
  // All of these lie far beyond the limit. The binary chains nest through their left operand, the
  // marks through the text behind each one.
  struct Long {
    std::string text;
    TypeRef type;
  } chains[] = {
      {Chain("1", '+', 10'000), decimal},
      {Chain("1", '*', 10'000), decimal},
      {Chain("(1,1,1)", '-', 10'000), TypeOf<Vec3>()},
      {Chain("", '!', 100'001).append("true"), TypeOf<bool>()},
  };
  // The same core runs every chain, so its depth count has to recover after an error; the check
  // after the loop relies on that too.
  for (const Long& chain : chains) {
    SCOPED_TRACE(chain.text.substr(0, 20) + "...");
    try {
      core_.Parse(chain.text, chain.type);
      ADD_FAILURE() << "no error";
    } catch (const ParserException& e) {
      // Equality also shows that the depth error is not wrapped in a line for each level it
      // leaves.
      EXPECT_EQ(e.Message(), depthError);
    }
  }
  // An even number of marks within the limit is the value itself.
  EXPECT_EQ(core_.Parse(std::string(fits - 1, '!') + "false", TypeOf<bool>()).ToString(),
            (fits - 1) % 2 == 0 ? "False" : "True");
}

}  // namespace
}  // namespace UnitTest::Grammar
