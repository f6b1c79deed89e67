// StringBuilderPool<TPool>: hands out cleared text builders from an IPool of
// them and turns a finished builder back into text.
//
// A text builder is a std::string used as a growable buffer; a released
// builder keeps its capacity, so the next caller appends without reallocating.
//   StringBuilderPool<> pool;                       // over Pool<StringBuilder>
//   StringBuilder sb = pool.GetStringBuilder(64);   // empty, capacity >= 64
//   sb += "text";
//   std::string text = pool.ReleaseAndToString(std::move(sb));  // "text"
//
// StringBuilderPool<> is the single-threaded pool; ConcurrentStringBuilderPool
// (concurrent_string_builder_pool.h) the shared one.
//
// Thread-safety: that of TPool.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>

#include "clientcore/parser/pooling/ipool.h"
#include "clientcore/parser/pooling/pool.h"
#include "clientcore/platform/errors.h"

namespace UnitTest::Pooling {

using StringBuilder = std::string;

template <typename TPool = Pool<StringBuilder>>
requires std::derived_from<TPool, IPool<StringBuilder>> && std::default_initializable<TPool>
class StringBuilderPool {
 public:
  // An empty builder whose capacity is at least `minCapacity`.
  // REQUIRES: minCapacity >= 0 (else Platform::ArgumentOutOfRangeException).
  StringBuilder GetStringBuilder(std::int32_t minCapacity = 0) {
    if (minCapacity < 0) {
      throw Platform::ArgumentOutOfRangeException("minCapacity must not be negative, was " +
                                                  std::to_string(minCapacity));
    }
    StringBuilder stringBuilder = _pool.GetObject();
    stringBuilder.clear();
    stringBuilder.reserve(static_cast<std::size_t>(minCapacity));
    return stringBuilder;
  }

  // The builder's content as a text; the builder itself goes back to the pool.
  std::string ReleaseAndToString(StringBuilder&& stringBuilder) {
    std::string text(stringBuilder);
    _pool.Release(std::move(stringBuilder));
    return text;
  }

 private:
  TPool _pool;
};

}  // namespace UnitTest::Pooling
