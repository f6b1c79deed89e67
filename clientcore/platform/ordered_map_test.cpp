/*
 * Exercises OrderedMap through its public calls, with EntriesOf copying a map into a vector so
 * that one comparison covers keys, values and order. Each test builds its own maps, so no state
 * passes between tests.
 */
#include "clientcore/platform/ordered_map.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;

Entries EntriesOf(const OrderedMap<std::string, int>& map) { return {map.begin(), map.end()}; }

TEST(OrderedMap, IteratesInInsertionOrder) {
  OrderedMap<std::string, int> map{{"c", 1}, {"a", 2}, {"b", 3}};
  EXPECT_EQ(EntriesOf(map), (Entries{{"c", 1}, {"a", 2}, {"b", 3}}));
  EXPECT_FALSE(map.InsertOrAssign("a", 9));  // existing key keeps its place
  EXPECT_TRUE(map.InsertOrAssign("d", 4));
  map["e"] = 5;
  EXPECT_EQ(EntriesOf(map), (Entries{{"c", 1}, {"a", 9}, {"b", 3}, {"d", 4}, {"e", 5}}));
}

TEST(OrderedMap, LooksUpByStringView) {
  OrderedMap<std::string, int> map{{"key", 1}};
  std::string_view key = "key";
  ASSERT_NE(map.Find(key), nullptr);
  EXPECT_EQ(*map.Find(key), 1);
  EXPECT_EQ(map.Find("other"), nullptr);
  EXPECT_TRUE(map.Contains("key"));
}

TEST(OrderedMap, EraseKeepsTheOrderOfTheRest) {
  OrderedMap<std::string, int> map{{"a", 1}, {"b", 2}, {"c", 3}};
  // Erasing position 0 lowers the stored index of "b" from 1 to 0 and of "c" from 2 to 1. Without
  // that, looking up "c" would read past the two remaining entries.
  EXPECT_TRUE(map.Erase("a"));
  EXPECT_FALSE(map.Erase("a"));
  EXPECT_EQ(EntriesOf(map), (Entries{{"b", 2}, {"c", 3}}));
  ASSERT_NE(map.Find("c"), nullptr);  // indexes behind the erased entry moved
  EXPECT_EQ(*map.Find("c"), 3);
  // An erased key counts as new, so it is appended instead of regaining its old first place.
  map["a"] = 4;
  EXPECT_EQ(EntriesOf(map), (Entries{{"b", 2}, {"c", 3}, {"a", 4}}));
  map.Clear();
  EXPECT_TRUE(map.empty());
}

TEST(OrderedMap, EqualityIncludesOrder) {
  const OrderedMap<std::string, int> ab{{"a", 1}, {"b", 2}};
  const OrderedMap<std::string, int> ba{{"b", 2}, {"a", 1}};
  EXPECT_EQ(ab, (OrderedMap<std::string, int>{{"a", 1}, {"b", 2}}));
  EXPECT_NE(ab, ba);
}

}  // namespace
}  // namespace Platform
