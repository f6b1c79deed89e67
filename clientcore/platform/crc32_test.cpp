/*
 * Compares Crc32 with fixed check values and with a bit-by-bit computation, then checks that a CRC
 * carried from one piece to the next equals that of the whole. Inputs under 64 bytes go straight
 * to zlib while longer ones may take the folding paths, so the lengths decide which code is
 * exercised. The sample data comes from fixed arithmetic, so a failure repeats on every run.
 */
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
  // Cuts 0 and 10 are included on purpose: one piece is then empty and must leave the running CRC
  // unchanged.
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::span<const std::uint8_t> all(bytes);
    EXPECT_EQ(Crc32(all.subspan(cut), Crc32(all.first(cut))), whole);
  }
}

// The definition, one bit at a time: the reference for the fast paths.
std::uint32_t BitwiseCrc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  // Undoes the inversion made on return, so a finished CRC can be passed back in to continue. A
  // start value of 0 becomes the register 0xFFFFFFFF.
  crc = ~crc;
  for (std::uint8_t byte : bytes) {
    crc ^= byte;
    // The mask 0u - (crc & 1u) is all ones when the low bit is set and 0 otherwise, so the
    // polynomial is mixed in only when a 1 is shifted out: 1 becomes 0xEDB88320, 2 becomes 1.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Lengths around every block size of the folding paths (64-byte steps, and
// 128-byte steps where the processor has VPCLMULQDQ), at every alignment,
// continuing from a non-zero CRC.
TEST(Crc32Test, AgreesWithTheDefinitionAtEveryLengthAndAlignment) {
  // Large enough for the longest piece at the last offset: 15 + 65537 = 65552 bytes.
  std::vector<std::uint8_t> bytes(70000);
  std::uint32_t seed = 12345;
  for (std::uint8_t& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    // Takes higher bits because the low bits of such a generator repeat after short periods.
    byte = static_cast<std::uint8_t>(seed >> 16);
  }
  const std::span<const std::uint8_t> all(bytes);
  for (std::size_t offset = 0; offset < 16; ++offset) {
    for (std::size_t size :
         {std::size_t{0},   std::size_t{15},   std::size_t{16},   std::size_t{63},
          std::size_t{64},  std::size_t{65},   std::size_t{79},   std::size_t{80},
          std::size_t{127}, std::size_t{128},  std::size_t{129},  std::size_t{255},
          std::size_t{256}, std::size_t{271},  std::size_t{383},  std::size_t{384},
          std::size_t{400}, std::size_t{1000}, std::size_t{4096}, std::size_t{65537}}) {
      SCOPED_TRACE(testing::Message() << "offset " << offset << ", size " << size);
      const auto piece = all.subspan(offset, size);
      EXPECT_EQ(Crc32(piece), BitwiseCrc32(piece, 0));
      EXPECT_EQ(Crc32(piece, 0x9ABCDEF0u), BitwiseCrc32(piece, 0x9ABCDEF0u));
    }
  }
}

TEST(Crc32Test, LongBuffersContinueAcrossAnyCut) {
  std::vector<std::uint8_t> bytes(5000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  const std::span<const std::uint8_t> all(bytes);
  const std::uint32_t whole = BitwiseCrc32(all, 0);
  // The cuts mix short and long pieces: 17 gives a first piece below the folding minimum, 64 one
  // exactly at it, and 4999 leaves a single byte to continue with.
  for (std::size_t cut : {1, 17, 64, 100, 2048, 4999}) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(Crc32(all.subspan(cut), Crc32(all.first(cut))), whole);
  }
}

}  // namespace
}  // namespace Platform
