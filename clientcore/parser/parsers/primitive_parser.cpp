/*
 * Reads the built-in number, bool and character types through a table that pairs each type with a
 * reader function. CanParse and Parse share one lookup over that table, so a type is accepted
 * exactly when a reader exists for it. Parse turns a format failure into a ParserInputException
 * and lets other exceptions leave unchanged.
 */
#include "clientcore/parser/parsers/primitive_parser.h"

#include <exception>
#include <string>
#include <type_traits>

#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/parser/utilities/reflection_extensions.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/numbers.h"
#include "clientcore/platform/types/decimal.h"
#include "clientcore/platform/types/type_of.h"

namespace UnitTest::Parsers {

using Platform::Types::BoxedValue;
using Platform::Types::Decimal;
using Platform::Types::TypeOf;
using Platform::Types::TypeRef;

namespace {

// Overflow leaves as it is; only the wrong form is this parser's concern.
template <class T>
BoxedValue Read(std::string_view value) {
  // The branch is chosen at compile time, so Numbers::Parse is not instantiated for Decimal, which
  // brings its own Parse.
  if constexpr (std::is_same_v<T, Decimal>)
    return Platform::Types::Box(Decimal::Parse(value));
  else
    return Platform::Types::Box(Platform::Numbers::Parse<T>(value));
}

}  // namespace

PrimitiveParser::PrimitiveParser()
    : _primitiveTypes{
          {TypeOf<std::int32_t>(), &Read<std::int32_t>},
          {TypeOf<float>(), &Read<float>},
          {TypeOf<Decimal>(), &Read<Decimal>},
          {TypeOf<double>(), &Read<double>},
          {TypeOf<bool>(), &Read<bool>},
          {TypeOf<std::uint8_t>(), &Read<std::uint8_t>},
          {TypeOf<std::int8_t>(), &Read<std::int8_t>},
          {TypeOf<std::uint32_t>(), &Read<std::uint32_t>},
          {TypeOf<std::int16_t>(), &Read<std::int16_t>},
          {TypeOf<std::uint16_t>(), &Read<std::uint16_t>},
          {TypeOf<std::int64_t>(), &Read<std::int64_t>},
          {TypeOf<std::uint64_t>(), &Read<std::uint64_t>},
          {TypeOf<char16_t>(), &Read<char16_t>},
      } {}

// Returns null for a type that is not served. Otherwise the pointer refers into _primitiveTypes,
// which is filled by the constructor and not changed afterwards, so it stays valid while the
// parser lives.
const PrimitiveParser::PrimitiveType* PrimitiveParser::Find(TypeRef type) const {
  for (const PrimitiveType& entry : _primitiveTypes)
    if (entry.type == type) return &entry;
  return nullptr;
}

bool PrimitiveParser::CanParse(TypeRef type) { return Find(type) != nullptr; }

BoxedValue PrimitiveParser::Parse(std::string_view value, TypeRef type, const RecursiveParser&) {
  const PrimitiveType* entry = Find(type);
  // Covers direct calls made without CanParse. The type is tested before its name is asked for, so
  // a null type is reported as 'null'.
  if (entry == nullptr)
    throw Platform::ArgumentException("PrimitiveParser cannot read values of type '" +
                                      std::string(type ? type.GetFullName() : "null") + "'.");
  try {
    return entry->read(value);
  } catch (const Platform::FormatException&) {
    // std::current_exception has to be called inside the handler, where it still refers to the
    // FormatException that becomes the inner exception.
    throw ParserInputException("Cannot parse '" + std::string(value) + "' to the type '" +
                                   Utilities::ReflectionExtensions::GetDisplayName(type) + "'.",
                               std::current_exception());
  }
}

}  // namespace UnitTest::Parsers
