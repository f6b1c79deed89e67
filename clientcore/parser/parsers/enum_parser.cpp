/*
 * Delegates the reading of enumeration text to the platform and rewords every platform failure as
 * one input error that points to the `enum-info` command.
 */
#include "clientcore/parser/parsers/enum_parser.h"

#include <exception>
#include <string>

#include <fmt/format.h>

#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/parser/utilities/reflection_extensions.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/enums.h"

namespace UnitTest::Parsers {

using Platform::Types::BoxedValue;
using Platform::Types::TypeRef;

BoxedValue EnumParser::Parse(std::string_view value, TypeRef type) {
  // The type check sits inside the try block so that its ArgumentException is reworded like a
  // failed read.
  try {
    // System.Enum itself is accepted (it is assignable to itself) but has no members.
    if (!type.IsEnum()) throw Platform::ArgumentException("Type provided must be an Enum.");
    return Platform::Types::EnumParse(type, value);
  } catch (const Platform::Exception&) {
    // The message shows the short display name, but the suggested command gets the full one, as in
    // 'Suit' and `enum-info ParsersTest.Suit`.
    throw ParserInputException(
        fmt::format("Cannot parse '{0}' to the type '{1}'. To see the supported values, use the "
                    "command `enum-info {2}`",
                    value, Utilities::ReflectionExtensions::GetDisplayName(type),
                    type.GetFullName()),
        std::current_exception());
  }
}

}  // namespace UnitTest::Parsers
