// GenericUTParser: the family of parsers for every type constructed from one
// open generic definition (List<T> for any T, say).
//
// Accepts a generic type whose definition is GenericType() (an open definition
// is its own); never a non-generic type. Priority -500. The concrete parser
// passes its definition to the constructor, which checks it, and implements
// Parse(value, type):
//
//   class NullableParser final : public GenericUTParser {
//    public:
//     NullableParser() : GenericUTParser(Builtins().nullable) {}
//    protected:
//     BoxedValue Parse(std::string_view value, TypeRef type) override;
//   };
//
// Construction throws Platform::ArgumentException "Generic Parsers must use a
// generic type as their base" for a type that is not generic (or empty), and
// "Generic Parsers must use an incomplete generic type as their base" for a
// constructed one (List<int> instead of List<>).
//
// Thread-safety: one thread at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "clientcore/parser/core/ut_parser_base.h"
#include "clientcore/platform/types/type_ref.h"

namespace UnitTest {

class GenericUTParser : public UTParserBase {
 public:
  bool CanParse(Platform::Types::TypeRef type) override;
  // The open generic definition this parser serves.
  virtual Platform::Types::TypeRef GenericType() const { return _genericType; }
  std::int32_t Priority() const override { return -500; }
  // Keeps `recursiveParser` for ParseRecursive, then parses.
  Platform::Types::BoxedValue Parse(std::string_view value, Platform::Types::TypeRef type,
                                    const RecursiveParser& recursiveParser) override;

  // Throws ArgumentException unless `genericType` is an open generic definition.
  static void ValidateGenericType(Platform::Types::TypeRef genericType);

 protected:
  explicit GenericUTParser(Platform::Types::TypeRef genericType);

  virtual Platform::Types::BoxedValue Parse(std::string_view value,
                                            Platform::Types::TypeRef type) = 0;

 private:
  Platform::Types::TypeRef _genericType;
};

}  // namespace UnitTest
