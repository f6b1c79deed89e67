/*
 * Checks a trie keyed by 16-bit codes through its public calls: results, word counts, the exact
 * text of logged errors, and exceptions. The fixture gives its tests an int map and a sink that
 * captures the log, so a case typically adds words, performs an operation and compares what was
 * captured. Lazy sequences are drained into vectors, or stepped by hand where the map changes in
 * mid-walk. The summary tests use a map whose nodes keep wrapping sums, and compare its prefix
 * totals with sums over the enumerated records.
 */
#include "clientcore/reddot/trie_map.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/log.h"

namespace Client::Utility::Trie {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Map = TrieMap<int>;

// Copies the items out, so the result no longer depends on the sequence or on later changes to the
// map. The element type comes from dereferencing begin() inside decltype, which is not evaluated,
// so naming the type does not start a lazy walk.
template <class Sequence>
auto ToVector(Sequence&& sequence) {
  std::vector<std::remove_cvref_t<decltype(*sequence.begin())>> items;
  for (auto&& item : sequence) items.push_back(item);
  return items;
}

std::vector<std::string> Texts(Map::NodeSequence sequence) {
  std::vector<std::string> texts;
  for (const auto& node : sequence) texts.push_back(node.ToString());
  return texts;
}

// Gives one code per char, root-first, the order that lookups take. Word() and Keys() list codes
// deepest first, so an expected key for the stored word "ab" is written Path("ba").
KeyPath Path(std::string_view ascii) { return KeyPath(ascii.begin(), ascii.end()); }

class TrieMapTest : public ::testing::Test {
 protected:
  // Messages come back in logging order, as gathered since the start of the test or the last
  // ClearLog().
  std::vector<std::string> Errors() const { return sink_.Messages(Platform::LogLevel::Error); }
  void ClearLog() { sink_.Clear(); }

  Map map_;

 private:
  // Declared before install_, which refers to it: members are destroyed in reverse order, so the
  // installation ends while the sink still exists.
  Platform::CapturingLogSink sink_;
  Platform::ScopedLogSink install_{sink_};
};

// The text is UTF-8, but the path has one code per UTF-16 unit. The three bytes of "m\xc3\xa9"
// therefore give two codes, 109 and 63, while a character outside the 16-bit range gives two
// question marks. 127 is the highest code that is kept as it is.
TEST(TrieMapAnalyzeWordTest, MapsEveryNonAsciiUnitToQuestionMark) {
  const struct {
    std::string text;
    KeyPath expected;
  } cases[] = {
      {"", {}},
      {"abc", {97, 98, 99}},
      {"\x7f", {127}},
      {"m\xc3\xa9", {109, 63}},                   // é: one unit
      {"a\xf0\x9f\x98\x80z", {97, 63, 63, 122}},  // U+1F600: a surrogate pair, two units
      {"?", {63}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Map::AnalyzeWord(c.text), c.expected);
  }
}

TEST_F(TrieMapTest, StartsWithARootOfCodeSpaceOnly) {
  EXPECT_EQ(map_.Count(), 0);
  EXPECT_TRUE(map_.IsEmpty());
  EXPECT_EQ(map_.Root().Key(), u' ');
  EXPECT_FALSE(map_.Root().IsTerminal());
  EXPECT_EQ(map_.Root().Parent(), nullptr);
  EXPECT_FALSE(map_.IsReadOnly());
}

TEST_F(TrieMapTest, StoresWordsUnderTheirPrefixes) {
  map_.Add("xyz", 1);
  map_.Add("xy", 2);
  EXPECT_EQ(map_.Count(), 2);
  // "xy" was added second but comes first, because a stored node is yielded before the words below
  // it.
  EXPECT_THAT(ToVector(map_.SearchListByPrefix("x")), ElementsAre(2, 1));
  EXPECT_TRUE(map_.ContainsPrefix("xyz"));
  EXPECT_FALSE(map_.ContainsWord("xyzw"));
  EXPECT_TRUE(map_.ContainsWord("xy"));
  // Starts at a value no word holds, so both the hit (1) and the reset on the miss (0) show up as
  // changes.
  int record = -1;
  EXPECT_TRUE(map_.TryGetValue("xyz", record));
  EXPECT_EQ(record, 1);
  EXPECT_FALSE(map_.TryGetValue("x", record));
  EXPECT_EQ(record, 0) << "a miss answers the default record";
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(TrieMapTest, InnerNodesAreFoundAsPrefixesButNotAsWords) {
  map_.Add("xyz", 1);
  EXPECT_TRUE(map_.ContainsPrefix("xy"));
  EXPECT_FALSE(map_.ContainsWord("xy"));
  EXPECT_FALSE(map_.ContainsPrefix("xq"));
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(TrieMapTest, DuplicateAddLogsAndKeepsTheFirstRecord) {
  map_.Add("ab", 1);
  map_.Add("ab", 2);
  // The path overload meets the same duplicate check as the text overload, hence two identical
  // messages listing the codes of "ab".
  map_.Add(KeyPathView(Path("ab")), 3);
  EXPECT_EQ(map_.Count(), 1);
  int record = 0;
  ASSERT_TRUE(map_.TryGetValue("ab", record));
  EXPECT_EQ(record, 1);
  EXPECT_THAT(Errors(), ElementsAre("Word already exists in Trie. [97, 98]",
                                    "Word already exists in Trie. [97, 98]"));
}

TEST_F(TrieMapTest, EmptyKeysAreLoggedAndChangeNothing) {
  map_.Add("a", 1);
  const KeyPath empty;
  // Starts at 7 so that the check after the loop shows TryGetValue resetting its output even for
  // an empty key.
  int record = 7;
  // Messages are compared verbatim, and their wording, final period and trailing space differ
  // between calls, so a change to any of them fails here. Remove still answers true, Item logs the
  // lookup's message followed by its own, and ParentList stays silent.
  const struct {
    std::string name;
    std::function<void()> call;
    std::vector<std::string> messages;
  } cases[] = {
      {"Add text", [&] { map_.Add("", 1); }, {"Word is empty or null"}},
      {"Add path", [&] { map_.Add(KeyPathView(empty), 1); }, {"Word is empty or null"}},
      {"UpdateWord", [&] { map_.UpdateWord("", 1); }, {"Word is either null or empty."}},
      {"SetItem", [&] { map_.SetItem(empty, 1); }, {"Word is either null or empty."}},
      {"Remove", [&] { EXPECT_TRUE(map_.Remove(KeyPathView(empty))); }, {"Word is empty or null."}},
      {"ContainsWord",
       [&] { EXPECT_FALSE(map_.ContainsWord("")); },
       {"Word is either null or empty. "}},
      {"TryGetValue",
       [&] { EXPECT_FALSE(map_.TryGetValue("", record)); },
       {"Word is either null or empty. "}},
      {"SearchByWord",
       [&] { EXPECT_FALSE(map_.SearchByWord(empty)); },
       {"Word is either null or empty. "}},
      {"ContainsKey",
       [&] { EXPECT_FALSE(map_.ContainsKey(empty)); },
       {"Word is either null or empty. "}},
      {"ContainsPrefix",
       [&] { EXPECT_FALSE(map_.ContainsPrefix("")); },
       {"Prefix is either null or empty. "}},
      {"SearchListByPrefix",
       [&] { EXPECT_TRUE(map_.SearchListByPrefix("").IsNone()); },
       {"Prefix is either null or empty. "}},
      {"GetTerminalChildren",
       [&] { EXPECT_TRUE(map_.GetTerminalChildren("").IsNone()); },
       {"Prefix is either null or empty. "}},
      {"Item",
       [&] { EXPECT_EQ(map_.Item(empty), 0); },
       {"Word is either null or empty. ", "key [] not found"}},
      {"ParentList", [&] { EXPECT_THAT(ToVector(map_.ParentList("")), IsEmpty()); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearLog();
    c.call();
    EXPECT_EQ(Errors(), c.messages);
    EXPECT_EQ(map_.Count(), 1);
    EXPECT_THAT(map_.Keys(), ElementsAre(Path("a")));
  }
  EXPECT_EQ(record, 0);
}

TEST_F(TrieMapTest, UpdateWordReplacesOnlyStoredWords) {
  map_.Add("xyz", 1);
  map_.UpdateWord("xyz", 5);
  EXPECT_EQ(map_.Item(Path("xyz")), 5);
  EXPECT_THAT(Errors(), IsEmpty());

  // "xy" is an inner node: the walk reaches it, finds no stored word and logs. For "xq" and "xyzw"
  // a child is missing on the way, and that case logs nothing.
  map_.UpdateWord("xy", 6);
  EXPECT_THAT(Errors(), ElementsAre("Word doesn't belong to trie.  "));
  ClearLog();
  map_.UpdateWord("xq", 6);
  map_.UpdateWord("xyzw", 6);
  EXPECT_THAT(Errors(), IsEmpty()) << "a walk that breaks off is silent";
  EXPECT_EQ(map_.Count(), 1);
  EXPECT_THAT(ToVector(map_.SearchListByPrefix("x")), ElementsAre(5));
}

TEST_F(TrieMapTest, RemoveKeepsLongerWordsAndPrunesToTheRoot) {
  map_.Add("xyz", 1);
  map_.Add("xy", 2);
  // The node for 'y' still has the child 'z', so it stays in the tree and merely stops being a
  // word.
  EXPECT_TRUE(map_.Remove(Path("xy")));
  EXPECT_EQ(map_.Count(), 1);
  EXPECT_TRUE(map_.ContainsWord("xyz"));
  EXPECT_TRUE(map_.ContainsPrefix("xy"));
  EXPECT_FALSE(map_.ContainsWord("xy"));

  // With no other word left, removing the leaf also takes away 'y' and 'x', which are neither
  // stored nor branching.
  EXPECT_TRUE(map_.Remove(Path("xyz")));
  EXPECT_EQ(map_.Count(), 0);
  EXPECT_FALSE(map_.ContainsPrefix("x"));
  EXPECT_EQ(map_.Root().ChildCount(), 0u);
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(TrieMapTest, RemoveStopsPruningAtAStoredWordOrABranch) {
  map_.Add("ab", 1);
  map_.Add("abcd", 2);
  map_.Add("abxy", 3);
  // Drops 'd' and 'c', then stops at 'b', which is stored and still leads to 'x'. Removing "abxy"
  // later drops 'y' and 'x' and stops at 'b' again, this time because "ab" is stored.
  map_.Remove(Path("abcd"));
  EXPECT_FALSE(map_.ContainsPrefix("abc"));
  EXPECT_TRUE(map_.ContainsPrefix("abxy"));
  map_.Remove(Path("abxy"));
  EXPECT_FALSE(map_.ContainsPrefix("abx"));
  EXPECT_TRUE(map_.ContainsWord("ab"));
  EXPECT_EQ(map_.FindNode("ab")->ChildCount(), 0u);
}

TEST_F(TrieMapTest, RemoveOfAMissingWordLogsAndAnswersTrue) {
  map_.Add("xyz", 1);
  // An inner node, a break at the second code and a step past the leaf. Unlike UpdateWord, Remove
  // logs the same message for all three.
  const struct { std::string word; } cases[] = {{"xy"}, {"xq"}, {"xyzw"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    ClearLog();
    EXPECT_TRUE(map_.Remove(Path(c.word)));
    EXPECT_THAT(Errors(), ElementsAre("Word doesn't belong to trie.  "));
    EXPECT_EQ(map_.Count(), 1);
  }
}

// IsNone() separates a prefix that is not in the trie from one that exists with nothing stored
// below it; iterating yields no items in either case.
TEST_F(TrieMapTest, PrefixSequencesIncludeOrExcludeThePrefixItself) {
  map_.Add("x", 1);
  map_.Add("xy", 2);
  map_.Add("xyz", 3);
  map_.Add("w", 4);
  EXPECT_THAT(ToVector(map_.SearchListByPrefix("x")), ElementsAre(1, 2, 3));
  EXPECT_THAT(Texts(map_.GetTerminalChildren("x")), ElementsAre("xy", "xyz"));
  EXPECT_THAT(Texts(map_.GetTerminalChildren("xyz")), IsEmpty());
  EXPECT_TRUE(map_.SearchListByPrefix("q").IsNone());
  EXPECT_THAT(ToVector(map_.SearchListByPrefix("q")), IsEmpty())
      << "a none sequence yields nothing";
  EXPECT_TRUE(map_.GetTerminalChildren("xyzw").IsNone());
  EXPECT_FALSE(map_.GetTerminalChildren("xyz").IsNone())
      << "a stored leaf answers an empty sequence";
  EXPECT_THAT(Errors(), IsEmpty()) << "a missing prefix answers none without a message";
}

TEST_F(TrieMapTest, SequencesArePreOrderWithChildrenInInsertionOrder) {
  for (const char* word : {"mb", "ma", "m", "mab", "mc", "maa"}) map_.Add(word, 0);
  // Under 'm' the children were created in the order b, a, c, and under "ma" in the order b, a.
  // Each branch is finished before the next sibling, so "mab" and "maa" come before "mc".
  EXPECT_THAT(Texts(map_.GetTerminalChildren("m")), ElementsAre("mb", "ma", "mab", "maa", "mc"));
  map_.Remove(Path("mb"));
  map_.Add("mb", 0);
  EXPECT_THAT(Texts(map_.GetTerminalChildren("m")), ElementsAre("ma", "mab", "maa", "mc", "mb"))
      << "a child added after a removal goes last";
}

TEST_F(TrieMapTest, ParentListYieldsTheWordThenItsStoredPrefixesNearestFirst) {
  map_.Add("x", 1);
  map_.Add("xyz", 3);
  // The inner node "xy" is passed over on the way up. The word itself has to be stored, though:
  // ParentList("xy") is empty even though its prefix "x" is a word.
  EXPECT_THAT(ToVector(map_.ParentList("xyz")), ElementsAre(3, 1));
  EXPECT_THAT(ToVector(map_.ParentList("xy")), IsEmpty());
  EXPECT_THAT(ToVector(map_.ParentList("xyzw")), IsEmpty());
  EXPECT_THAT(ToVector(map_.ParentList("x")), ElementsAre(1));
}

TEST_F(TrieMapTest, ParentListWalksOnItsFirstAdvance) {
  // Created while the map is still empty. The walk begins when the sequence is first advanced, so
  // it finds both words added afterwards.
  auto parents = map_.ParentList("ab");
  map_.Add("a", 1);
  map_.Add("ab", 2);
  EXPECT_THAT(ToVector(parents), ElementsAre(2, 1));
}

// Add and ContainsWord turn U+00E9 into 63 first, so the word lives under {109, 63}.
// ContainsPrefix, ParentList and UpdateWord walk with the unit itself, 0xE9, and find no such
// child. Two different accented letters also collide, since both become 63.
TEST_F(TrieMapTest, NonAsciiKeysAreStoredUnderTheAnalysedPathOnly) {
  const std::string word = "m\xc3\xa9";  // mé
  map_.Add(word, 4);
  EXPECT_TRUE(map_.ContainsWord(word));
  EXPECT_TRUE(map_.ContainsWord("m?"));
  EXPECT_TRUE(map_.ContainsPrefix("m?"));
  EXPECT_FALSE(map_.ContainsPrefix(word)) << "the text walk looks for U+00E9 itself";
  EXPECT_THAT(ToVector(map_.ParentList(word)), IsEmpty());
  EXPECT_THAT(ToVector(map_.ParentList("m?")), ElementsAre(4));
  map_.UpdateWord(word, 9);
  EXPECT_EQ(map_.Item(Path("m?")), 4) << "the update's walk broke off";
  map_.Add("m\xc3\xa8", 5);  // mè: the same analysed path
  EXPECT_THAT(Errors(), ElementsAre("Word already exists in Trie. [109, 63]"));
}

TEST_F(TrieMapTest, PathValuesWalkAsSixteenBitCodes) {
  // -1 is walked as 0xFFFF, 0 is an ordinary code rather than an end mark, and 300 does not fit in
  // 8 bits. Reading the key back casts each code to a signed 16-bit value, so 0xFFFF is -1 again.
  const KeyPath path = {-1, 0, 300};
  map_.Add(KeyPathView(path), 8);
  EXPECT_TRUE(map_.SearchByWord(path));
  const TrieMap<int>::Node* node = map_.Root().Child(u'\xFFFF');
  ASSERT_NE(node, nullptr);
  EXPECT_NE(node->Child(u'\0'), nullptr);
  EXPECT_EQ(map_.Keys(), (std::vector<KeyPath>{{300, 0, -1}}));
}

TEST_F(TrieMapTest, ItemReadLogsAMissAndAnswersADefaultRecord) {
  map_.Add("ab", 3);
  EXPECT_EQ(map_.Item(Path("ab")), 3);
  // "a" is an inner node, and it counts as a miss just like a path that is absent altogether. The
  // message prints the signed codes as they were passed.
  EXPECT_EQ(map_.Item(Path("a")), 0);
  EXPECT_EQ(map_.Item(KeyPath{-5, 7}), 0);
  EXPECT_THAT(Errors(), ElementsAre("key [97] not found", "key [-5, 7] not found"));
}

TEST_F(TrieMapTest, ItemWriteChangesStoredWordsAndNeverAdds) {
  map_.Add("ab", 3);
  map_.SetItem(Path("ab"), 4);
  // The walk breaks off below 'b', so nothing is logged and nothing is added; the inner node "a"
  // does log.
  map_.SetItem(Path("abc"), 5);
  EXPECT_THAT(Errors(), IsEmpty());
  map_.SetItem(Path("a"), 6);
  EXPECT_THAT(Errors(), ElementsAre("Word doesn't belong to trie.  "));
  EXPECT_EQ(map_.Count(), 1);
  EXPECT_EQ(map_.Item(Path("ab")), 4);
}

TEST_F(TrieMapTest, DictionaryViewListsWordsDeepestCodeFirst) {
  map_.Add("ab", 1);
  map_.Add("a", 2);
  map_.Add("c", 3);
  // Keys, Values and Pairs share one order, so equal positions belong together. A key listed here
  // has to be reversed before it can be passed to a lookup.
  EXPECT_EQ(map_.Keys(), (std::vector<KeyPath>{Path("a"), Path("ba"), Path("c")}));
  EXPECT_THAT(map_.Values(), ElementsAre(2, 1, 3));
  EXPECT_THAT(ToVector(map_.Pairs()), ElementsAre(Map::Pair{Path("a"), 2}, Map::Pair{Path("ba"), 1},
                                                  Map::Pair{Path("c"), 3}));
}

// Contains compares the record as well as the key, while Remove ignores the record: 99 still
// removes the word stored with 1. The inner node "a" does not count as a pair even with the
// default record 0.
TEST_F(TrieMapTest, PairOperationsUseTheKeyPathAsGiven) {
  map_.Add(Map::Pair{Path("ab"), 1});
  EXPECT_TRUE(map_.Contains(Map::Pair{Path("ab"), 1}));
  EXPECT_FALSE(map_.Contains(Map::Pair{Path("ab"), 2}));
  EXPECT_FALSE(map_.Contains(Map::Pair{Path("a"), 0}));
  EXPECT_TRUE(map_.Remove(Map::Pair{Path("zz"), 1}));
  EXPECT_EQ(map_.Count(), 1);
  EXPECT_TRUE(map_.Remove(Map::Pair{Path("ab"), 99}));
  EXPECT_EQ(map_.Count(), 0);
}

TEST_F(TrieMapTest, CopyToFillsFromTheIndexOrThrowsWithoutCopying) {
  map_.Add("a", 1);
  map_.Add("b", 2);
  std::vector<Map::Pair> array(4);
  map_.CopyTo(array, 1);
  EXPECT_EQ(array, (std::vector<Map::Pair>{{}, {Path("a"), 1}, {Path("b"), 2}, {}}));

  // Two pairs are stored. Indexes -1 and 5 lie outside an array of 4; index 3 is inside it but
  // leaves one slot, and an array of 1 is too short from the start. The target must stay
  // untouched, so the room has to be checked before the first write.
  const struct {
    std::size_t size;
    std::int64_t index;
    bool outOfRange;
  } failures[] = {{4, -1, true}, {4, 5, true}, {4, 3, false}, {1, 0, false}};
  for (const auto& f : failures) {
    SCOPED_TRACE(testing::Message() << f.size << " " << f.index);
    std::vector<Map::Pair> target(f.size);
    if (f.outOfRange) {
      EXPECT_THROW(map_.CopyTo(target, f.index), Platform::ArgumentOutOfRangeException);
    } else {
      EXPECT_THROW(map_.CopyTo(target, f.index), Platform::ArgumentException);
    }
    EXPECT_EQ(target, std::vector<Map::Pair>(f.size));
  }
}

TEST_F(TrieMapTest, NodesDescribeTheirWords) {
  map_.Add("ab", 1);
  map_.Add(KeyPath{0x141, 0xE9}, 2);
  const Map::Node& ab = *map_.FindNode("ab");
  EXPECT_EQ(ab.Word(), Path("ba"));
  EXPECT_EQ(ab.ToString(), "ab");
  EXPECT_EQ(ab.Parent()->Word(), std::nullopt);
  EXPECT_EQ(ab.Parent()->ToString(), "a");
  EXPECT_EQ(ab.Parent()->Parent(), &map_.Root());
  // 0x141 cut to 8 bits is 0x41, 'A'. 0xE9 is 233, above 127, so it reads as '?'.
  const Map::Node& wide = *map_.Root().Child(0x141)->Child(0xE9);
  EXPECT_EQ(wide.ToString(), "A?") << "codes cut to 8 bits, read as 7-bit ASCII";
  EXPECT_EQ(ab.CompareTo(nullptr), -1);
  EXPECT_EQ(ab.CompareTo(ab.Parent()), 'b' - 'a');
  EXPECT_EQ(ab.Parent()->CompareTo(&ab), 'a' - 'b');
}

TEST_F(TrieMapTest, ChildrenViewKeepsInsertionOrder) {
  for (const char* word : {"c", "a", "b"}) map_.Add(word, 0);
  std::u16string keys;
  for (const auto& child : map_.Root().Children()) keys.push_back(child.Key());
  EXPECT_EQ(keys, u"cab");
  EXPECT_EQ(map_.Root().Children().size(), 3u);
}

TEST_F(TrieMapTest, NodeConstructionGivesADetachedNode) {
  const Map::Node inner(u'k', 5);
  EXPECT_FALSE(inner.IsTerminal());
  EXPECT_EQ(inner.Record(), 5);
  EXPECT_EQ(inner.Word(), std::nullopt);
  const Map::Node stored(u'k', 5, true);
  EXPECT_TRUE(stored.IsTerminal());
  // Without a parent, a node's own code is not part of its word. The result is an empty path,
  // which differs from the nullopt of a node that is not terminal.
  EXPECT_EQ(stored.Word(), KeyPath{});
}

TEST_F(TrieMapTest, ClearLeavesAFreshRoot) {
  map_.Add("ab", 1);
  map_.Add("c", 2);
  map_.Clear();
  EXPECT_EQ(map_.Count(), 0);
  EXPECT_TRUE(map_.IsEmpty());
  EXPECT_FALSE(map_.ContainsPrefix("a"));
  EXPECT_EQ(map_.Root().ChildCount(), 0u);
  map_.Add("ab", 3);
  EXPECT_EQ(map_.Item(Path("ab")), 3);
}

// ---- Changes during enumeration ----

TEST_F(TrieMapTest, ChangingTheChildrenOfAnEnumeratedNodeEndsTheSequence) {
  map_.Add("ab", 1);
  map_.Add("ac", 2);
  auto sequence = map_.SearchListByPrefix("a");
  auto it = sequence.begin();
  EXPECT_EQ(*it, 1);
  // The iterator stands on "ab", reached through the children of 'a'. The new child changes that
  // table, so the next advance throws.
  map_.Add("ad", 3);
  EXPECT_THROW(++it, Platform::InvalidOperationException);
}

TEST_F(TrieMapTest, ChangesElsewhereDoNotDisturbASequence) {
  map_.Add("ab", 1);
  map_.Add("ac", 2);
  map_.Add("x", 9);
  std::vector<int> seen;
  for (int record : map_.SearchListByPrefix("a")) {
    seen.push_back(record);
    // Grows the branch under 'x', which this sequence does not visit. UpdateWord replaces a record
    // without touching any children, so the walk goes on and meets the new value 5.
    map_.Add("xy" + std::to_string(seen.size()), 0);
    map_.UpdateWord("ac", 5);
  }
  EXPECT_THAT(seen, ElementsAre(1, 5));
}

TEST_F(TrieMapTest, ChildrenOpenOnlyWhenTheWalkGoesBelowAStoredNode) {
  // The stored node's own children are enumerated after it was yielded, so a
  // child added while it is current is seen.
  map_.Add("a", 1);
  std::vector<int> seen;
  for (int record : map_.SearchListByPrefix("a")) {
    seen.push_back(record);
    if (record == 1) map_.Add("ab", 2);
  }
  EXPECT_THAT(seen, ElementsAre(1, 2));
}

TEST_F(TrieMapTest, RemovingTheCurrentNodeKeepsTheSequenceOnValidNodes) {
  map_.Add("ab", 1);
  map_.Add("abc", 2);
  auto children = map_.GetTerminalChildren("a");
  auto it = children.begin();
  const Map::Node& current = *it;
  EXPECT_EQ(current.ToString(), "ab");
  // The longer word goes first, so that removing "ab" finds a leaf and really drops its node
  // instead of just unmarking it.
  map_.Remove(Path("abc"));
  map_.Remove(Path("ab"));
  EXPECT_EQ(current.ToString(), "ab") << "a dropped node stays readable while the sequence lives";
  EXPECT_THROW(++it, Platform::InvalidOperationException);
  EXPECT_FALSE(map_.ContainsPrefix("a"));
}

TEST_F(TrieMapTest, ParentListFollowsDroppedNodesUpwards) {
  map_.Add("a", 1);
  map_.Add("abc", 3);
  auto parents = map_.ParentList("abc");
  auto it = parents.begin();
  EXPECT_EQ(*it, 3);
  // Prunes 'c' and 'b' and stops at the stored 'a'. The dropped nodes keep their parent links
  // while the sequence lives, so the next step still climbs to "a".
  map_.Remove(Path("abc"));
  ++it;
  ASSERT_FALSE(it == std::default_sentinel);
  EXPECT_EQ(*it, 1);
  ++it;
  EXPECT_TRUE(it == std::default_sentinel);
}

TEST_F(TrieMapTest, ClearEndsEnumerationsOfTheRootButNotOfDetachedBranches) {
  map_.Add("ab", 1);
  map_.Add("abc", 2);
  map_.Add("x", 3);
  auto pairs = map_.Pairs();
  auto pairIt = pairs.begin();
  // Starts at the node of "ab", not at the root. Clear() leaves that branch as it was, so this
  // walk ends normally.
  auto below = map_.SearchListByPrefix("ab");
  auto belowIt = below.begin();
  EXPECT_EQ(*belowIt, 1);
  map_.Clear();
  ++pairIt;  // still below the first child, which did not change
  EXPECT_EQ((*pairIt).second, 2);
  // After "abc" the walk has to return to the root for the sibling 'x', and Clear() changed the
  // root's children.
  EXPECT_THROW(++pairIt, Platform::InvalidOperationException);
  ++belowIt;
  EXPECT_EQ(*belowIt, 2);
  ++belowIt;
  EXPECT_TRUE(belowIt == std::default_sentinel);
}

// ---- Wide and deep tries ----

TEST_F(TrieMapTest, WideNodesKeepOrderAndLookupsThroughRemovals) {
  KeyPath codes;
  // 7919 is odd and so shares no factor with 65536, which makes all 3000 codes distinct. They jump
  // around the signed range (-32768, then -24849), so insertion order differs from numeric order.
  for (int i = 0; i < 3000; ++i)
    codes.push_back(static_cast<std::int16_t>((i * 7919) % 65536 - 32768));
  for (std::size_t i = 0; i < codes.size(); ++i) map_.Add(KeyPath{codes[i]}, static_cast<int>(i));
  // Removes every second code, starting with the first. The 1500 that remain must keep their
  // insertion order as well as their records.
  for (std::size_t i = 0; i < codes.size(); i += 2) map_.Remove(KeyPath{codes[i]});
  ASSERT_EQ(map_.Count(), 1500);
  std::vector<KeyPath> expected;
  for (std::size_t i = 1; i < codes.size(); i += 2) {
    expected.push_back({codes[i]});
    int record = -1;
    ASSERT_TRUE(map_.SearchByWord(KeyPath{codes[i]}, record));
    ASSERT_EQ(record, static_cast<int>(i));
  }
  EXPECT_EQ(map_.Keys(), expected);
  EXPECT_FALSE(map_.SearchByWord(KeyPath{codes[0]}));
}

// Freeing a chain of 200000 nodes by nested destructor calls would take stack space for each
// level. Both Clear() and the destruction of the map at the end of the test free such a chain.
TEST_F(TrieMapTest, VeryDeepWordsAreStoredAndFreedWithoutRecursion) {
  const std::string deep(200000, 'k');
  map_.Add(deep, 1);
  map_.Add(deep.substr(0, 1000), 2);
  EXPECT_THAT(ToVector(map_.ParentList(deep)), ElementsAre(1, 2));
  map_.Clear();
  map_.Add(deep, 3);
  EXPECT_TRUE(map_.ContainsWord(deep));
}

// ---- Subtree summaries ----

struct WrappingSum {
  using Value = std::uint32_t;
  // The conversion is modulo 2^32: -1 becomes 4294967295, and adding 1 to it wraps to 0. Unsigned
  // sums thus match 32-bit signed sums without signed overflow.
  static Value Of(std::int32_t record) { return static_cast<Value>(record); }
};
using SummedMap = TrieMap<std::int32_t, WrappingSum>;

// The sum the way a caller without summaries computes it.
std::optional<std::int32_t> NaiveSum(const SummedMap& map, const std::string& prefix) {
  auto records = map.SearchListByPrefix(prefix);
  // Keeps a missing prefix apart from one whose records add up to 0.
  if (records.IsNone()) return std::nullopt;
  std::uint32_t sum = 0;
  for (std::int32_t record : records) sum += static_cast<std::uint32_t>(record);
  return static_cast<std::int32_t>(sum);
}

// Reads the stored total rather than visiting the records. It answers nullopt for a missing
// prefix, as NaiveSum does, so the two results compare directly.
std::optional<std::int32_t> FastSum(const SummedMap& map, const std::string& prefix) {
  auto sum = map.PrefixSummary(prefix);
  if (!sum) return std::nullopt;
  return static_cast<std::int32_t>(*sum);
}

TEST(TrieMapSummaryTest, FollowsEveryChangeAndWrapsLikeThirtyTwoBitSums) {
  // Random steps add duplicates and remove missing words, which log errors; the sink takes them
  // in, and the test does not look at them.
  Platform::CapturingLogSink sink;
  Platform::ScopedLogSink install(sink);
  SummedMap map;
  // The fixed seed makes every run perform the same steps, so a failing step number can be
  // reproduced.
  std::mt19937 random(20240607);
  const std::int32_t values[] = {0, 1, -1, 7, INT32_MAX, INT32_MIN, INT32_MAX - 3};
  // One to four letters from a to c allow just 120 different words (3 + 9 + 27 + 81), so steps
  // often hit the same word, its prefixes or its extensions.
  auto word = [&] {
    std::string text(1 + random() % 4, 'a');
    for (char& c : text) c = static_cast<char>('a' + random() % 3);
    return text;
  };
  for (int step = 0; step < 4000; ++step) {
    const std::string key = word();
    const std::int32_t value = values[random() % std::size(values)];
    switch (random() % 6) {
      case 0:
      case 1:
        map.Add(key, value);
        break;
      case 2:
        map.UpdateWord(key, value);
        break;
      case 3:
        map.Remove(SummedMap::AnalyzeWord(key));
        break;
      case 4:
        // Changes a record through its node rather than through the map. SetRecord itself must
        // pass the difference on to the ancestors.
        if (auto* node = map.FindNode(key)) node->SetRecord(value);
        break;
      default:
        // Needs this draw and a step divisible by 500, so at most eight of the 4000 steps empty
        // the map.
        if (step % 500 == 0) map.Clear();
    }
    for (const std::string prefix : {"a", "b", "ab", "abc", "cc", "bac", "c"}) {
      ASSERT_EQ(FastSum(map, prefix), NaiveSum(map, prefix))
          << "step " << step << " prefix " << prefix;
    }
  }
  // An empty prefix has no summary; it does not stand for the total of the whole map.
  EXPECT_EQ(map.PrefixSummary(""), std::nullopt);
}

TEST(TrieMapSummaryTest, OverflowWrapsAround) {
  SummedMap map;
  map.Add("m", INT32_MAX);
  map.Add("mx", 2);
  // 2147483647 + 2 is 2147483649 as an unsigned value, which reads as -2147483647 when signed.
  EXPECT_EQ(FastSum(map, "m"), INT32_MIN + 1);
  EXPECT_EQ(FastSum(map, "mx"), 2);
}

}  // namespace
}  // namespace Client::Utility::Trie
