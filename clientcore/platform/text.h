// Text helpers on UTF-8 strings: white space, ordinal comparison and search,
// case rules and UTF-16 lengths.
//
// Text is UTF-8 in std::string / std::string_view; positions are byte
// offsets. Where a result depends on 16-bit code units (lengths, ordinal
// order), these helpers decode and answer in code units.
//
// Ill-formed input never fails: ToUtf16 turns each ill-formed UTF-8 sequence
// into one U+FFFD (a stray or invalid byte on its own, or a truncated or
// overlong sequence with its continuation bytes, so C0 80 gives one U+FFFD,
// not two), and ToUtf8
// turns each unpaired surrogate into U+FFFD. The comparison, search and case
// functions treat an ill-formed sequence as U+FFFD for matching, never match
// it against a valid character, and copy it unchanged into their results.
//
//   ToUtf16("h\xC3\xA9")        == u"h\u00e9"
//   ToUtf8(u"\xD800!")          == "\xEF\xBF\xBD!"
//   Trim("\u3000 a b\t\n")      == "a b"
//   CompareOrdinal("a", "b")    < 0
//   EqualsIgnoreCase("Straße", "STRASSE") == false   (one-to-one mappings only)
//   IndexOfIgnoreCase("Hello World", "WORLD") == 6
//   ToLowerAscii("ÀBC")         == "Àbc"
//
// Thread-safety: pure functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Platform::Text {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';
inline constexpr std::size_t npos = std::string_view::npos;

// --- Encoding -------------------------------------------------------------

std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

bool IsValidUtf8(std::string_view text) noexcept;

// The number of UTF-16 code units of `text` (ill-formed sequences count one).
std::size_t Utf16Length(std::string_view text) noexcept;

// Decodes the code point at byte `pos` and moves `pos` behind it; an
// ill-formed sequence yields U+FFFD. REQUIRES: pos < text.size().
char32_t DecodeNext(std::string_view text, std::size_t& pos) noexcept;

// Appends the UTF-8 form of `codePoint` (a surrogate or a value above
// U+10FFFF is written as U+FFFD).
void AppendUtf8(std::string& out, char32_t codePoint);

// --- White space ------------------------------------------------------------

// White space: U+0009-U+000D, U+0020, U+0085,
// U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
constexpr bool IsWhiteSpace(char32_t c) noexcept {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  if (c < 0x85) return false;
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// `text` without white space at both ends / at the start / at the end.
std::string_view Trim(std::string_view text) noexcept;
std::string_view TrimStart(std::string_view text) noexcept;
std::string_view TrimEnd(std::string_view text) noexcept;
std::u16string_view Trim(std::u16string_view text) noexcept;

// True when `text` is empty or holds only white space.
bool IsBlank(std::string_view text) noexcept;

// --- Ordinal comparison and search ------------------------------------------

// Orders by UTF-16 code units: equal to byte order except that characters above U+FFFF sort before
// U+E000-U+FFFF. Answers <0, 0 or >0.
int CompareOrdinal(std::string_view a, std::string_view b) noexcept;

// Byte offset of the first occurrence of `needle` at or after `start`, or
// npos. An empty needle is found at `start` (when start <= text.size()).
std::size_t IndexOf(std::string_view text, std::string_view needle, std::size_t start = 0) noexcept;
// Byte offset of the last occurrence of `needle`, or npos.
std::size_t LastIndexOf(std::string_view text, std::string_view needle) noexcept;

// --- Ordinal ignoring case ----------------------------------------------------
// Characters compare equal when their simple (one-to-one) upper-case mappings
// are equal, over all of Unicode. A non-ASCII character never matches an ASCII one (the Kelvin
// sign is not 'k', dotless i is not 'i'), so ASCII syntax stays ASCII.

bool EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept;
// Orders the upper-case mappings by UTF-16 code units; <0, 0 or >0.
int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b) noexcept;
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) noexcept;
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);
// Byte offset of the first match at or after `start` (which must be on a
// character boundary), or npos. The matched bytes can be longer or shorter
// than `needle` for the few letters whose case partner has another UTF-8
// length (for example U+023A and U+2C65).
std::size_t IndexOfIgnoreCase(std::string_view text, std::string_view needle,
                              std::size_t start = 0);

// --- Case mapping ---------------------------------------------------------------

constexpr char ToLowerAscii(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char ToUpperAscii(char c) noexcept {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
// Maps only A-Z / a-z; every other byte is copied.
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);

// Simple Unicode case mappings independent of any culture, one character at
// a time (no expansions such as German sharp s to "SS").
char32_t ToUpperInvariant(char32_t c) noexcept;
char32_t ToLowerInvariant(char32_t c) noexcept;
std::string ToUpperInvariant(std::string_view text);
std::string ToLowerInvariant(std::string_view text);

}  // namespace Platform::Text
