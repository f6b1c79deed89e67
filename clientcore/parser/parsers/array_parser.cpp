/*
 * Turns array text into a boxed array by splitting it at the commas outside nested scopes and
 * handing each item back to the core through the recursive parser. Parse chooses by rank: a vector
 * is split and filled directly, while higher ranks first go through RowReader, which checks the
 * whole shape and gathers the item texts before an array is created. The item texts are views into
 * the caller's text, so that text must stay alive until the last item is parsed.
 */
#include "clientcore/parser/parsers/array_parser.h"

#include <cstddef>
#include <string>
#include <vector>

#include "clientcore/parser/core/parser_input_exception.h"
#include "clientcore/parser/core/text_processing.h"
#include "clientcore/parser/parsers/internal/scoped_pieces.h"
#include "clientcore/parser/utilities/reflection_extensions.h"
#include "clientcore/platform/text.h"
#include "clientcore/platform/types/array_object.h"

namespace UnitTest::Parsers {

using Platform::Types::BoxedValue;
using Platform::Types::TypeRef;

namespace {

// Reads the rows of a multi-dimensional array text into its leaf items
// (row-major) and the length of every dimension.
class RowReader {
 public:
  RowReader(std::string_view text, TypeRef arrayType)
      : text_(text), arrayType_(arrayType), lengths_(arrayType.GetArrayRank(), kUnknown) {}

  // Meant to run once per reader, before Items and Lengths are used; a second run would append the
  // same items again.
  void Read() {
    ReadLevel(text_, 0);
    for (std::size_t& length : lengths_)
      if (length == kUnknown) length = 0;  // below an empty dimension
  }
  const std::vector<std::string_view>& Items() const { return items_; }
  const std::vector<std::size_t>& Lengths() const { return lengths_; }

 private:
  // Marks a dimension that has not been measured yet. Zero cannot do this, because an empty row
  // really has length 0: in [[],[1]] the first row fixes 0 and the second, with 1, is refused.
  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
  static constexpr std::string_view kNotBracketed =
      "Each row of a multi-dimensional array must be enclosed in square brackets, one level per "
      "dimension, such as [[1,2],[3,4]] for a two-dimensional array.";
  static constexpr std::string_view kRagged =
      "The rows of a multi-dimensional array must all have the same length.";

  // `level` text lists the rows of dimension `level`: one pair of square
  // brackets around the whole is dropped, then each comma piece is a row (or,
  // at the last dimension, an item).
  void ReadLevel(std::string_view text, std::size_t level) {
    // The limit of 1 keeps the inner rows intact: [[1,2]] becomes [1,2], which is one row, whereas
    // dropping both pairs would leave the flat list 1,2.
    const std::string_view inside = TextProcessing::ReduceScope(text, '[', ']', 1);
    const bool last = level + 1 == lengths_.size();
    const std::size_t count =
        internal::ForEachScopedPiece(inside, ',', [&](std::string_view piece) {
          if (last) {
            items_.push_back(piece);
            return;
          }
          const std::string_view row = Platform::Text::Trim(piece);
          if (!IsBracketed(row)) Fail(kNotBracketed);
          ReadLevel(row, level + 1);
        });
    // The first row read at a level fixes its length and later rows must match it: [[1,2],[3]]
    // sets 2 at level 1, then meets 1 and fails. The product of the lengths therefore equals the
    // number of items.
    if (lengths_[level] == kUnknown)
      lengths_[level] = count;
    else if (lengths_[level] != count)
      Fail(kRagged);
  }

  // Whether one pair of square brackets encloses the whole text.
  static bool IsBracketed(std::string_view row) {
    // Matching end characters are not enough, since [1][2] has them without one pair around the
    // whole. The reduced text must also be at least two characters shorter; for [1,2] that is 3 +
    // 2 <= 5.
    return row.size() >= 2 && row.front() == '[' && row.back() == ']' &&
           TextProcessing::ReduceScope(row, '[', ']', 1).size() + 2 <= row.size();
  }

  // Quotes the whole array text, even when the row at fault lies several levels down.
  [[noreturn]] void Fail(std::string_view reason) const {
    throw ParserInputException("Cannot parse '" + std::string(text_) + "' to the type '" +
                               Utilities::ReflectionExtensions::GetDisplayName(arrayType_) + "'. " +
                               std::string(reason));
  }

  std::string_view text_;
  TypeRef arrayType_;
  std::vector<std::size_t> lengths_;
  std::vector<std::string_view> items_;
};

BoxedValue ParseVector(std::string_view value, TypeRef elementType,
                       const RecursiveParser& recursiveParser) {
  const std::string_view list = TextProcessing::ReduceScope(value, '[', ']');
  BoxedValue array =
      Platform::Types::CreateArray(elementType, internal::CountScopedPieces(list, ','));
  Platform::Types::ArrayObject& items = *Platform::Types::AsArray(array);
  std::size_t index = 0;
  internal::ForEachScopedPiece(list, ',', [&](std::string_view piece) {
    items.SetValue(index++, recursiveParser(piece, elementType));
  });
  return array;
}

BoxedValue ParseMultiDimensional(std::string_view value, TypeRef arrayType, TypeRef elementType,
                                 const RecursiveParser& recursiveParser) {
  RowReader rows(value, arrayType);
  rows.Read();
  // The shape is settled before an item is parsed, so a ragged text reports its rows even if it
  // also holds an unreadable item.
  BoxedValue array = Platform::Types::CreateArray(elementType, rows.Lengths());
  Platform::Types::ArrayObject& items = *Platform::Types::AsArray(array);
  for (std::size_t i = 0; i < rows.Items().size(); ++i)
    items.SetValue(i, recursiveParser(rows.Items()[i], elementType));
  return array;
}

}  // namespace

bool ArrayParser::CanParse(TypeRef type) { return type && type.IsArray(); }

BoxedValue ArrayParser::Parse(std::string_view value, TypeRef type,
                              const RecursiveParser& recursiveParser) {
  const TypeRef elementType = type.GetElementType();
  if (type.GetArrayRank() == 1) return ParseVector(value, elementType, recursiveParser);
  return ParseMultiDimensional(value, type, elementType, recursiveParser);
}

}  // namespace UnitTest::Parsers
