#include "clientcore/parser/utilities/collection_extensions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/testing/allocation_probe.h"

namespace UnitTest::Utilities {
namespace {

template <typename Sequence>
auto Collect(Sequence&& sequence) {
  std::vector<std::remove_cvref_t<decltype(*std::ranges::begin(sequence))>> items;
  for (auto&& item : sequence) items.push_back(item);
  return items;
}

// ---- Invert ------------------------------------------------------------------

TEST(InvertTest, FirstKeyPerValueWinsInEnumerationOrder) {
  const std::vector<std::pair<std::string, int>> ordered = {{"a", 1}, {"b", 1}, {"c", 2}};
  struct OrderedMap : std::vector<std::pair<std::string, int>> {
    using key_type = std::string;
    using mapped_type = int;
  } source{{ordered}};
  const auto inverted = CollectionExtensions::Invert(source);
  EXPECT_EQ(inverted, (std::unordered_map<int, std::string>{{1, "a"}, {2, "c"}}));
}

TEST(InvertTest, InvertsAStandardMap) {
  const std::map<std::string, int> source = {{"x", 10}, {"y", 20}};
  EXPECT_EQ(CollectionExtensions::Invert(source),
            (std::unordered_map<int, std::string>{{10, "x"}, {20, "y"}}));
}

// ---- SubArray ----------------------------------------------------------------

TEST(SubArrayTest, CopiesTheRange) {
  const std::vector<int> data = {1, 2, 3, 4, 5};
  struct Case {
    std::int32_t index, length;
    std::vector<int> expected;
  };
  for (const Case& c :
       std::vector<Case>{{0, 5, {1, 2, 3, 4, 5}}, {1, 2, {2, 3}}, {5, 0, {}}, {4, 1, {5}}}) {
    SCOPED_TRACE(testing::Message() << c.index << "+" << c.length);
    EXPECT_EQ(CollectionExtensions::SubArray(data, c.index, c.length), c.expected);
  }
}

TEST(SubArrayTest, RangeOutsideTheArrayIsOutOfRange) {
  const std::vector<int> data = {1, 2, 3};
  for (auto [index, length] :
       std::vector<std::pair<int, int>>{{-1, 1}, {0, -1}, {2, 2}, {4, 0}, {1, 2147483647}}) {
    SCOPED_TRACE(testing::Message() << index << "+" << length);
    EXPECT_THROW(CollectionExtensions::SubArray(data, index, length),
                 Platform::ArgumentOutOfRangeException);
  }
}

// ---- Lazy sequences ------------------------------------------------------------

TEST(SkipLastTest, YieldsAllButTheLastElement) {
  struct Case {
    std::vector<int> source, expected;
  };
  for (const Case& c : std::vector<Case>{{{}, {}}, {{1}, {}}, {{1, 2}, {1}}, {{1, 2, 3}, {1, 2}}}) {
    SCOPED_TRACE(c.source.size());
    EXPECT_EQ(Collect(CollectionExtensions::SkipLast(c.source)), c.expected);
  }
}

TEST(SkipLastTest, IsLazyAndStartsOverOnEveryEnumeration) {
  std::vector<int> source = {1, 2};
  auto sequence = CollectionExtensions::SkipLast(source);
  source.push_back(3);  // after the sequence was made, before it is enumerated
  EXPECT_EQ(Collect(sequence), (std::vector<int>{1, 2}));
  EXPECT_EQ(Collect(sequence), (std::vector<int>{1, 2}));
}

TEST(ReversedTest, YieldsFromLastToFirst) {
  struct Case {
    std::vector<int> source, expected;
  };
  for (const Case& c : std::vector<Case>{{{}, {}}, {{1}, {1}}, {{1, 2, 3}, {3, 2, 1}}}) {
    SCOPED_TRACE(c.source.size());
    EXPECT_EQ(Collect(CollectionExtensions::Reversed(c.source)), c.expected);
  }
}

TEST(ReversedTest, ReadsTheCountWhenEnumerationStarts) {
  std::vector<int> source = {1};
  auto sequence = CollectionExtensions::Reversed(source);
  source.push_back(2);
  EXPECT_EQ(Collect(sequence), (std::vector<int>{2, 1}));
}

TEST(ReversedTest, OwnsATemporarySource) {
  auto sequence = CollectionExtensions::Reversed(std::vector<std::string>{"a", "b"});
  EXPECT_EQ(Collect(sequence), (std::vector<std::string>{"b", "a"}));
}

TEST(DistinctByTest, KeepsTheFirstElementOfEachKey) {
  const std::vector<std::string> words = {"one", "two", "three", "four", "five", "six", "seven"};
  auto byLength =
      CollectionExtensions::DistinctBy(words, [](const std::string& w) { return w.size(); });
  EXPECT_EQ(Collect(byLength), (std::vector<std::string>{"one", "three", "four"}));
  EXPECT_EQ(Collect(byLength), (std::vector<std::string>{"one", "three", "four"}))
      << "a second enumeration starts with no keys seen";
}

TEST(DistinctByTest, ComputesEachKeyOnceAndOnlyWhenEnumerated) {
  const std::vector<int> numbers = {1, 2, 3, 4};
  int keyCalls = 0;
  auto byParity = CollectionExtensions::DistinctBy(numbers, [&keyCalls](int n) {
    ++keyCalls;
    return n % 2;
  });
  EXPECT_EQ(keyCalls, 0);
  EXPECT_EQ(Collect(byParity), (std::vector<int>{1, 2}));
  EXPECT_EQ(keyCalls, 4);
}

TEST(YieldTest, IsASequenceOfExactlyOneElement) {
  EXPECT_EQ(Collect(CollectionExtensions::Yield(std::string("only"))),
            (std::vector<std::string>{"only"}));
}

// ---- LastOr ------------------------------------------------------------------

TEST(LastOrTest, AnswersTheLastElementOrTheFallback) {
  struct Case {
    std::vector<int> source;
    int expected;
  };
  for (const Case& c : std::vector<Case>{{{}, -1}, {{4}, 4}, {{4, 5, 6}, 6}}) {
    SCOPED_TRACE(c.source.size());
    EXPECT_EQ(CollectionExtensions::LastOr(c.source, -1), c.expected);
  }
}

TEST(LastOrTest, WorksOnASinglePassSequence) {
  const std::vector<int> numbers = {1, 2, 3, 4, 5};
  auto odd = numbers | std::views::filter([](int n) { return n % 2 == 1; });
  EXPECT_EQ(CollectionExtensions::LastOr(odd, 0), 5);
  auto none = numbers | std::views::filter([](int n) { return n > 9; });
  EXPECT_EQ(CollectionExtensions::LastOr(none, 0), 0);
}

// ---- InsertionSortBy -----------------------------------------------------------

struct Keyed {
  int key;
  char tag;
  bool operator==(const Keyed&) const = default;
};

TEST(InsertionSortByTest, SortsAscendingAndStable) {
  std::vector<Keyed> items = {{3, 'a'}, {1, 'x'}, {3, 'b'}, {2, 'y'}};
  CollectionExtensions::InsertionSortBy(items, [](const Keyed& k) { return k.key; });
  EXPECT_EQ(items, (std::vector<Keyed>{{1, 'x'}, {2, 'y'}, {3, 'a'}, {3, 'b'}}));
}

TEST(InsertionSortByTest, ComputesEachKeyOnceInListOrder) {
  std::vector<int> items = {5, 3, 4, 1, 2};
  std::vector<int> keyedInOrder;
  CollectionExtensions::InsertionSortBy(items, [&keyedInOrder](int n) {
    keyedInOrder.push_back(n);
    return n;
  });
  EXPECT_EQ(keyedInOrder, (std::vector<int>{5, 3, 4, 1, 2}));
  EXPECT_EQ(items, (std::vector<int>{1, 2, 3, 4, 5}));
}

// Descending keys with duplicates: every element moves, and stability shows.
std::vector<Keyed> Descending(int count) {
  std::vector<Keyed> items;
  for (int i = 0; i < count; ++i) items.push_back({(count - i) / 2, static_cast<char>(i % 2)});
  return items;
}

TEST(InsertionSortByTest, ListsOf512And513SortAlike) {
  for (int count : {0, 1, 2, 511, 512, 513, 1000}) {
    SCOPED_TRACE(count);
    std::vector<Keyed> items = Descending(count);
    std::vector<Keyed> expected = items;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    CollectionExtensions::InsertionSortBy(items, [](const Keyed& k) { return k.key; });
    EXPECT_EQ(items, expected);
  }
}

TEST(InsertionSortByTest, AllocatesNothingUpTo512Elements) {
  std::vector<Keyed> small = Descending(512);
  std::vector<Keyed> large = Descending(513);
  const auto keyOf = [](const Keyed& k) { return k.key; };

  Platform::Testing::AllocationProbe smallProbe;
  CollectionExtensions::InsertionSortBy(small, keyOf);
  EXPECT_EQ(smallProbe.Allocations(), 0u);

  Platform::Testing::AllocationProbe largeProbe;
  CollectionExtensions::InsertionSortBy(large, keyOf);
  EXPECT_EQ(largeProbe.Allocations(), 1u) << "one key buffer beyond 512 elements";
}

TEST(InsertionSortByTest, SortsASpanOfAnArray) {
  std::array<int, 4> items = {4, 2, 3, 1};
  CollectionExtensions::InsertionSortBy(std::span<int>(items), [](int n) { return n; });
  EXPECT_EQ(items, (std::array<int, 4>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace UnitTest::Utilities
