/*
 * Checks EnumParser through the core with three small enumerations: plain values, combinable flags
 * and one stored in a single unsigned byte. Besides values and exact messages, the tests cover
 * which types the parser claims and that equal text for different types does not mix.
 */
#include "clientcore/parser/parsers/enum_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "clientcore/parser/parsers/internal/parser_test_support.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/enums.h"

namespace UnitTest::Parsers {
namespace {

using Platform::Types::TypeOf;
using Platform::Types::TypeRef;
using testing::Access;
using testing::Level;
using testing::Suit;

class EnumParserTest : public testing::ParserTest {};

TEST_F(EnumParserTest, ReadsNamesFlagCombinationsAndNumbers) {
  EXPECT_EQ(Read<Suit>("Hearts"), Suit::Hearts);
  EXPECT_EQ(Read<Suit>(" Spades "), Suit::Spades);
  EXPECT_EQ(Read<Suit>("7"), static_cast<Suit>(7));  // a number need not name a member
  EXPECT_EQ(Read<Suit>("-1"), static_cast<Suit>(-1));
  // Read is 1 and Write is 2, so the combination is 3; Read with Execute below is 1 | 4 = 5.
  EXPECT_EQ(Read<Access>("Read, Write"), static_cast<Access>(3));
  EXPECT_EQ(Read<Access>("Read,Execute"), static_cast<Access>(5));
  EXPECT_EQ(Read<Access>("(Write)"), Access::Write);
  EXPECT_EQ(Read<Level>("High"), Level::High);
  // 200 fits the unsigned byte behind Level, whereas the 300 refused in the next test exceeds its
  // maximum of 255.
  EXPECT_EQ(Read<Level>("200"), Level::High);
}

TEST_F(EnumParserTest, AnyFailureNamesTheTextTheTypeAndTheInfoCommand) {
  struct Case {
    TypeRef type;
    std::string text;
    std::string message;
  };
  const std::string suitHint =
      "To see the supported values, use the command `enum-info ParsersTest.Suit`";
  // Covers wrong letter case, an unknown name, empty text, a trailing comma that leaves an empty
  // name, and a number too large for the type.
  const Case cases[] = {
      {TypeOf<Suit>(), "hearts", "Cannot parse 'hearts' to the type 'Suit'. " + suitHint},
      {TypeOf<Suit>(), "Clubs", "Cannot parse 'Clubs' to the type 'Suit'. " + suitHint},
      {TypeOf<Suit>(), "", "Cannot parse '' to the type 'Suit'. " + suitHint},
      {TypeOf<Suit>(), "Hearts,", "Cannot parse 'Hearts,' to the type 'Suit'. " + suitHint},
      {TypeOf<Level>(), "300",
       "Cannot parse '300' to the type 'Level'. To see the supported values, use the command "
       "`enum-info ParsersTest.Level`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_NE(ExpectInputFailure(c.text, c.type, c.message).inner, nullptr);
  }
  // The platform's own reason must survive as the inner message, since the outer one does not say
  // what went wrong.
  EXPECT_EQ(FailureOf<Suit>("hearts").innerMessage, "Requested value 'hearts' was not found.");
}

TEST_F(EnumParserTest, AcceptsEveryEnumerationButNoOtherType) {
  EnumParser parser;
  EXPECT_TRUE(parser.CanParse(TypeOf<Suit>()));
  EXPECT_TRUE(parser.CanParse(TypeOf<Access>()));
  EXPECT_FALSE(parser.CanParse(TypeOf<int>()));
  EXPECT_EQ(parser.Priority(), -1000);
  // Shows that the core picks this parser for an enumeration, which CanParse on a separate
  // instance cannot prove.
  EXPECT_NE(dynamic_cast<EnumParser*>(parser_.GetParser(TypeOf<Level>())), nullptr);
}

// Results are cached, so the type must be part of the key: with the text alone, the second read of
// "1" would find the Suit value.
TEST_F(EnumParserTest, OneTextForTwoEnumerationsGivesEachItsOwnValue) {
  EXPECT_EQ(Read<Suit>("1"), Suit::Hearts);
  EXPECT_EQ(Read<Access>("1"), Access::Read);
  EXPECT_EQ(parser_.Parse("1", TypeOf<Access>()).Type(), TypeOf<Access>());
}

// The base type passes the parser's type filter but is no enumeration itself, so this reaches the
// type check inside Parse.
TEST_F(EnumParserTest, TheAbstractEnumerationBaseIsAnInputFailure) {
  ExpectInputFailure(
      "Hearts", Platform::Types::Builtins().enumBase,
      "Cannot parse 'Hearts' to the type 'Enum'. To see the supported values, use the "
      "command `enum-info System.Enum`");
}

}  // namespace
}  // namespace UnitTest::Parsers
