// PrimitiveParser: reads the built-in number and character types with the
// culture-neutral number format.
//
// Accepts exactly int, float, decimal, double, bool, byte, sbyte, uint, short,
// ushort, long, ulong and char (in that order; bool text is read by the
// higher-ranked BoolParser in practice). The forms:
//
//   integers        [ws][sign]digits[ws]                     " -42 " -> -42
//   float, double   sign, digits, ',' group separators, '.', exponent
//                                                            "1,000.5" -> 1000.5
//   decimal         sign, digits, group separators, '.'; no exponent
//   char            exactly one character                    "a" -> 'a'
//
// A float text is rounded once, to the nearest float (never through double).
//
// Failures: a text of the wrong form throws ParserInputException "Cannot parse
// 'abc' to the type 'int'." with the FormatException as inner exception. A
// well-formed number outside the type's range throws the OverflowException
// itself ("Value was either too large or too small for an unsigned byte."),
// which the core wraps with this parser's name. Nothing is cached.
//
// Thread-safety: one thread at a time, like every parser.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "clientcore/parser/core/iut_parser.h"

namespace UnitTest::Parsers {

class PrimitiveParser final : public IUTParser {
 public:
  PrimitiveParser();

  std::int32_t Priority() const override { return -1000; }
  bool CanParse(Platform::Types::TypeRef type) override;
  Platform::Types::BoxedValue Parse(std::string_view value, Platform::Types::TypeRef type,
                                    const RecursiveParser& recursiveParser) override;

 private:
  using Reader = Platform::Types::BoxedValue (*)(std::string_view value);
  struct PrimitiveType {
    Platform::Types::TypeRef type;
    Reader read;
  };

  const PrimitiveType* Find(Platform::Types::TypeRef type) const;

  // The accepted types with their readers, in the order listed above; a
  // handful of entries, so a scan beats hashing.
  std::vector<PrimitiveType> _primitiveTypes;
};

}  // namespace UnitTest::Parsers
