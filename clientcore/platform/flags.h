// Bit-set operators for enumerations of flags, written once.
//
//   enum class HideFlags : std::uint32_t { None = 0, HideInHierarchy = 1, ... };
//   CLIENTCORE_FLAGS(HideFlags)   // in the enumeration's own namespace
//
//   HideFlags f = HideFlags::HideInHierarchy | HideFlags::NotEditable;
//   HasFlag(f, HideFlags::NotEditable)   // true: every bit of the flag is set
//   HasAnyFlag(f, HideFlags::HideInInspector | HideFlags::NotEditable)   // true
//
// The macro opts the enumeration in and brings the operators into its
// namespace, so argument-dependent lookup finds them from anywhere.
// Thread-safety: constexpr functions.
#pragma once

#include <concepts>
#include <type_traits>

namespace Platform::FlagOperators {

template <class E>
concept FlagEnum = std::is_enum_v<E> && requires(E e) {
  { EnableFlagOperators(e) } -> std::same_as<bool>;
};

template <FlagEnum E>
constexpr std::underlying_type_t<E> Bits(E e) noexcept {
  return static_cast<std::underlying_type_t<E>>(e);
}

template <FlagEnum E>
constexpr E operator|(E a, E b) noexcept {
  return static_cast<E>(Bits(a) | Bits(b));
}
template <FlagEnum E>
constexpr E operator&(E a, E b) noexcept {
  return static_cast<E>(Bits(a) & Bits(b));
}
template <FlagEnum E>
constexpr E operator^(E a, E b) noexcept {
  return static_cast<E>(Bits(a) ^ Bits(b));
}
template <FlagEnum E>
constexpr E operator~(E a) noexcept {
  return static_cast<E>(~Bits(a));
}
template <FlagEnum E>
constexpr E& operator|=(E& a, E b) noexcept {
  return a = a | b;
}
template <FlagEnum E>
constexpr E& operator&=(E& a, E b) noexcept {
  return a = a & b;
}
// True when every bit of `flag` is set in `set`.
template <FlagEnum E>
constexpr bool HasFlag(E set, E flag) noexcept {
  return (Bits(set) & Bits(flag)) == Bits(flag);
}
// True when at least one bit of `flags` is set in `set`.
template <FlagEnum E>
constexpr bool HasAnyFlag(E set, E flags) noexcept {
  return (Bits(set) & Bits(flags)) != 0;
}

}  // namespace Platform::FlagOperators

#define CLIENTCORE_FLAGS(E)                              \
  constexpr bool EnableFlagOperators(E) { return true; } \
  using ::Platform::FlagOperators::operator|;            \
  using ::Platform::FlagOperators::operator&;            \
  using ::Platform::FlagOperators::operator^;            \
  using ::Platform::FlagOperators::operator~;            \
  using ::Platform::FlagOperators::operator|=;           \
  using ::Platform::FlagOperators::operator&=;           \
  using ::Platform::FlagOperators::HasFlag;              \
  using ::Platform::FlagOperators::HasAnyFlag
