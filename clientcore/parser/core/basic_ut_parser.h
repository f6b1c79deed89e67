// BasicUTParser<T>: the family of parsers for exactly one type.
//
// Accepts a wanted type equal to T's (see parser_target.h); Priority 0. The
// concrete parser implements Parse(value) returning a T:
//
//   class BoolParser final : public BasicUTParser<bool> {
//    protected:
//     bool Parse(std::string_view value) override;
//   };
//
// (A class that overrides one Parse hides the others from direct calls on
// that class; add `using BasicUTParser<bool>::Parse;` when you need them.)
//
// Thread-safety: one thread at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "clientcore/parser/core/parser_target.h"
#include "clientcore/parser/core/ut_parser_base.h"
#include "clientcore/platform/types/type_of.h"

namespace UnitTest {

template <class T>
class BasicUTParser : public UTParserBase {
 public:
  using Value = typename ParserTarget<T>::Value;

  bool CanParse(Platform::Types::TypeRef type) override {
    return type && type == ParserTarget<T>::Type();
  }
  std::int32_t Priority() const override { return 0; }
  // Keeps `recursiveParser` for ParseRecursive, then parses.
  Platform::Types::BoxedValue Parse(std::string_view value, Platform::Types::TypeRef,
                                    const RecursiveParser& recursiveParser) override {
    _recursiveParser = recursiveParser;
    return Platform::Types::Box<Value>(Parse(value));
  }

 protected:
  virtual Value Parse(std::string_view value) = 0;
};

}  // namespace UnitTest
