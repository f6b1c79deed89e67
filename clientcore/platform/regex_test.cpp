/*
 * Pins down how Regex behaves on top of PCRE2: anchors, captures, the step past empty matches,
 * Unicode classes, errors and long subjects. Values and Offsets reduce a list of matches to plain
 * vectors that can be compared whole. Expected offsets count bytes, and non-ASCII text is spelled
 * as UTF-8 byte escapes.
 */
#include "clientcore/platform/regex.h"

#include <gtest/gtest.h>

#include "clientcore/platform/errors.h"

namespace Platform {
namespace {

// Copies the text, because the views in a RegexMatch live only as long as the subject. A group
// that took no part yields an empty string; `group` must be below each match's GroupCount().
std::vector<std::string> Values(const std::vector<RegexMatch>& matches, std::size_t group = 0) {
  std::vector<std::string> values;
  for (const auto& m : matches) values.emplace_back(m.Group(group));
  return values;
}

std::vector<std::size_t> Offsets(const std::vector<RegexMatch>& matches) {
  std::vector<std::size_t> offsets;
  for (const auto& m : matches) offsets.push_back(m.Offset());
  return offsets;
}

TEST(RegexAnchors, DollarMatchesAtTheEndOrBeforeOneFinalLineFeed) {
  const Regex endsWithAbc("abc$");
  struct Case {
    std::string subject;
    bool matches;
  };
  const Case cases[] = {
      {"abc", true},      {"xabc\n", true},  // just before the one final line feed
      {"abc\n\n", false},                    // not before two
      {"abc\nx", false},                     // not before an inner line feed without Multiline
      {"abc\r\n", false},                    // a carriage return is an ordinary character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subject);
    EXPECT_EQ(endsWithAbc.IsMatch(c.subject), c.matches);
  }
  // The match at 1, before the final line feed, is empty, so Matches steps one character to 2, the
  // end of the subject, and matches there once more.
  EXPECT_EQ(Offsets(Regex("$").Matches("a\n")), (std::vector<std::size_t>{1, 2}));
  EXPECT_TRUE(Regex("abc$", RegexOptions::Multiline).IsMatch("abc\nx"));
}

TEST(RegexAnchors, DotStopsAtLineFeedUnlessSingleline) {
  EXPECT_FALSE(Regex("a.b").IsMatch("a\nb"));
  EXPECT_TRUE(Regex("a.b").IsMatch("a\rb"));
  EXPECT_TRUE(Regex("a.b", RegexOptions::Singleline).IsMatch("a\nb"));
  // The literal is split because a hex escape swallows every hex digit after it, and "b" is one.
  EXPECT_TRUE(
      Regex("^a.b$").IsMatch("a\xC3\xA9"
                             "b"));  // one character, two bytes
}

TEST(RegexMatching, PathVariablesWithCaptures) {
  const Regex variable(R"(\$\((\w+)\))");
  // $(a-b) and $() give no match: the hyphen is not a word character, and \w+ needs at least one.
  const auto matches = variable.Matches(
      "$(PersistentDataPath)/$(Platform)-$(a-b)$()$(Donn\xC3\xA9"
      "es)");
  EXPECT_EQ(Values(matches, 1), (std::vector<std::string>{"PersistentDataPath", "Platform",
                                                          "Donn\xC3\xA9"
                                                          "es"}));
  EXPECT_EQ(Values(matches), (std::vector<std::string>{"$(PersistentDataPath)", "$(Platform)",
                                                       "$(Donn\xC3\xA9"
                                                       "es)"}));
  ASSERT_EQ(matches.size(), 3u);
  // The first variable takes bytes 0 to 20 and the slash byte 21, so the second starts at 22.
  EXPECT_EQ(matches[1].Offset(), 22u);
  EXPECT_EQ(matches[1].Length(), 11u);
  EXPECT_EQ(variable.CaptureCount(), 1u);
}

TEST(RegexMatching, SearchFullMatchAndGroups) {
  const Regex pair(R"((?<key>\w+)=(\d+)?)");
  // The offset found is still counted from the start of the subject, not from byte 1 where the
  // search begins.
  const auto found = pair.Search("  size= rest", 1);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->Offset(), 2u);
  EXPECT_EQ(found->Value(), "size=");
  EXPECT_EQ(found->GroupCount(), 3u);
  EXPECT_EQ(found->Group(pair.GroupNumber("key")), "size");
  EXPECT_FALSE(found->GroupMatched(2));
  EXPECT_EQ(found->Group(2), "");
  EXPECT_EQ(pair.GroupNumber("missing"), -1);
  // Start 7 is beyond the size of 6, so Run answers no match without calling PCRE2.
  EXPECT_FALSE(pair.Search("size=1", 7).has_value());

  const Regex alternatives("a|ab");
  // The end anchor takes part in matching: "a" alone stops short of the end, so PCRE2 goes on to
  // try "ab".
  ASSERT_TRUE(alternatives.FullMatch("ab").has_value());
  EXPECT_EQ(alternatives.FullMatch("ab")->Value(), "ab");
  EXPECT_FALSE(alternatives.FullMatch("abc").has_value());
  EXPECT_FALSE(alternatives.FullMatch("xab").has_value());
}

TEST(RegexMatching, EmptyMatchesAdvanceOneCharacter) {
  struct Case {
    std::string pattern;
    std::string subject;
    std::vector<std::size_t> offsets;
  };
  // For a* on "baaa": an empty match at 0 moves the start to 1, "aaa" moves it to 4, and the empty
  // match there ends the loop.
  const Case cases[] = {
      {"x*", "ab", {0, 1, 2}},
      {"a*", "baaa", {0, 1, 4}},
      {"x*", "\xC3\xA9\xE4\xB8\xAD", {0, 2, 5}},  // by characters, not bytes
      {"(?=a)|a", "a", {0}},                      // no second, non-empty try at the same place
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern + " on " + c.subject);
    EXPECT_EQ(Offsets(Regex(c.pattern).Matches(c.subject)), c.offsets);
  }
}

TEST(RegexMatching, UnicodeClassesAndCaseFolding) {
  EXPECT_TRUE(Regex(R"(^\w+$)").IsMatch("\xD0\xBC\xD0\xB8\xD1\x80"));  // Cyrillic letters
  EXPECT_TRUE(Regex(R"(^\d$)").IsMatch("\xD9\xA3"));                   // Arabic-Indic three
  EXPECT_TRUE(Regex("\xC3\x89t\xC3\xA9", RegexOptions::IgnoreCase).IsMatch("\xC3\xA9T\xC3\x89"));
  EXPECT_TRUE(Regex("a b # comment", RegexOptions::IgnorePatternWhitespace).IsMatch("ab"));
}

TEST(RegexErrors, BadPatternsAndSubjects) {
  try {
    Regex unbalanced("(ab");
    ADD_FAILURE() << "no exception";
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Invalid pattern '(ab' at offset 3: missing closing parenthesis.");
  }
  EXPECT_THROW(Regex("a\xFF"), ArgumentException);
  EXPECT_THROW(Regex("[z-a]"), ArgumentException);

  const Regex any("b");
  try {
    any.IsMatch(
        "a\xFF"
        "b");
    ADD_FAILURE() << "no exception";
  } catch (const ArgumentException& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Regex subject is not valid UTF-8 at offset 1", 0), 0u)
        << e.what();
  }
  EXPECT_THROW(any.Matches("\xC3"), ArgumentException);
  // Byte 1 is the second byte of a two-byte character; PCRE2 rejects such a start, and
  // ThrowIfFailed reports it like a malformed subject.
  EXPECT_THROW(any.Search("\xC3\xA9"
                          "b",
                          1),
               ArgumentException);  // inside a character
}

TEST(RegexErrors, MegabyteSubjects) {
  const std::string as(1 << 20, 'a');
  EXPECT_EQ(Regex("a+").Matches(as).size(), 1u);
  EXPECT_EQ(Regex("a").Matches(std::string(4096, 'a')).size(), 4096u);
  // False means PCRE2 really reported no match: exhausting the JIT stack leads to a retry in the
  // interpreter, and other failures throw.
  EXPECT_FALSE(Regex("(?:a|b)*c").IsMatch(as));
  // Catastrophic backtracking hits the match limit and is reported.
  try {
    // The nested quantifiers can divide 64 letters in exponentially many ways, and the final "b"
    // makes every one fail at the end anchor.
    Regex("^(a+)+$").IsMatch(as.substr(0, 64) + "b");
    ADD_FAILURE() << "no exception";
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Regex match failed: match limit exceeded.");
  }
}

TEST(RegexSharing, CopiesShareTheCompiledPattern) {
  const Regex original("[0-9]+");
  const Regex copy = original;  // NOLINT(performance-unnecessary-copy-initialization)
  EXPECT_EQ(copy.Pattern(), "[0-9]+");
  EXPECT_EQ(Values(copy.Matches("a1b22c333")), (std::vector<std::string>{"1", "22", "333"}));
}

}  // namespace
}  // namespace Platform
