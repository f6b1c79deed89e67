#include "clientcore/parser/core/internal/text_key_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

using UnitTest::internal::HashText;

// Every length of the short path (and one past it) with each byte position
// changed in turn: a byte the hash failed to read would show up as two texts
// with one hash.
TEST(TextKeyHashTest, EveryByteOfAShortTextCounts) {
  for (std::size_t size = 1; size <= 17; ++size) {
    SCOPED_TRACE(size);
    const std::string base(size, 'a');
    std::unordered_set<std::size_t> hashes{HashText(base)};
    for (std::size_t at = 0; at < size; ++at) {
      std::string changed = base;
      changed[at] = 'b';
      EXPECT_TRUE(hashes.insert(HashText(changed)).second) << "byte " << at << " is not read";
    }
  }
}

TEST(TextKeyHashTest, LengthCountsAndEqualTextsHashAlike) {
  // Texts that differ only by trailing NUL bytes, read as the same words
  // without the length.
  std::unordered_set<std::size_t> hashes;
  for (std::size_t size = 0; size <= 16; ++size)
    EXPECT_TRUE(hashes.insert(HashText(std::string(size, '\0'))).second) << size;
  const std::string stored = "-12.25";
  EXPECT_EQ(HashText(stored), HashText(std::string_view("x-12.25y").substr(1, 6)));
}

TEST(TextKeyHashTest, ConsoleNumbersDoNotCollide) {
  std::unordered_map<std::size_t, std::string> seen;
  for (int i = 0; i < 20000; ++i) {
    for (const std::string& text :
         {std::to_string(i), std::to_string(i) + ".5", "-" + std::to_string(i % 13) + ".25"}) {
      const auto [it, inserted] = seen.emplace(HashText(text), text);
      EXPECT_TRUE(inserted || it->second == text) << text << " and " << it->second;
    }
  }
}

}  // namespace
