/*
 * Checks the flag operators, partly at compile time, on a small enumeration in a namespace of its
 * own, so that the macro is exercised outside Platform.
 */
#include "clientcore/platform/flags.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Sample {

enum class Bits : std::uint8_t { None = 0, A = 1, B = 2, C = 4 };
CLIENTCORE_FLAGS(Bits);

}  // namespace Sample

namespace Platform {
namespace {

using Sample::Bits;

TEST(FlagsTest, OperatorsCombineAndMaskBits) {
  static_assert((Bits::A | Bits::C) == Bits(5));
  static_assert(((Bits::A | Bits::B) & Bits::B) == Bits::B);
  static_assert(((Bits::A | Bits::B) ^ Bits::A) == Bits::B);
  // The complement of A is 254 in eight bits; masked with 5 it leaves 4, which is C.
  static_assert((~Bits::A & (Bits::A | Bits::C)) == Bits::C);
  Bits set = Bits::None;
  set |= Bits::B;
  set |= Bits::C;
  EXPECT_EQ(set, Bits(6));
  set &= Bits::C;
  EXPECT_EQ(set, Bits::C);
}

TEST(FlagsTest, HasFlagNeedsEveryBitHasAnyFlagOne) {
  const Bits set = Bits::A | Bits::B;
  EXPECT_TRUE(HasFlag(set, Bits::A));
  EXPECT_TRUE(HasFlag(set, Bits::A | Bits::B));
  // set is 3 and the flags asked for are 5: they share bit 1, enough for HasAnyFlag but not for
  // HasFlag.
  EXPECT_FALSE(HasFlag(set, Bits::A | Bits::C));
  EXPECT_TRUE(HasAnyFlag(set, Bits::A | Bits::C));
  EXPECT_FALSE(HasAnyFlag(set, Bits::C));
  EXPECT_FALSE(HasAnyFlag(set, Bits::None));
}

}  // namespace
}  // namespace Platform
