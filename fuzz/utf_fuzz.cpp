// Fuzzes the UTF-8 / UTF-16 conversions of the platform's text helpers.
//
// The input is read as UTF-8 and, pairwise, as UTF-16 code units. Checks: an
// independent strict validator agrees with IsValidUtf8; valid text decodes to
// what a plain decoder gives and survives the round trip; Utf16Length and the
// DecodeNext walk agree with ToUtf16 on any bytes; ToUtf8 always writes valid
// UTF-8, and from valid UTF-16 it round-trips (unpaired surrogates become
// U+FFFD); CompareOrdinal orders valid texts as their UTF-16 code units.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "clientcore/platform/text.h"
#include "fuzz/fuzz_support.h"

namespace {

namespace Text = Platform::Text;

// Strict UTF-8 (RFC 3629): the code points a valid text holds, or none.
std::optional<std::u32string> DecodeStrict(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (lead < 0x80) {
      length = 1, c = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, c = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, c = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, c = lead & 0x07, min = 0x10000;
    } else {
      return std::nullopt;
    }
    if (text.size() - i < length) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto trail = static_cast<unsigned char>(text[i + k]);
      if ((trail & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (trail & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out += c;
    i += length;
  }
  return out;
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
}

// The units with every unpaired surrogate replaced by U+FFFD.
std::u16string ReplaceUnpaired(std::u16string_view units) {
  std::u16string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      out += u;
      out += units[++i];
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      out += u'\uFFFD';
    } else {
      out += u;
    }
  }
  return out;
}

int Sign(int value) { return (value > 0) - (value < 0); }

void CheckUtf8(std::string_view text) {
  const std::u16string units = Text::ToUtf16(text);
  FUZZ_CHECK(Text::Utf16Length(text) == units.size());

  std::u16string walked;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t before = pos;
    AppendUtf16(walked, Text::DecodeNext(text, pos));
    FUZZ_CHECK(pos > before && pos <= text.size());
  }
  FUZZ_CHECK(walked == units);

  const std::optional<std::u32string> strict = DecodeStrict(text);
  FUZZ_CHECK(Text::IsValidUtf8(text) == strict.has_value());
  if (strict) {
    std::u16string expected;
    for (char32_t c : *strict) AppendUtf16(expected, c);
    FUZZ_CHECK(units == expected);
    FUZZ_CHECK(Text::ToUtf8(units) == text);
  } else {
    FUZZ_CHECK(units.find(u'\uFFFD') != std::u16string::npos);
  }
  FUZZ_CHECK(Text::IsValidUtf8(Text::ToUtf8(units)));
}

void CheckUtf16(std::string_view bytes) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                   (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  const std::string utf8 = Text::ToUtf8(units);
  FUZZ_CHECK(Text::IsValidUtf8(utf8));
  FUZZ_CHECK(Text::ToUtf16(utf8) == ReplaceUnpaired(units));
}

void CheckOrdinal(std::string_view a, std::string_view b) {
  if (!Text::IsValidUtf8(a) || !Text::IsValidUtf8(b)) return;
  const std::u16string ua = Text::ToUtf16(a);
  const std::u16string ub = Text::ToUtf16(b);
  FUZZ_CHECK(Sign(Text::CompareOrdinal(a, b)) == Sign(ua.compare(ub)));
  FUZZ_CHECK(Sign(Text::CompareOrdinal(b, a)) == -Sign(ua.compare(ub)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = Fuzz::AsText(data, size);
  CheckUtf8(input);
  CheckUtf16(input);
  CheckOrdinal(input.substr(0, size / 2), input.substr(size / 2));
  return 0;
}
