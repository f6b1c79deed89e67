/*
 * Compares the piece visitor and the piece counter with TextProcessing::SplitScoped over a table
 * of texts, so the vector-returning split is the reference and no expected pieces are spelled out.
 * A second test pins the slot-filling plain split, whose result exceeds the slot count when the
 * text holds more pieces than slots.
 */
#include "clientcore/parser/parsers/internal/scoped_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "clientcore/parser/core/text_processing.h"
#include "clientcore/parser/parsers/internal/plain_split.h"

namespace UnitTest::Parsers::internal {
namespace {

// The pieces must be exactly those of the scoped split, on both the plain
// path (no scoper in the text) and the scanning one.
TEST(ScopedPiecesTest, VisitsExactlyThePiecesOfTheScopedSplit) {
  const std::string texts[] = {
      "",        "   ",      "a",         "  a  ",        "a,b,c",      " a , b ",
      "a,,b",    ",",        "a,",        "1,2,3",        "(1,2),3",    "[1,2],[3]",
      "a), b",   "a\\(b, c", "a\\,b",     "\"b,c\",d",    "f<g, h>, i", "{x, [y, z]}, w",
      "a)(b, c", "\t1\n,2",  "x,\u00a0y", "\"a\\\", b\"", "<a,b>,<c",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    std::vector<std::string_view> visited;
    const std::size_t count =
        ForEachScopedPiece(text, ',', [&](std::string_view piece) { visited.push_back(piece); });
    EXPECT_EQ(visited, TextProcessing::SplitScoped(text, ','));
    EXPECT_EQ(count, visited.size());
    EXPECT_EQ(CountScopedPieces(text, ','), visited.size());
  }
}

TEST(ScopedPiecesTest, PlainSplitFillsSlotsAndReportsOverflow) {
  std::string_view slots[3];
  EXPECT_EQ(PlainSplit("1,,2", ',', slots), 3u);
  EXPECT_EQ(slots[0], "1");
  EXPECT_EQ(slots[1], "");
  EXPECT_EQ(slots[2], "2");
  // Empty text is one empty piece, not zero pieces.
  EXPECT_EQ(PlainSplit("", ',', slots), 1u);
  EXPECT_EQ(slots[0], "");
  EXPECT_EQ(PlainSplit(" a ", ',', slots), 1u);
  EXPECT_EQ(slots[0], " a ");
  // Four pieces for three slots: the result 4 is larger than the array, which is how a caller
  // tells that the slots do not hold everything.
  EXPECT_EQ(PlainSplit("1,2,3,4", ',', slots), 4u);
  // The trailing comma opens a fourth, empty piece, so this overflows too.
  EXPECT_EQ(PlainSplit("1,2,3,", ',', slots), 4u);
}

}  // namespace
}  // namespace UnitTest::Parsers::internal
