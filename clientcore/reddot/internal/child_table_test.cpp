/*
 * Exercises ChildTable with a minimal node type: lookups and order across removals, a table
 * holding the full range of codes, and the version counter. Nodes enter as unique_ptr and leave
 * through Remove, through ReleaseAll or with the table itself.
 */
#include "clientcore/reddot/internal/child_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Client::Utility::Trie::internal {
namespace {

// A minimal node: a payload and a table of its own children.
struct TestNode {
  explicit TestNode(int payload) : value(payload) {}
  int value;
  // Must be reachable by the table, whose destructor empties each node's children_ to free
  // subtrees without recursion.
  ChildTable<TestNode> children_;
};

std::vector<char16_t> KeysOf(const ChildTable<TestNode>& table) {
  std::vector<char16_t> keys;
  for (std::uint32_t i = 0; i < table.Size(); ++i) keys.push_back(table.KeyAt(i));
  return keys;
}

TEST(ChildTableTest, FindsChildrenAndKeepsOrderThroughRemovals) {
  // Sizes on both sides of the switch from scanning to the hash index.
  for (const int count : {1, 5, 16, 17, 40, 1000}) {
    SCOPED_TRACE(count);
    ChildTable<TestNode> table;
    std::vector<char16_t> expected;
    // Capacity grows 1, 2, 4, 8, 12, 18 and an index comes with a capacity above 16, so the 13th
    // child brings it; counts 1 and 5 are scanned.
    for (int i = 0; i < count; ++i) {
      // 40503 is odd, so the products differ modulo 65536 and no key repeats, as Add requires.
      // They do not ascend either: 0, 40503, 15470.
      const auto key = static_cast<char16_t>(i * 40503);
      table.Add(key, std::make_unique<TestNode>(i));
      expected.push_back(key);
    }
    for (int i = 0; i < count; i += 3) {
      const auto key = static_cast<char16_t>(i * 40503);
      ASSERT_EQ(table.Remove(key)->value, i);
      std::erase(expected, key);
    }
    ASSERT_EQ(KeysOf(table), expected);
    for (int i = 0; i < count; ++i) {
      const TestNode* found = table.Find(static_cast<char16_t>(i * 40503));
      if (i % 3 == 0) {
        ASSERT_EQ(found, nullptr) << i;
      } else {
        ASSERT_NE(found, nullptr) << i;
        ASSERT_EQ(found->value, i);
      }
    }
    EXPECT_EQ(table.Remove(u'\xFFFE'), nullptr);
  }
}

TEST(ChildTableTest, HoldsEverySixteenBitCode) {
  ChildTable<TestNode> table;
  for (int code = 0; code < 65536; ++code) {
    table.Add(static_cast<char16_t>(code), std::make_unique<TestNode>(code));
  }
  // This is also the capacity limit, so the table is exactly full.
  ASSERT_EQ(table.Size(), 65536u);
  for (int code = 0; code < 65536; code += 97) {
    ASSERT_EQ(table.Find(static_cast<char16_t>(code))->value, code);
  }
}

TEST(ChildTableTest, VersionChangesWithEveryChangeOfTheChildren) {
  ChildTable<TestNode> table;
  std::uint32_t version = table.Version();
  // Each call moves the baseline, so it reports only changes since the previous call.
  auto changed = [&] {
    const bool different = table.Version() != version;
    version = table.Version();
    return different;
  };
  table.Add(u'a', std::make_unique<TestNode>(1));
  EXPECT_TRUE(changed());
  for (int i = 0; i < 30; ++i) {
    table.Add(static_cast<char16_t>(u'b' + i), std::make_unique<TestNode>(i));
    EXPECT_TRUE(changed()) << "growth keeps the count going";
  }
  table.Find(u'a');
  EXPECT_FALSE(changed());
  EXPECT_EQ(table.Remove(u'z' + 100), nullptr);
  EXPECT_FALSE(changed()) << "removing nothing changes nothing";
  table.Remove(u'a');
  EXPECT_TRUE(changed());
  std::vector<TestNode*> released;
  table.ReleaseAll(released);
  EXPECT_TRUE(changed());
  EXPECT_EQ(released.size(), 30u);
  EXPECT_TRUE(table.Empty());
  // ReleaseAll hands over raw pointers, so the nodes are freed by hand.
  for (TestNode* node : released) delete node;
}

}  // namespace
}  // namespace Client::Utility::Trie::internal
