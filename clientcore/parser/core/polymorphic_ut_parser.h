// PolymorphicUTParser<T>: the family of parsers for T and every type
// assignable to it (T itself, its subclasses, implementers of interface T).
//
// Priority -1000. The concrete parser implements Parse(value, type), told the
// exact type wanted:
//
//   class ComponentParser final : public PolymorphicUTParser<AnyComponent> {
//    protected:
//     BoxedValue Parse(std::string_view value, TypeRef type) override;
//   };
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
class PolymorphicUTParser : public UTParserBase {
 public:
  using Value = typename ParserTarget<T>::Value;

  bool CanParse(Platform::Types::TypeRef type) override {
    const Platform::Types::TypeRef target = ParserTarget<T>::Type();
    return type && target && target.IsAssignableFrom(type);
  }
  std::int32_t Priority() const override { return -1000; }
  // Keeps `recursiveParser` for ParseRecursive, then parses.
  Platform::Types::BoxedValue Parse(std::string_view value, Platform::Types::TypeRef type,
                                    const RecursiveParser& recursiveParser) override {
    _recursiveParser = recursiveParser;
    return Platform::Types::Box<Value>(Parse(value, type));
  }

 protected:
  virtual Value Parse(std::string_view value, Platform::Types::TypeRef type) = 0;
};

}  // namespace UnitTest
