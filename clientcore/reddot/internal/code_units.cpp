#include "clientcore/reddot/internal/code_units.h"

#include "clientcore/platform/text.h"

namespace Client::Utility::Trie::internal {

bool IsAscii(std::string_view text) {
  // An OR over all bytes instead of an early exit: the compiler vectorises it.
  unsigned char bits = 0;
  for (const char c : text) bits |= static_cast<unsigned char>(c);
  return bits < 0x80;
}

CodeUnits::CodeUnits(std::string_view utf8) : text_(utf8), ascii_(IsAscii(utf8)) {
  if (!ascii_) wide_ = Platform::Text::ToUtf16(utf8);
}

std::string Utf8FromUnits(std::u16string_view units) {
  bool ascii = true;
  for (const char16_t unit : units) ascii &= unit < 128;
  if (!ascii) return Platform::Text::ToUtf8(units);
  return std::string(units.begin(), units.end());
}

}  // namespace Client::Utility::Trie::internal
