/*
 * Splits the text at commas, checks the number of pieces and converts them to 32-bit integers,
 * leaving an absent z at 0. Number errors from the platform become input failures that quote the
 * offending piece.
 */
#include "clientcore/parser/parsers/vector3_int_parser.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/parser/parsers/internal/plain_split.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/numbers.h"

namespace UnitTest::Parsers {

namespace {

std::int32_t ReadComponent(std::string_view piece, const Platform::Numbers::NumberFormat& format) {
  try {
    return Platform::Numbers::Parse<std::int32_t>(piece, format);
  } catch (const Platform::Exception&) {
    // Malformed and out-of-range numbers both end here, so "1.5" and "2147483648" get the same
    // wording.
    throw ParserInputException("Cannot parse '" + std::string(piece) + "' as it must be integral.");
  }
}

}  // namespace

Engine::Vec3i Vector3IntParser::Parse(std::string_view value) {
  std::string_view pieces[3];
  const std::size_t count = internal::PlainSplit(value, ',', pieces);
  // This check must precede the loop below, which uses count to index arrays of three.
  if (count < 2 || count > 3)
    throw ParserInputException("Cannot parse '" + std::string(value) +
                               "' as an int vector, the format must be either x,y or x,y,z");

  // Fetched once, so the components share one format, and the shared_ptr keeps it alive while they
  // are read.
  const std::shared_ptr<const Platform::Numbers::NumberFormat> format =
      Platform::Numbers::CurrentNumberFormat();
  std::int32_t components[3] = {0, 0, 0};
  for (std::size_t i = 0; i < count; ++i) components[i] = ReadComponent(pieces[i], *format);
  return {components[0], components[1], components[2]};
}

}  // namespace UnitTest::Parsers
