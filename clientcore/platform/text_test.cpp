/*
 * Exercises the Platform::Text functions for converting, decoding, trimming, comparing, searching
 * and case mapping, with UTF-8 held in std::string and written as hex escapes. The table loops put
 * their row's text into SCOPED_TRACE, so a failure names its row. Ill-formed input follows two
 * rules: conversion to UTF-16 or UTF-8 writes U+FFFD, while trimming, case mapping and comparison
 * work on the raw bytes. Search positions are byte offsets.
 */
#include "clientcore/platform/text.h"

#include <gtest/gtest.h>

namespace Platform::Text {
namespace {

// A lead byte and the continuation bytes that follow it count as one sequence, so the overlong,
// surrogate and out-of-range rows expect one U+FFFD, not one per byte. A decoder that resumed at
// the second byte of C0 AF would give two and fail.
TEST(TextEncoding, Utf8ToUtf16ReplacesEachIllFormedSequence) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  // Some literals are split because a hex escape takes in every hex digit after it: "\xFFb" would
  // be one escape, too large for a char.
  const Case cases[] = {
      {"", u""},
      {"plain", u"plain"},
      {"h\xC3\xA9", u"h\u00E9"},
      {"\xE4\xB8\xAD", u"\u4E2D"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"a\xFF"
       "b",
       u"a\uFFFDb"},
      {"\x80\x80", u"\uFFFD\uFFFD"},  // stray continuation bytes, one each
      {"\xE4\xB8"
       "A",
       u"\uFFFDA"},                     // truncated sequence with its continuation
      {"\xC3", u"\uFFFD"},              // truncated at the end
      {"\xC0\xAF", u"\uFFFD"},          // overlong '/'
      {"\xED\xA0\x80", u"\uFFFD"},      // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"},  // above U+10FFFF
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(ToUtf16(c.utf8), c.utf16);
  }
}

TEST(TextEncoding, Utf16ToUtf8ReplacesUnpairedSurrogates) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
  };
  const Case cases[] = {
      {u"h\u00E9\u4E2D", "h\xC3\xA9\xE4\xB8\xAD"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {std::u16string{0xD800, u'!'}, "\xEF\xBF\xBD!"},
      {std::u16string{0xDC00}, "\xEF\xBF\xBD"},
      {std::u16string{0xDC00, 0xD800}, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // reversed pair
      {std::u16string{u'a', 0xD83D}, "a\xEF\xBF\xBD"},               // high surrogate at the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(ToUtf8(c.utf16), c.utf8);
  }
}

TEST(TextEncoding, EveryCodePointRoundTrips) {
  std::string all;
  // Steps by one up to U+30000, then by 0x101, a sample that ends at U+10FFF2. Starting at zero
  // puts a NUL byte into the string, which no function may take for its end.
  for (char32_t c = 0; c <= 0x10FFFF; c += (c < 0x30000 ? 1 : 0x101)) {
    if (c < 0xD800 || c > 0xDFFF) AppendUtf8(all, c);
  }
  ASSERT_TRUE(IsValidUtf8(all));
  const std::u16string utf16 = ToUtf16(all);
  EXPECT_EQ(Utf16Length(all), utf16.size());
  EXPECT_EQ(ToUtf8(utf16), all);
}

TEST(TextEncoding, ValidityLengthAndDecoding) {
  EXPECT_TRUE(IsValidUtf8("h\xC3\xA9"));
  EXPECT_FALSE(IsValidUtf8("h\xC3"));
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));
  // 'a' is one unit, U+1F600 two, and the bad byte counts as the U+FFFD it would become: 1 + 2 + 1
  // = 4.
  EXPECT_EQ(Utf16Length("a\xF0\x9F\x98\x80\xFF"), 4u);
  std::size_t pos = 0;
  EXPECT_EQ(DecodeNext("\xE4\xB8\xAD!", pos), U'\u4E2D');
  EXPECT_EQ(pos, 3u);
  std::string out;
  AppendUtf8(out, 0xD800);
  AppendUtf8(out, 0x110000);
  EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TextEncoding, MegabyteOfGarbageDoesNotBreakAnything) {
  // 0xFE cannot occur in UTF-8, so each of the 1048576 bytes is an ill-formed sequence of its own
  // and becomes one U+FFFD.
  const std::string garbage(1 << 20, '\xFE');
  EXPECT_FALSE(IsValidUtf8(garbage));
  const std::u16string utf16 = ToUtf16(garbage);
  EXPECT_EQ(utf16.size(), garbage.size());
  EXPECT_EQ(utf16.find_first_not_of(u'\uFFFD'), std::u16string::npos);
  EXPECT_EQ(Trim(garbage).size(), garbage.size());
  EXPECT_EQ(ToLowerInvariant(garbage), garbage);
}

TEST(TextWhiteSpace, UnicodeSpaceSeparatorsAndControlsAreWhiteSpace) {
  for (char32_t c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x2005, 0x200A,
                     0x2028, 0x2029, 0x202F, 0x205F, 0x3000}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    EXPECT_TRUE(IsWhiteSpace(c));
  }
  // Holds close neighbours of the accepted values: 0x08 and 0x0E enclose the range 0x09 to 0x0D,
  // and 0x200B follows 0x200A, so a range one too wide fails here.
  for (char32_t c : {0x00, 0x08, 0x0E, 0x1F, 0x21, 0x84, 0x180E, 0x200B, 0x2060, 0xFEFF, 0xFFFD}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    EXPECT_FALSE(IsWhiteSpace(c));
  }
}

TEST(TextWhiteSpace, Trimming) {
  struct Case {
    std::string text;
    std::string both;
    std::string start;
    std::string end;
  };
  // Trimming has to step by whole code points, as U+3000 takes three bytes and U+00A0 two. In the
  // last row the stray byte also shields the real space before it.
  const Case cases[] = {
      {"", "", "", ""},
      {" \t\n", "", "", ""},
      {"  a b  ", "a b", "a b  ", "  a b"},
      {"\xE3\x80\x80"
       "a\xC2\xA0",
       "a", "a\xC2\xA0",
       "\xE3\x80\x80"
       "a"},  // U+3000, U+00A0
      {"\xE2\x80\x8B"
       "a",
       "\xE2\x80\x8B"
       "a",
       "\xE2\x80\x8B"
       "a",
       "\xE2\x80\x8B"
       "a"},                                     // U+200B is no space
      {"a \xA0", "a \xA0", "a \xA0", "a \xA0"},  // a lone 0xA0 byte is ill-formed, not U+00A0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Trim(c.text), c.both);
    EXPECT_EQ(TrimStart(c.text), c.start);
    EXPECT_EQ(TrimEnd(c.text), c.end);
  }
  EXPECT_EQ(Trim(std::u16string_view(u"\u2028 x\u3000")), u"x");
  EXPECT_TRUE(IsBlank(""));
  EXPECT_TRUE(IsBlank("\r\n\xE2\x80\xA9"));
  EXPECT_FALSE(IsBlank(" x "));
}

TEST(TextOrdinal, ComparesByUtf16CodeUnits) {
  struct Case {
    std::string a;
    std::string b;
    int sign;
  };
  // U+FFFD against U+1F600 compares 0xFFFD with the high surrogate 0xD83D and gives 1; plain byte
  // order, EF against F0, would give -1.
  const Case cases[] = {
      {"", "", 0},
      {"a", "b", -1},
      {"ab", "a", 1},
      {"", "a", -1},
      {"B", "a", -1},  // case-sensitive: 'B' < 'a'
      {"\xC3\xA9", "\xC3\xA9", 0},
      {"x\xEF\xBF\xBD", "x\xF0\x9F\x98\x80", 1},  // U+FFFD sorts after a surrogate pair
      {"\xEE\x80\x80", "\xF0\x90\x80\x80", 1},    // U+E000 after U+10000
      {"\xED\x9F\xBF", "\xF0\x90\x80\x80", -1},   // U+D7FF before U+10000
      {"a\xFF", "a\xFE", 1},                      // ill-formed bytes order by bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    const int result = CompareOrdinal(c.a, c.b);
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
    const int reverse = CompareOrdinal(c.b, c.a);
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign);
  }
}

TEST(TextOrdinal, Search) {
  struct Case {
    std::string text;
    std::string needle;
    std::size_t start;
    std::size_t first;
  };
  // An empty needle is found at start itself, 3 in "abcabc", but not when start lies past the end,
  // as 4 does in "abc". "llo" is at 3 because é fills bytes 1 and 2.
  const Case cases[] = {
      {"abcabc", "bc", 0, 1},  {"abcabc", "bc", 2, 4}, {"abcabc", "", 3, 3},
      {"abc", "", 4, npos},    {"abc", "d", 0, npos},  {"h\xC3\xA9llo", "llo", 0, 3},
      {"abc", "ABC", 0, npos},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.needle);
    EXPECT_EQ(IndexOf(c.text, c.needle, c.start), c.first);
  }
  EXPECT_EQ(LastIndexOf("a.b.c", "."), 3u);
  EXPECT_EQ(LastIndexOf("abc", "."), npos);
}

TEST(TextOrdinal, RepetitiveMegabyteSearchStaysFast) {
  const std::string text(1 << 20, 'a');
  // A search that compared each candidate from the back would match 2^19 letters before meeting
  // the 'b', at 2^19 positions: about 2^38 steps. No time limit is asserted, so that would show
  // only as a very long run.
  const std::string needle = "b" + std::string(1 << 19, 'a');
  EXPECT_EQ(IndexOf(text, needle), npos);
  EXPECT_EQ(IndexOf(text + needle, needle), text.size());
  EXPECT_EQ(IndexOfIgnoreCase(text, needle), npos);
  EXPECT_EQ(IndexOfIgnoreCase(text + needle, "B" + needle.substr(1)), text.size());
}

TEST(TextIgnoreCase, Equality) {
  struct Case {
    std::string a;
    std::string b;
    bool equal;
  };
  // Matching goes by one-to-one upper-case forms. Both sigmas map to U+03A3 and so are equal; the
  // Kelvin sign lower-cases to 'k' but is its own upper case, so it stays apart.
  const Case cases[] = {
      {"ABC", "abc", true},
      {"abc", "abd", false},
      {"abc", "ab", false},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", true},  // été / ÉTÉ
      {"\xCF\x82", "\xCF\x83", true},                    // final sigma / sigma
      {"\xD0\xB4", "\xD0\x94", true},                    // Cyrillic д / Д
      {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80", true},    // Deseret, above U+FFFF
      {"Stra\xC3\x9F"
       "e",
       "STRASSE", false},            // ß has no one-letter upper case
      {"\xC4\xB1", "I", false},      // dotless i
      {"\xE2\x84\xAA", "k", false},  // Kelvin sign
      {"a\xFF", "A\xFF", true},      // same ill-formed byte
      {"a\xFF", "a\xFE", false},
      {"\xFF", "\xEF\xBF\xBD", false},  // ill-formed is not U+FFFD
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    EXPECT_EQ(EqualsIgnoreCase(c.a, c.b), c.equal);
    EXPECT_EQ(CompareOrdinalIgnoreCase(c.a, c.b) == 0, c.equal);
  }
}

TEST(TextIgnoreCase, OrderComparesUpperCaseForms) {
  struct Case {
    std::string a;
    std::string b;
    int sign;
  };
  // Folding to lower case instead would turn the '_' row round, because 0x5F is below 'a' (0x61).
  const Case cases[] = {
      {"apple", "APPLE", 0}, {"a", "B", -1}, {"_", "a", 1},  // '_' (0x5F) is above 'A' (0x41)
      {"ab", "A", 1},        {"", "a", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    const int result = CompareOrdinalIgnoreCase(c.a, c.b);
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
  }
}

TEST(TextIgnoreCase, PrefixSuffixAndSearch) {
  EXPECT_TRUE(StartsWithIgnoreCase("HTTP://x", "http:"));
  EXPECT_FALSE(StartsWithIgnoreCase("ht", "http"));
  EXPECT_TRUE(StartsWithIgnoreCase("x", ""));
  EXPECT_TRUE(EndsWithIgnoreCase("ui/a.ASSETBUNDLE", ".assetBundle"));
  EXPECT_FALSE(EndsWithIgnoreCase("ui/a.assetBundle?x=1", ".assetBundle"));
  EXPECT_FALSE(EndsWithIgnoreCase("e", ".e"));
  struct Case {
    std::string text;
    std::string needle;
    std::size_t start;
    std::size_t position;
  };
  // In the accented row, start 1 lies inside the first é, so the match at 0 is out of reach and
  // the next begins at byte 6. In the last row four bytes of text match a three-byte needle, so a
  // match cannot be sized by the needle's length.
  const Case cases[] = {
      {"Hello World", "WORLD", 0, 6},
      {"abAB", "ab", 1, 2},
      {"abc", "", 2, 2},
      {"abc", "x", 0, npos},
      {"\xC3\xA9t\xC3\xA9 \xC3\x89T\xC3\x89", "\xC3\x89T\xC3\x89", 1, 6},
      {"x\xE2\xB1\xA5y",
       "\xC8\xBA"
       "Y",
       0, 1},  // U+2C65 matches U+023A across byte lengths
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.needle);
    EXPECT_EQ(IndexOfIgnoreCase(c.text, c.needle, c.start), c.position);
  }
}

TEST(TextCase, AsciiAndInvariantMappings) {
  EXPECT_EQ(ToLowerAscii("\xC3\x80"
                         "BC-z"),
            "\xC3\x80"
            "bc-z");
  EXPECT_EQ(ToUpperAscii("\xC3\xA0"
                         "bc-Z"),
            "\xC3\xA0"
            "BC-Z");
  EXPECT_EQ(ToLowerAscii('Q'), 'q');
  struct Case {
    std::string text;
    std::string upper;
    std::string lower;
  };
  // Upper-casing cannot be undone in general: the micro sign becomes U+039C, whose lower case is
  // U+03BC, not the micro sign.
  const Case cases[] = {
      {"Mixed 1", "MIXED 1", "mixed 1"},
      {"\xC3\xA9\xC3\x89", "\xC3\x89\xC3\x89", "\xC3\xA9\xC3\xA9"},  // éÉ
      {"\xC3\x9F", "\xC3\x9F", "\xC3\x9F"},                          // ß stays
      {"\xC7\x85", "\xC7\x84", "\xC7\x86"},                          // title-case ǅ
      {"\xC4\xB1\xC4\xB0", "\xC4\xB1\xC4\xB0", "\xC4\xB1\xC4\xB0"},  // ı and İ stay
      {"\xC2\xB5", "\xCE\x9C", "\xC2\xB5"},                          // micro sign -> capital mu
      {"a\xFF", "A\xFF", "a\xFF"},                                   // ill-formed bytes kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ToUpperInvariant(c.text), c.upper);
    EXPECT_EQ(ToLowerInvariant(c.text), c.lower);
  }
}

}  // namespace
}  // namespace Platform::Text
