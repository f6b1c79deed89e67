// CharSet: a set of byte values as 256 bits, for the grammar pre-check: which
// operator characters a text holds, in one pass over it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace UnitTest::internal {

class CharSet {
 public:
  constexpr CharSet() = default;
  explicit constexpr CharSet(std::string_view chars) {
    for (char c : chars) Add(c);
  }

  constexpr void Add(char c) { bits_[Word(c)] |= Bit(c); }
  constexpr bool Contains(char c) const { return (bits_[Word(c)] & Bit(c)) != 0; }
  constexpr bool Empty() const { return (bits_[0] | bits_[1] | bits_[2] | bits_[3]) == 0; }
  constexpr bool Intersects(const CharSet& other) const {
    return ((bits_[0] & other.bits_[0]) | (bits_[1] & other.bits_[1]) |
            (bits_[2] & other.bits_[2]) | (bits_[3] & other.bits_[3])) != 0;
  }
  constexpr CharSet& operator|=(const CharSet& other) {
    for (int i = 0; i < 4; ++i) bits_[i] |= other.bits_[i];
    return *this;
  }
  // The members of this set that occur in `text`.
  constexpr CharSet FoundIn(std::string_view text) const {
    CharSet found;
    for (char c : text)
      if (Contains(c)) found.Add(c);
    return found;
  }

 private:
  static constexpr int Word(char c) { return static_cast<unsigned char>(c) >> 6; }
  static constexpr std::uint64_t Bit(char c) {
    return std::uint64_t{1} << (static_cast<unsigned char>(c) & 63);
  }
  std::array<std::uint64_t, 4> bits_{};
};

}  // namespace UnitTest::internal
