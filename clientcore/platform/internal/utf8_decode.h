// Tolerant UTF-8 decoding shared by the text and JSON units.
//
// An ill-formed sequence decodes to U+FFFD and is skipped as utfcpp's
// replace_invalid skips it: a stray continuation byte or invalid lead byte on
// its own, otherwise the lead byte with the continuation bytes behind it.
// Thread-safety: pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <utf8.h>

namespace Platform::internal {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point starting at `pos` and moves `pos` behind it; sets
// `valid` to false (and answers U+FFFD) for an ill-formed sequence.
// REQUIRES: pos < text.size().
inline char32_t DecodeUtf8(std::string_view text, std::size_t& pos, bool& valid) noexcept {
  const auto first = static_cast<unsigned char>(text[pos]);
  if (first < 0x80) {
    ++pos;
    valid = true;
    return first;
  }
  const char* begin = text.data() + pos;
  const char* it = begin;
  const char* end = text.data() + text.size();
  std::uint32_t codePoint = 0;
  const auto error = utf8::internal::validate_next(it, end, codePoint);
  if (error == utf8::internal::UTF8_OK) {
    pos += static_cast<std::size_t>(it - begin);
    valid = true;
    return static_cast<char32_t>(codePoint);
  }
  ++pos;
  if (error != utf8::internal::INVALID_LEAD) {
    while (pos < text.size() && utf8::internal::is_trail(text[pos])) ++pos;
  }
  valid = false;
  return kReplacementCharacter;
}

inline char32_t DecodeUtf8(std::string_view text, std::size_t& pos) noexcept {
  bool valid = true;
  return DecodeUtf8(text, pos, valid);
}

}  // namespace Platform::internal
