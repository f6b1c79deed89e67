/*
 * Implements UTF-8 conversion, trimming, ordinal comparison, search and case mapping without
 * shared mutable state. Functions that need characters decode them one at a time from a byte
 * position that the decoder moves forward, with shortcuts where plain ASCII bytes settle the
 * answer. Case-insensitive work compares simple upper-case mappings, found by binary search in the
 * included tables. Searches that cannot stay on bytes first fold the text into an array of
 * characters and keep each one's byte offset, so that a match can be reported as a position in the
 * original text.
 */
#include "clientcore/platform/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <utf8.h>

#include "clientcore/platform/internal/utf8_decode.h"

namespace Platform::Text {

namespace {

// One row of a case table. Lookup needs the rows in ascending order of `from`.
struct CaseMapping {
  char32_t from;
  char32_t to;
};
#include "clientcore/platform/internal/case_tables.inc"

// Binary search over a sorted table. A character without a row maps to itself, so the tables need
// to list only characters that change.
template <std::size_t N>
char32_t Lookup(const CaseMapping (&table)[N], char32_t c) noexcept {
  const auto* it = std::lower_bound(std::begin(table), std::end(table), c,
                                    [](const CaseMapping& m, char32_t v) { return m.from < v; });
  return (it != std::end(table) && it->from == c) ? it->to : c;
}

bool IsAscii(unsigned char byte) noexcept { return byte < 0x80; }

// A key whose order is the UTF-16 code-unit order of the characters:
// supplementary characters (surrogate pairs) sort between U+D7FF and U+E000.
constexpr std::uint32_t Utf16OrderKey(char32_t c) noexcept {
  // The shift lifts U+E000-U+FFFF above the highest code point: U+E000 becomes 0x20E000, which is
  // greater than 0x10FFFF. Surrogates and lower values keep their place.
  return (c >= 0xE000 && c <= 0xFFFF) ? static_cast<std::uint32_t>(c) + 0x200000 : c;
}

// Takes 64 bits so that the difference of two unsigned 32-bit keys or of two sizes keeps its sign
// instead of wrapping.
int Sign(std::int64_t difference) noexcept {
  return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// One decoded character: its code point (U+FFFD when ill-formed), and for an
// ill-formed sequence its first byte, so it matches nothing valid.
struct Character {
  char32_t codePoint;
  bool valid;
  unsigned char rawByte;
};

// Decodes the character at `pos` and moves `pos` behind it. REQUIRES: pos < text.size(), since the
// first byte is read before decoding.
Character Next(std::string_view text, std::size_t& pos) noexcept {
  const auto first = static_cast<unsigned char>(text[pos]);
  bool valid = true;
  const char32_t c = internal::DecodeUtf8(text, pos, valid);
  return {c, valid, first};
}

bool SameIgnoringCase(const Character& a, const Character& b) noexcept {
  // An ill-formed sequence decodes to U+FFFD, just as a genuine U+FFFD in the text does; checking
  // validity first keeps the two apart.
  if (!a.valid || !b.valid) return !a.valid && !b.valid && a.rawByte == b.rawByte;
  return a.codePoint == b.codePoint ||
         ToUpperInvariant(a.codePoint) == ToUpperInvariant(b.codePoint);
}

// The folded characters of `text` and the byte offset of each (plus one at
// the end). Ill-formed bytes fold to values above U+10FFFF so that they only
// match the same ill-formed byte.
struct Folded {
  std::vector<char32_t> characters;
  std::vector<std::size_t> offsets;
};

// Folds from byte `start` on, but records offsets from the beginning of `text`. For "x\xC3\xA9"
// and start 0 the characters are 'X' and U+00C9 and the offsets 0, 1 and 3.
Folded Fold(std::string_view text, std::size_t start) {
  Folded folded;
  // Each character takes at least one byte, so the byte count is an upper bound and neither vector
  // grows again.
  folded.characters.reserve(text.size() - start);
  folded.offsets.reserve(text.size() - start + 1);
  for (std::size_t pos = start; pos < text.size();) {
    folded.offsets.push_back(pos);
    const Character c = Next(text, pos);
    folded.characters.push_back(c.valid ? ToUpperInvariant(c.codePoint) : 0x110000 + c.rawByte);
  }
  folded.offsets.push_back(text.size());
  return folded;
}

// Knuth-Morris-Pratt: linear in the worst case, so repetitive text cannot
// make a search quadratic. REQUIRES: !pattern.empty().
std::size_t FindLinear(const std::vector<char32_t>& text, const std::vector<char32_t>& pattern) {
  // border[i] is the length of the longest proper prefix of the pattern that also ends at i. For
  // "ABAB" the values are 0, 0, 1, 2.
  std::vector<std::size_t> border(pattern.size(), 0);
  for (std::size_t i = 1, k = 0; i < pattern.size(); ++i) {
    while (k > 0 && pattern[i] != pattern[k]) k = border[k - 1];
    if (pattern[i] == pattern[k]) ++k;
    border[i] = k;
  }
  // k counts the pattern characters matched up to text[i]. A mismatch shortens k through the
  // border table and i never steps back, which keeps the scan linear.
  for (std::size_t i = 0, k = 0; i < text.size(); ++i) {
    while (k > 0 && text[i] != pattern[k]) k = border[k - 1];
    if (text[i] == pattern[k]) ++k;
    // The result is an index into the folded characters, not a byte offset; the caller translates
    // it.
    if (k == pattern.size()) return i + 1 - k;
  }
  return npos;
}

// Longest needle, in bytes, that goes to the byte-wise search; it caps the work per text position.
// Longer needles take the folding path with its linear search.
constexpr std::size_t kShortNeedle = 64;

bool IsAsciiOnly(std::string_view text) noexcept {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return IsAscii(static_cast<unsigned char>(c)); });
}

// An ASCII needle can only match ASCII bytes, since no non-ASCII character
// folds to ASCII; so a byte-wise search with ASCII folding is exact.
// Short needles only: the cost is O(text * needle) in the worst case.
std::size_t FindAsciiIgnoreCase(std::string_view text, std::string_view needle,
                                std::size_t start) noexcept {
  // Without this check the unsigned subtraction below would wrap and the loop would read past the
  // end. The needle must not be empty, because needle[0] is read next.
  if (text.size() < needle.size()) return npos;
  const char first = ToLowerAscii(needle[0]);
  const std::size_t last = text.size() - needle.size();
  for (std::size_t i = start; i <= last; ++i) {
    if (ToLowerAscii(text[i]) != first) continue;
    std::size_t k = 1;
    while (k < needle.size() && ToLowerAscii(text[i + k]) == ToLowerAscii(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return npos;
}

// Rebuilds the text with `map` applied to each valid character. The result can differ in byte
// length from the input, so the reservation is only an estimate.
std::string MapEach(std::string_view text, char32_t (*map)(char32_t) noexcept) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t begin = pos;
    const Character c = Next(text, pos);
    if (!c.valid) {
      // Copies the original bytes of an ill-formed sequence; encoding the decoded U+FFFD would
      // change them.
      out.append(text, begin, pos - begin);
    } else if (c.codePoint < 0x80) {
      out += static_cast<char>(map(c.codePoint));
    } else {
      AppendUtf8(out, map(c.codePoint));
    }
  }
  return out;
}

}  // namespace

// --- Encoding -----------------------------------------------------------------

std::u16string ToUtf16(std::string_view utf8) {
  std::u16string out;
  // One to three UTF-8 bytes give one unit and four bytes give two, so the byte count is enough
  // room.
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[pos]);
    if (IsAscii(byte)) {
      out += static_cast<char16_t>(byte);
      ++pos;
      continue;
    }
    const char32_t c = internal::DecodeUtf8(utf8, pos);
    if (c >= 0x10000) {
      // Splits the 20 bits above 0x10000 into two halves. U+1F600 leaves 0xF600, whose upper ten
      // bits are 0x3D and lower ten 0x200, giving D83D DE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
               utf16[i + 1] <= 0xDFFF) {
      AppendUtf8(
          out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      // The low surrogate was consumed together with the high one; without this step it would be
      // written again as a lone surrogate.
      ++i;
    } else {
      AppendUtf8(out, unit);  // a lone surrogate becomes U+FFFD there
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view text) noexcept {
  // Console text is mostly ASCII: skip it eight bytes at a time, and check
  // character by character only from the first word holding a byte >= 0x80.
  std::size_t ascii = 0;
  for (std::uint64_t word; ascii + sizeof word <= text.size(); ascii += sizeof word) {
    // memcpy reads the word without demanding alignment. The mask tests the top bit of all eight
    // bytes, so byte order does not matter.
    std::memcpy(&word, text.data() + ascii, sizeof word);
    if ((word & 0x8080808080808080ull) != 0) break;
  }
  // The skipped bytes are all ASCII, hence whole characters, so the checker starts on a character
  // boundary.
  return utf8::is_valid(text.begin() + static_cast<std::ptrdiff_t>(ascii), text.end());
}

std::size_t Utf16Length(std::string_view text) noexcept {
  std::size_t length = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    length += internal::DecodeUtf8(text, pos) >= 0x10000 ? 2 : 1;
  }
  return length;
}

char32_t DecodeNext(std::string_view text, std::size_t& pos) noexcept {
  return internal::DecodeUtf8(text, pos);
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  // The unchecked append does not validate its argument, so surrogates and out-of-range values
  // must be replaced before it runs.
  if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
    codePoint = kReplacementCharacter;
  utf8::unchecked::append(static_cast<std::uint32_t>(codePoint), std::back_inserter(out));
}

// --- White space ------------------------------------------------------------------

// Every white-space character starts with a byte at or below ' ' or at or
// above 0x80, so a printable ASCII byte at an end settles that end at once.
static bool IsPlainAsciiByte(char c) noexcept {
  const auto byte = static_cast<unsigned char>(c);
  return byte > ' ' && byte < 0x80;
}

std::string_view TrimStart(std::string_view text) noexcept {
  if (!text.empty() && IsPlainAsciiByte(text.front())) return text;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Decodes on a copy, so `pos` stays in front of the first character that is not white space.
    // Ill-formed bytes decode to U+FFFD and end the trimming.
    std::size_t next = pos;
    if (!IsWhiteSpace(internal::DecodeUtf8(text, next))) break;
    pos = next;
  }
  return text.substr(pos);
}

std::string_view TrimEnd(std::string_view text) noexcept {
  if (!text.empty() && IsPlainAsciiByte(text.back())) return text;
  std::size_t end = text.size();
  while (end > 0) {
    // Step back to the start of the last character (at most 3 continuation bytes).
    std::size_t begin = end - 1;
    while (begin > 0 && end - begin < 4 && utf8::internal::is_trail(text[begin])) --begin;
    std::size_t next = begin;
    const char32_t c = internal::DecodeUtf8(text, next);
    // The decoded character must end exactly at `end`. In " \x80" the step back reaches the space,
    // which decodes to one byte and leaves the stray byte over, so nothing is trimmed.
    if (next != end || !IsWhiteSpace(c)) break;
    end = begin;
  }
  return text.substr(0, end);
}

std::string_view Trim(std::string_view text) noexcept { return TrimEnd(TrimStart(text)); }

// Works unit by unit, since every white-space character fits one UTF-16 unit and no surrogate
// counts as white space.
std::u16string_view Trim(std::u16string_view text) noexcept {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsWhiteSpace(text[begin])) ++begin;
  while (end > begin && IsWhiteSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool IsBlank(std::string_view text) noexcept { return TrimStart(text).empty(); }

// --- Ordinal comparison and search --------------------------------------------------

int CompareOrdinal(std::string_view a, std::string_view b) noexcept {
  const std::size_t common = std::min(a.size(), b.size());
  // Finds the first differing byte; only the character around it is decoded, so a long common
  // prefix costs just a byte comparison.
  std::size_t i = static_cast<std::size_t>(
      std::mismatch(a.begin(), a.begin() + common, b.begin()).first - a.begin());
  if (i == common)
    return Sign(static_cast<std::int64_t>(a.size()) - static_cast<std::int64_t>(b.size()));
  // Both characters start at the same boundary: the bytes before i are equal.
  while (i > 0 && utf8::internal::is_trail(a[i])) --i;
  std::size_t posA = i;
  std::size_t posB = i;
  bool validA = true;
  bool validB = true;
  const char32_t ca = internal::DecodeUtf8(a, posA, validA);
  const char32_t cb = internal::DecodeUtf8(b, posB, validB);
  // U+E000 starts with byte EE and U+10000 with F0, yet U+10000 must sort first because its first
  // UTF-16 unit is D800. The keys give that order where plain byte order would not.
  if (validA && validB && ca != cb) {
    return Sign(static_cast<std::int64_t>(Utf16OrderKey(ca)) -
                static_cast<std::int64_t>(Utf16OrderKey(cb)));
  }
  // The strings differ at byte i, so compare cannot give 0 here.
  return a.compare(b) < 0 ? -1 : 1;  // ill-formed bytes: order by bytes
}

std::size_t IndexOf(std::string_view text, std::string_view needle, std::size_t start) noexcept {
  // Keeps text.size() - start from wrapping. start == text.size() is allowed, and an empty needle
  // is found there.
  if (start > text.size()) return npos;
  if (needle.empty()) return start;
  // memmem is linear in the worst case (two-way matching), unlike a naive
  // scan over repetitive text.
  const void* found =
      memmem(text.data() + start, text.size() - start, needle.data(), needle.size());
  return found == nullptr ? npos
                          : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
}

std::size_t LastIndexOf(std::string_view text, std::string_view needle) noexcept {
  // A byte search is enough: a well-formed needle begins with a lead byte, so it cannot match in
  // the middle of a character. An empty needle gives text.size().
  return text.rfind(needle);
}

// --- Ordinal ignoring case ----------------------------------------------------------

bool EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept {
  std::size_t posA = 0;
  std::size_t posB = 0;
  while (posA < a.size() && posB < b.size()) {
    const auto byteA = static_cast<unsigned char>(a[posA]);
    const auto byteB = static_cast<unsigned char>(b[posB]);
    // Pairs of ASCII bytes are settled without decoding; a pair with a non-ASCII byte on either
    // side goes through Next.
    if (IsAscii(byteA) && IsAscii(byteB)) {
      if (ToUpperAscii(static_cast<char>(byteA)) != ToUpperAscii(static_cast<char>(byteB)))
        return false;
      ++posA;
      ++posB;
      continue;
    }
    if (!SameIgnoringCase(Next(a, posA), Next(b, posB))) return false;
  }
  // Sizes are compared only as "both used up", because case partners can differ in byte length:
  // U+023A takes two bytes and U+2C65 three.
  return posA == a.size() && posB == b.size();
}

int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b) noexcept {
  std::size_t posA = 0;
  std::size_t posB = 0;
  while (posA < a.size() && posB < b.size()) {
    const std::size_t beginA = posA;
    const std::size_t beginB = posB;
    const Character ca = Next(a, posA);
    const Character cb = Next(b, posB);
    if (SameIgnoringCase(ca, cb)) continue;
    // Compares bytes from the current characters on, so that a mere case difference earlier in the
    // strings cannot decide the order.
    if (!ca.valid || !cb.valid) return a.substr(beginA).compare(b.substr(beginB)) < 0 ? -1 : 1;
    return Sign(static_cast<std::int64_t>(Utf16OrderKey(ToUpperInvariant(ca.codePoint))) -
                static_cast<std::int64_t>(Utf16OrderKey(ToUpperInvariant(cb.codePoint))));
  }
  // At least one string is used up here, so this gives 1 when only `a` has text left, -1 when only
  // `b` has, and 0 when neither has.
  return (posA < a.size()) - (posB < b.size());
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) noexcept {
  std::size_t posText = 0;
  std::size_t posPrefix = 0;
  while (posPrefix < prefix.size()) {
    // The text ran out while prefix characters remain. An empty prefix never enters the loop and
    // matches.
    if (posText >= text.size()) return false;
    if (!SameIgnoringCase(Next(text, posText), Next(prefix, posPrefix))) return false;
  }
  return true;
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  // Both strings are decoded forward from the start, which fixes the character boundaries, and are
  // then compared from the back.
  const Folded folded = Fold(text, 0);
  const Folded wanted = Fold(suffix, 0);
  // The size check must come first: std::equal gets no end for the second range and would run past
  // a shorter text.
  return wanted.characters.size() <= folded.characters.size() &&
         std::equal(wanted.characters.rbegin(), wanted.characters.rend(),
                    folded.characters.rbegin());
}

std::size_t IndexOfIgnoreCase(std::string_view text, std::string_view needle, std::size_t start) {
  if (start > text.size()) return npos;
  if (needle.empty()) return start;
  if (IsAsciiOnly(needle) && needle.size() <= kShortNeedle)
    return FindAsciiIgnoreCase(text, needle, start);
  // Reached for needles that are long or hold non-ASCII bytes. Folding starts at `start`, so a
  // `start` inside a character would decode its remaining bytes as ill-formed.
  const Folded folded = Fold(text, start);
  const Folded wanted = Fold(needle, 0);
  const std::size_t found = FindLinear(folded.characters, wanted.characters);
  // Searching "x\xC3\xA9" for "\xC3\x89" finds character 1, whose recorded offset is byte 1.
  return found == npos ? npos : folded.offsets[found];
}

// --- Case mapping -------------------------------------------------------------------

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  // The char argument selects the single-character overload from the header, so this is no
  // recursion.
  for (char& c : out) c = ToLowerAscii(c);
  return out;
}

std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToUpperAscii(c);
  return out;
}

char32_t ToUpperInvariant(char32_t c) noexcept {
  // ASCII needs no table search, and the range check is what makes the narrowing to char lossless.
  if (c < 0x80) return static_cast<char32_t>(ToUpperAscii(static_cast<char>(c)));
  return Lookup(kUpperMappings, c);
}

char32_t ToLowerInvariant(char32_t c) noexcept {
  if (c < 0x80) return static_cast<char32_t>(ToLowerAscii(static_cast<char>(c)));
  return Lookup(kLowerMappings, c);
}

// MapEach's parameter type selects the char32_t overload from the functions sharing this name.
std::string ToUpperInvariant(std::string_view text) { return MapEach(text, &ToUpperInvariant); }
std::string ToLowerInvariant(std::string_view text) { return MapEach(text, &ToLowerInvariant); }

}  // namespace Platform::Text
