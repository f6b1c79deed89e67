// BasicCachedUTParser<T>: BasicUTParser<T> that remembers its results.
//
// Every text parsed successfully is stored with its value (keys compare the
// whole text exactly: "1", " 1" and "01" are three entries); the same text
// again returns the stored value without parsing, and the recursive parser of
// the previous parse stays in place. A failed parse stores nothing, so the
// text is parsed again next time. The cache only grows, for the parser's
// lifetime. Values of reference types are shared between the hits.
//
// Thread-safety: one thread at a time (the cache is a plain map).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "clientcore/parser/core/basic_ut_parser.h"
#include "clientcore/parser/core/internal/text_key_hash.h"

namespace UnitTest {

template <class T>
class BasicCachedUTParser : public BasicUTParser<T> {
 public:
  using BasicUTParser<T>::Parse;

  Platform::Types::BoxedValue Parse(std::string_view value, Platform::Types::TypeRef type,
                                    const RecursiveParser& recursiveParser) override {
    if (auto hit = _cacheLookup.find(value); hit != _cacheLookup.end()) return hit->second;
    Platform::Types::BoxedValue result = BasicUTParser<T>::Parse(value, type, recursiveParser);
    _cacheLookup.insert_or_assign(std::string(value), result);
    return result;
  }

 protected:
  std::unordered_map<std::string, Platform::Types::BoxedValue, internal::TextKeyHash,
                     std::equal_to<>>
      _cacheLookup;
};

}  // namespace UnitTest
