#include "clientcore/platform/crc32.h"

#include <gtest/gtest.h>

#include <vector>

namespace Platform {
namespace {

TEST(Crc32Test, KnownCheckValues) {
  struct Case {
    std::string_view text;
    std::uint32_t crc;
  } cases[] = {
      {"", 0},
      {"a", 0xE8B7BE43},
      {"123456789", 0xCBF43926},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Crc32(c.text), c.crc);
  }
}

TEST(Crc32Test, ContinuingOverPiecesEqualsTheWhole) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const std::uint32_t whole = Crc32(bytes);
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::span<const std::uint8_t> all(bytes);
    EXPECT_EQ(Crc32(all.subspan(cut), Crc32(all.first(cut))), whole);
  }
}

}  // namespace
}  // namespace Platform
