// ColorParser: reads colours (Engine::Rgba) as presets, hexadecimal or
// components.
//
//   "red", "RED"           a preset: every named colour of the engine's colour
//                          type (its public static read-only fields), matched
//                          after lower-casing the text
//   "0xFF000080"           0x and 6 or 8 hexadecimal digits, RRGGBB[AA] in
//                          bytes; alpha 1 when omitted  -> (1, 0, 0, 128/255)
//   "1,0.5,0"              R,G,B or R,G,B,A, each in [0, 1], read with the
//                          device's current number format  -> (1, 0.5, 0, 1)
//
// Only a lower-case "0x" starts the hexadecimal form; "0XFF0000" is read as
// components and fails. Failures throw ParserInputException: the reason
// ("Hex colors must contain either 6 or 8 hex digits.", "Cannot parse '2' as
// part of a Color, it must be numerical and in the valid range [0,1].", ...)
// followed by the list of accepted formats, with the reason's
// FormatException as inner exception. Results are cached by input text.
//
// Thread-safety: one thread at a time, like every parser.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "clientcore/parser/core/basic_cached_ut_parser.h"
#include "clientcore/platform/engine_types/engine_values.h"

namespace UnitTest::Parsers {

class ColorParser final : public BasicCachedUTParser<Engine::Rgba> {
 public:
  // Reads the presets from the colour type.
  ColorParser();

 protected:
  Engine::Rgba Parse(std::string_view value) override;

 private:
  // Preset name (exact, case-sensitive) to colour.
  std::unordered_map<std::string, Engine::Rgba> _colorLookup;
};

}  // namespace UnitTest::Parsers
