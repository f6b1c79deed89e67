/*
 * Checks Trie through its public calls: tests change the word set with Add, Remove and Clear, then
 * read it back through lookups, prefix searches and the lazy Words sequence. The fixture gives
 * each test a fresh trie and captures the log, because misuse such as an empty word is reported as
 * an Error entry, not thrown. Advancing an enumeration after a change is the case expected to
 * throw.
 */
#include "clientcore/reddot/trie.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/log.h"

namespace Client::Utility::Trie {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> AllWords(const Trie& trie) {
  std::vector<std::string> words;
  for (std::string word : trie.Words()) words.push_back(std::move(word));
  return words;
}

class TrieTest : public ::testing::Test {
 protected:
  std::vector<std::string> Errors() const { return sink_.Messages(Platform::LogLevel::Error); }
  void ClearLog() { sink_.Clear(); }

  Trie trie_;

 private:
  Platform::CapturingLogSink sink_;
  // Must follow sink_: members are destroyed in reverse order, so the sink outlives its
  // installation.
  Platform::ScopedLogSink install_{sink_};
};

TEST_F(TrieTest, KeepsASetOfWords) {
  EXPECT_TRUE(trie_.IsEmpty());
  trie_.Add("xyz");
  // The node for "xy" already exists on the path to "xyz", so this Add only marks it as a word,
  // yet Count must still rise.
  trie_.Add("xy");
  EXPECT_EQ(trie_.Count(), 2);
  EXPECT_FALSE(trie_.IsEmpty());
  EXPECT_TRUE(trie_.ContainsWord("xy"));
  EXPECT_FALSE(trie_.ContainsWord("x"));
  EXPECT_TRUE(trie_.ContainsPrefix("x"));
  EXPECT_FALSE(trie_.ContainsPrefix("xyzw"));
  EXPECT_EQ(trie_.Root().Key(), u' ');
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(TrieTest, ProblemsAreLoggedAndChangeNothing) {
  trie_.Add("ab");
  const struct {
    std::string name;
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {"Add empty", [&] { trie_.Add(""); }, "Word is empty or null."},
      {"Add duplicate", [&] { trie_.Add("ab"); }, "Word already exists in Trie."},
      {"Remove empty", [&] { trie_.Remove(""); }, "Word is empty or null."},
      {"Remove inner node", [&] { trie_.Remove("a"); }, "Word doesn't belong to trie."},
      {"Remove missing", [&] { trie_.Remove("abc"); }, "Word doesn't belong to trie."},
      {"ContainsWord empty", [&] { EXPECT_FALSE(trie_.ContainsWord("")); },
       "Word is empty or null."},
      {"ContainsPrefix empty", [&] { EXPECT_FALSE(trie_.ContainsPrefix("")); },
       "Prefix is either null or empty."},
      {"SearchByPrefix empty",
       [&] { EXPECT_EQ(trie_.SearchByPrefix(""), std::vector<std::string>{}); },
       "Prefix is either null or empty."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // ElementsAre demands exactly one message, so entries from earlier cases have to go first.
    ClearLog();
    c.call();
    EXPECT_THAT(Errors(), ElementsAre(c.message));
    EXPECT_THAT(AllWords(trie_), ElementsAre("ab"));
  }
}

TEST_F(TrieTest, SearchByPrefixAnswersTheWordsBeginningWithIt) {
  for (const char* word : {"mb", "m", "ma", "mab", "x"}) trie_.Add(word);
  // A word precedes its extensions, and siblings follow insertion order: "mb" created its node
  // before "ma" did, so it comes first.
  EXPECT_EQ(trie_.SearchByPrefix("m"), (std::vector<std::string>{"m", "mb", "ma", "mab"}));
  EXPECT_EQ(trie_.SearchByPrefix("ma"), (std::vector<std::string>{"ma", "mab"}));
  // No match answers nullopt and logs nothing, unlike the empty prefix, which logs an error and
  // answers an empty vector.
  EXPECT_EQ(trie_.SearchByPrefix("q"), std::nullopt);
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(TrieTest, WalksNonAsciiWordsByTheirOwnCodeUnits) {
  const std::string word = "m\xc3\xa9\xf0\x9f\x98\x80";  // mé😀
  trie_.Add(word);
  EXPECT_TRUE(trie_.ContainsWord(word));
  // The word has four UTF-16 units (1 + 1 + a surrogate pair), so this would match if non-ASCII
  // units were folded to '?'.
  EXPECT_FALSE(trie_.ContainsWord("m???"));
  EXPECT_EQ(trie_.SearchByPrefix("m\xc3\xa9"), std::vector<std::string>{word});
  ASSERT_NE(trie_.Root().Child(u'm'), nullptr);
  EXPECT_EQ(trie_.Root().Child(u'm')->Child(u'\u00e9')->Word(), "m\xc3\xa9");
}

TEST_F(TrieTest, RemovePrunesBackToTheNextStoredWord) {
  trie_.Add("ab");
  trie_.Add("abcd");
  trie_.Remove("abcd");
  EXPECT_EQ(trie_.Count(), 1);
  // Pruning drops "d" and "c" but stops at "b", where "ab" ends.
  EXPECT_FALSE(trie_.ContainsPrefix("abc"));
  trie_.Remove("ab");
  EXPECT_FALSE(trie_.ContainsPrefix("a"));
  EXPECT_TRUE(trie_.IsEmpty());
}

TEST_F(TrieTest, EnumerationEndsWhenAnEnumeratedNodeChanges) {
  trie_.Add("a");
  trie_.Add("b");
  auto words = trie_.Words();
  auto it = words.begin();
  EXPECT_EQ(*it, "a");
  trie_.Add("c");
  // The root was already enumerated when "c" became its child; the change surfaces on the next
  // advance, not in Add.
  EXPECT_THROW(++it, Platform::InvalidOperationException);
}

TEST_F(TrieTest, ClearEmptiesTheTrie) {
  trie_.Add("ab");
  trie_.Clear();
  EXPECT_EQ(trie_.Count(), 0);
  EXPECT_THAT(AllWords(trie_), IsEmpty());
  trie_.Add("ab");
  EXPECT_THAT(AllWords(trie_), ElementsAre("ab"));
}

}  // namespace
}  // namespace Client::Utility::Trie
