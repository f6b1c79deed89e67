/*
 * Reads tuples by dropping the outer parentheses, splitting at top-level commas and reading each
 * piece through the core as the type argument at the same position. The number of pieces is
 * checked before any element is read, so a wrong count is reported ahead of a bad element.
 */
#include "clientcore/parser/parsers/tuple_parser.h"

#include <fmt/format.h>

#include <span>
#include <vector>

#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/parser/core/text_processing.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/tuples.h"

namespace UnitTest::Parsers {

using Platform::Types::BoxedValue;
using Platform::Types::Builtins;
using Platform::Types::TypeRef;

namespace {

// The value tuples of arity 1 to 8, then the reference tuples of arity 1 to 8.
std::vector<TypeRef> TupleDefinitions() {
  std::vector<TypeRef> definitions;
  for (TypeRef definition : Builtins().valueTuples) definitions.push_back(definition);
  for (TypeRef definition : Builtins().tuples) definitions.push_back(definition);
  return definitions;
}

}  // namespace

TupleParser::TupleParser() : MassGenericUTParser(TupleDefinitions()) {}

BoxedValue TupleParser::Parse(std::string_view value, TypeRef type) {
  const std::string_view inside = TextProcessing::ReduceScope(value, '(', ')');
  // Long tuples unwind by recursion. For fifteen items the eighth piece is "8,...,15"; read as the
  // nested tuple it splits into eight again, and its last piece, "15", is read as a one-element
  // tuple.
  const std::vector<std::string_view> pieces =
      TextProcessing::SplitScoped(inside, ',', MaxFlatTupleSize);
  const std::span<const TypeRef> elementTypes = type.GetGenericArguments();
  // Compares with the direct type arguments, at most eight for a tuple, so a wrong count further
  // in is found when the nested tuple is read and names that nested type.
  if (pieces.size() != elementTypes.size())
    throw ParserInputException(
        fmt::format("Desired tuple type {0} has {1} elements but input "
                    "contained {2}.",
                    type.GetFullName(), elementTypes.size(), pieces.size()));
  std::vector<BoxedValue> items;
  items.reserve(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i)
    items.push_back(ParseRecursive(pieces[i], elementTypes[i]));
  return Platform::Types::MakeTuple(type, std::move(items));
}

}  // namespace UnitTest::Parsers
