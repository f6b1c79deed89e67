// MassGenericUTParser: the family of parsers for every type constructed from
// any of a set of open generic definitions (the eight collections, say).
//
// Accepts a generic type whose definition is one of GenericTypes(); never a
// non-generic type. Priority -2000. The concrete parser passes its set to the
// constructor, which checks every member in order with the messages of
// GenericUTParser (the first offending member ends construction):
//
//   class CollectionParser final : public MassGenericUTParser {
//    public:
//     CollectionParser() : MassGenericUTParser({Builtins().list, Builtins().stack}) {}
//    protected:
//     BoxedValue Parse(std::string_view value, TypeRef type) override;
//   };
//
// Thread-safety: one thread at a time.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "clientcore/parser/core/ut_parser_base.h"
#include "clientcore/platform/types/type_ref.h"

namespace UnitTest {

class MassGenericUTParser : public UTParserBase {
 public:
  bool CanParse(Platform::Types::TypeRef type) override;
  // The open generic definitions this parser serves, in the order given
  // (duplicates dropped).
  virtual std::span<const Platform::Types::TypeRef> GenericTypes() const { return _genericTypes; }
  std::int32_t Priority() const override { return -2000; }
  // Keeps `recursiveParser` for ParseRecursive, then parses.
  Platform::Types::BoxedValue Parse(std::string_view value, Platform::Types::TypeRef type,
                                    const RecursiveParser& recursiveParser) override;

 protected:
  explicit MassGenericUTParser(std::vector<Platform::Types::TypeRef> genericTypes);
  MassGenericUTParser(std::initializer_list<Platform::Types::TypeRef> genericTypes)
      : MassGenericUTParser(std::vector<Platform::Types::TypeRef>(genericTypes)) {}

  virtual Platform::Types::BoxedValue Parse(std::string_view value,
                                            Platform::Types::TypeRef type) = 0;

 private:
  std::vector<Platform::Types::TypeRef> _genericTypes;
};

}  // namespace UnitTest
