// Views of a trie key as a sequence of 16-bit codes, one per trie level.
//
// CodeUnits: the UTF-16 code units of a UTF-8 text. Pure ASCII text (the usual
// red-dot key) is walked byte by byte without converting; other text is
// converted once. AnalysedUnits: the same units as the analysed path gives
// them (every unit above 127 becomes 63, '?'). PathUnits: the values of a key
// path as codes. All three offer size() and operator[], so walks are written
// once for every key form.
// Thread-safety: plain values; a view must not outlive the text it views.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "clientcore/reddot/key_path.h"

namespace Client::Utility::Trie::internal {

bool IsAscii(std::string_view text);

class CodeUnits {
 public:
  explicit CodeUnits(std::string_view utf8);

  std::size_t size() const { return ascii_ ? text_.size() : wide_.size(); }
  bool empty() const { return size() == 0; }
  char16_t operator[](std::size_t i) const {
    return ascii_ ? static_cast<char16_t>(static_cast<unsigned char>(text_[i])) : wide_[i];
  }

 private:
  std::string_view text_;
  std::u16string wide_;  // the converted units; used only when the text is not ASCII
  bool ascii_;
};

class AnalysedUnits {
 public:
  explicit AnalysedUnits(const CodeUnits& units) : units_(units) {}
  std::size_t size() const { return units_.size(); }
  bool empty() const { return units_.empty(); }
  char16_t operator[](std::size_t i) const {
    const char16_t unit = units_[i];
    return unit < 128 ? unit : u'?';
  }

 private:
  const CodeUnits& units_;
};

class PathUnits {
 public:
  explicit PathUnits(KeyPathView path) : path_(path) {}
  std::size_t size() const { return path_.size(); }
  bool empty() const { return path_.empty(); }
  char16_t operator[](std::size_t i) const {
    return static_cast<char16_t>(static_cast<std::uint16_t>(path_[i]));
  }

 private:
  KeyPathView path_;
};

// "[109, 97]": the codes as the signed values of a key path, for messages.
template <class Units>
std::string DescribePath(const Units& units) {
  std::string text = "[";
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(static_cast<std::int16_t>(units[i]));
  }
  text += ']';
  return text;
}

// A code as one character of an ASCII text: the low 8 bits, '?' above 127.
inline char AsciiChar(char16_t code) {
  const auto byte = static_cast<unsigned char>(code & 0xFF);
  return byte < 128 ? static_cast<char>(byte) : '?';
}

// The UTF-8 text of UTF-16 code units given root-first.
std::string Utf8FromUnits(std::u16string_view units);

}  // namespace Client::Utility::Trie::internal
