/*
 * Reads a colour by trying the text as a preset name first, then as hexadecimal when it starts
 * with "0x", and otherwise as comma-separated components. The preset table is filled by the
 * constructor from the colour type's own static fields, and Parse only looks things up in it. The
 * helpers for the two numeric forms signal bad text with Platform::FormatException, which Parse
 * turns into the ParserInputException that callers see.
 */
#include "clientcore/parser/parsers/color_parser.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/parser/parsers/internal/plain_split.h"
#include "clientcore/platform/engine_types/engine_types.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/numbers.h"
#include "clientcore/platform/text.h"
#include "clientcore/platform/types/type_of.h"

namespace UnitTest::Parsers {

namespace Types = Platform::Types;

namespace {

// Starts with a line break because Parse appends it directly to the reason.
constexpr std::string_view kAcceptedFormats =
    "\nThe format must be either of:\n   - R,G,B\n   - R,G,B,A\n   - 0xRRGGBB\n   - "
    "0xRRGGBBAA\n   - A preset color such as 'red'";

// Tells ReadHexColor whether byte positions equal character positions, so that it can skip the
// UTF-16 conversion.
bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

constexpr bool IsNumberSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Answers 0 to 15, or -1 for any other character; callers must test for -1 before using the digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One or two hexadecimal digits with white space around them tolerated.
float ReadHexPiece(std::string_view piece) {
  std::size_t begin = 0;
  std::size_t end = piece.size();
  while (begin < end && IsNumberSpace(piece[begin])) ++begin;
  while (end > begin && IsNumberSpace(piece[end - 1])) --end;
  // Without this check a blank piece would skip the loop below and be read as 0.
  if (begin == end)
    throw Platform::FormatException("Cannot parse '" + std::string(piece) +
                                    "' as part of a Color as it was invalid hex.");
  int value = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const int digit = HexDigit(piece[i]);
    if (digit < 0)
      throw Platform::FormatException("Cannot parse '" + std::string(piece) +
                                      "' as part of a Color as it was invalid hex.");
    // "80" gives 8, then 8 * 16 + 0 = 128. A piece holds at most two digits, so the value stays
    // within 255.
    value = value * 16 + digit;
  }
  return static_cast<float>(value) / 255.0f;
}

// "0x" and 6 or 8 digits. Lengths and piece positions count UTF-16 code units,
// so a text with non-ASCII characters is cut where a user would cut it.
Engine::Rgba ReadHexColor(std::string_view text) {
  std::vector<std::string> pieces;
  if (IsAscii(text)) {
    // The two characters of "0x" count here, hence 8 and 10 for 6 and 8 digits.
    if (text.size() != 8 && text.size() != 10)
      throw Platform::FormatException("Hex colors must contain either 6 or 8 hex digits.");
    for (std::size_t at = 2; at < text.size(); at += 2) pieces.emplace_back(text.substr(at, 2));
  } else {
    const std::u16string units = Platform::Text::ToUtf16(text);
    if (units.size() != 8 && units.size() != 10)
      throw Platform::FormatException("Hex colors must contain either 6 or 8 hex digits.");
    for (std::size_t at = 2; at < units.size(); at += 2)
      pieces.push_back(Platform::Text::ToUtf8(std::u16string_view(units).substr(at, 2)));
  }
  // Alpha keeps its 1 when there are only three pieces. The length check above allows at most
  // four, so the index stays inside the array.
  float channels[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < pieces.size(); ++i) channels[i] = ReadHexPiece(pieces[i]);
  return {channels[0], channels[1], channels[2], channels[3]};
}

// R,G,B[,A] split at every comma, empty pieces kept.
Engine::Rgba ReadComponentColor(std::string_view text) {
  std::string_view pieces[4];
  // Five or more pieces make PlainSplit answer 5 without writing past the four slots, so the test
  // below also catches longer lists.
  const std::size_t count = internal::PlainSplit(text, ',', pieces);
  if (count < 3 || count > 4)
    throw Platform::FormatException("Cannot parse '" + std::string(text) + "' as a Color.");

  // Fetched once, so that every channel of a text is read with the same format.
  const std::shared_ptr<const Platform::Numbers::NumberFormat> format =
      Platform::Numbers::CurrentNumberFormat();
  float channels[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < count; ++i) {
    // Stays -1 when the number cannot be read, so unreadable and out-of-range pieces end in the
    // same range check and message.
    float channel = -1;
    try {
      channel = Platform::Numbers::Parse<float>(pieces[i], *format);
    } catch (const Platform::Exception&) {
    }
    // Written so that NaN is rejected too: it lies in no range.
    if (!(channel >= 0 && channel <= 1))
      throw Platform::FormatException(
          "Cannot parse '" + std::string(pieces[i]) +
          "' as part of a Color, it must be numerical and in the valid range [0,1].");
    channels[i] = channel;
  }
  return {channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace

ColorParser::ColorParser() {
  const Types::TypeRef rgba = Types::TypeOf<Engine::Rgba>();
  for (const Types::FieldInfo& field :
       rgba.GetFields(Types::BindingFlags::Public | Types::BindingFlags::Static)) {
    // Only read-only fields holding a colour are presets; other public static fields are skipped.
    if (!field.IsInitOnly() || field.FieldType() != rgba) continue;
    // The name is stored unchanged while Parse looks up lower-cased text, so a preset is found
    // only if its field name is lower-case.
    _colorLookup.emplace(field.Name(), Types::Unbox<Engine::Rgba>(field.GetValue({})));
  }
}

Engine::Rgba ColorParser::Parse(std::string_view value) {
  if (auto preset = _colorLookup.find(Platform::Text::ToLowerInvariant(value));
      preset != _colorLookup.end())
    return preset->second;
  try {
    return value.starts_with("0x") ? ReadHexColor(value) : ReadComponentColor(value);
  } catch (const Platform::FormatException& failure) {
    // The current exception must be taken inside this handler; it becomes the inner exception and
    // keeps the bare reason without the format list.
    throw ParserInputException(failure.Message() + std::string(kAcceptedFormats),
                               std::current_exception());
  }
}

}  // namespace UnitTest::Parsers
