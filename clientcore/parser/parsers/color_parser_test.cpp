/*
 * Checks ColorParser through a complete core, so the core's own handling of the text, such as
 * dropping parentheses, takes part in the results. Successful reads are compared channel by
 * channel, and failures by their exact message and inner message. The fixture builds a new core
 * for each test, so no cached result passes from one test to another.
 */
#include "clientcore/parser/parsers/color_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "clientcore/parser/parsers/internal/parser_test_support.h"
#include "clientcore/platform/engine_types/named_colors.h"
#include "clientcore/platform/numbers.h"
#include "clientcore/platform/text.h"

namespace UnitTest::Parsers {
namespace {

using Engine::Rgba;

// Repeats the parser's list, which sits in an unnamed namespace and cannot be reached from here; a
// change to either text must be made in both.
constexpr const char* kFormats =
    "\nThe format must be either of:\n   - R,G,B\n   - R,G,B,A\n   - 0xRRGGBB\n   - "
    "0xRRGGBBAA\n   - A preset color such as 'red'";

class ColorParserTest : public testing::ParserTest {
 protected:
  // Compares with a small floating-point tolerance, since channels come from divisions or from
  // decimal text.
  void ExpectColor(const std::string& text, Rgba expected) {
    SCOPED_TRACE(text);
    const Rgba actual = Read<Rgba>(text);
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
  }
  void ExpectFailure(const std::string& text, const std::string& reason) {
    SCOPED_TRACE(text);
    // The outer message is the reason plus the formats, while the inner exception must carry the
    // reason alone.
    EXPECT_EQ(ExpectInputFailure<Rgba>(text, reason + kFormats).innerMessage, reason);
  }
};

TEST_F(ColorParserTest, ReadsEveryEngineColourByNameInAnyLetterCase) {
  // Walks the engine's own colour table, so a colour listed there that the parser does not find by
  // name fails here.
  for (const Engine::NamedColor& preset : Engine::Colors::kAll) {
    ExpectColor(std::string(preset.name), preset.value);
    ExpectColor(Platform::Text::ToUpperInvariant(preset.name), preset.value);
  }
  ExpectColor("RED", {1, 0, 0, 1});
  // This yellow is not pure (1, 1, 0): its green is 235/255 and its blue 4/255.
  ExpectColor("Yellow", {1, 235.0f / 255.0f, 4.0f / 255.0f, 1});
  ExpectColor("clear", {0, 0, 0, 0});
}

TEST_F(ColorParserTest, ReadsHexadecimalColours) {
  ExpectColor("0xFF000080", {1, 0, 0, 128.0f / 255.0f});
  ExpectColor("0xff8000", {1, 128.0f / 255.0f, 0, 1});
  ExpectColor("0x00Ff00", {0, 1, 0, 1});
  // The pieces are " F", " 0", "FF" and "00", giving 15, 0, 255 and 0; the blanks count towards
  // the ten characters.
  ExpectColor("0x F 0FF00", {15.0f / 255.0f, 0, 1, 0});  // blanks around a piece's digits
}

TEST_F(ColorParserTest, ReadsComponentColours) {
  ExpectColor("1,0.5,0", {1, 0.5f, 0, 1});
  ExpectColor("0,0,0,0.25", {0, 0, 0, 0.25f});
  // The splitter keeps the blanks, so it is the number reading that has to accept them.
  ExpectColor(" 1 , 0 , 1 ", {1, 0, 1, 1});
  ExpectColor("1E0,0.5e0,0", {1, 0.5f, 0, 1});
  ExpectColor("(0,1,0)", {0, 1, 0, 1});  // the core drops the parentheses
}

TEST_F(ColorParserTest, RefusesBadTextWithTheReasonAndTheAcceptedFormats) {
  ExpectFailure("0xFF00", "Hex colors must contain either 6 or 8 hex digits.");
  // Nine digits after the prefix: an odd count is refused by length before any piece is cut.
  ExpectFailure("0xFF0000800", "Hex colors must contain either 6 or 8 hex digits.");
  ExpectFailure("0xGG0000", "Cannot parse 'GG' as part of a Color as it was invalid hex.");
  // Eight characters pass the length check, so the failure comes from the blank third piece.
  ExpectFailure("0xFF00  ", "Cannot parse '  ' as part of a Color as it was invalid hex.");
  ExpectFailure("0x1.0000", "Cannot parse '1.' as part of a Color as it was invalid hex.");
  ExpectFailure("0XFF0000", "Cannot parse '0XFF0000' as a Color.");  // only 0x is hexadecimal
  ExpectFailure("1,0", "Cannot parse '1,0' as a Color.");
  ExpectFailure("1,0,0,0,0", "Cannot parse '1,0,0,0,0' as a Color.");
  ExpectFailure("purple", "Cannot parse 'purple' as a Color.");
  ExpectFailure(" red", "Cannot parse ' red' as a Color.");  // presets are not trimmed
  // The 2 is a readable number and fails only on the range.
  ExpectFailure("1,2,0",
                "Cannot parse '2' as part of a Color, it must be numerical and in the valid "
                "range [0,1].");
  // The empty middle piece still counts, so the text has three pieces and fails on that piece, not
  // on the number of pieces.
  ExpectFailure("1,,0",
                "Cannot parse '' as part of a Color, it must be numerical and in the valid range "
                "[0,1].");
  ExpectFailure("-0.5,0,0",
                "Cannot parse '-0.5' as part of a Color, it must be numerical and in the valid "
                "range [0,1].");
  ExpectFailure("NaN,0,0",
                "Cannot parse 'NaN' as part of a Color, it must be numerical and in the valid "
                "range [0,1].");
  ExpectFailure("0,0,x",
                "Cannot parse 'x' as part of a Color, it must be numerical and in the valid "
                "range [0,1].");
}

// Ten bytes would pass a byte-based length check too, but would cut the two letters into separate
// pieces; the message naming both together shows that characters are counted.
TEST_F(ColorParserTest, HexadecimalLengthCountsCharactersNotBytes) {
  // Eight characters (ten bytes): read as hexadecimal, failing on the piece.
  ExpectFailure("0x\u00e9\u00e90000",
                "Cannot parse '\u00e9\u00e9' as part of a Color as it was invalid hex.");
}

TEST_F(ColorParserTest, ComponentsUseTheDevicesNumberFormat) {
  const Platform::Numbers::NumberFormat arabic{.decimalSeparator = "\u066b",
                                               .groupSeparator = "\u066c"};
  // Must be in place before the reads below, because the parser asks for the current format during
  // each parse.
  const Platform::Numbers::ScopedNumberFormat scoped(arabic);
  ExpectColor("0\u066b5,1,0", {0.5f, 1, 0, 1});
  // With this format the dot is no decimal separator, so text that is fine elsewhere is refused.
  ExpectFailure("0.5,1,0",
                "Cannot parse '0.5' as part of a Color, it must be numerical and in the valid "
                "range [0,1].");
}

}  // namespace
}  // namespace UnitTest::Parsers
