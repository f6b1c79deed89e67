// PolymorphicCachedUTParser<T>: PolymorphicUTParser<T> that remembers its
// results, keyed by the text and the wanted type (one text parsed for two
// accepted types gives two entries). Otherwise as BasicCachedUTParser: exact
// text keys, nothing stored for a failed parse, the cache only grows.
//
// Thread-safety: one thread at a time (the cache is a plain map).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "clientcore/parser/core/internal/text_key_hash.h"
#include "clientcore/parser/core/polymorphic_ut_parser.h"

namespace UnitTest {

template <class T>
class PolymorphicCachedUTParser : public PolymorphicUTParser<T> {
 public:
  using PolymorphicUTParser<T>::Parse;

  Platform::Types::BoxedValue Parse(std::string_view value, Platform::Types::TypeRef type,
                                    const RecursiveParser& recursiveParser) override {
    const internal::TextTypeView key{value, type};
    if (auto hit = _cacheLookup.find(key); hit != _cacheLookup.end()) return hit->second;
    Platform::Types::BoxedValue result =
        PolymorphicUTParser<T>::Parse(value, type, recursiveParser);
    _cacheLookup.insert_or_assign(internal::TextTypeKey{std::string(value), type}, result);
    return result;
  }

 protected:
  std::unordered_map<internal::TextTypeKey, Platform::Types::BoxedValue, internal::TextTypeKeyHash,
                     internal::TextTypeKeyEqual>
      _cacheLookup;
};

}  // namespace UnitTest
