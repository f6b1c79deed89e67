// Sequence: the base of every built-in object that holds items in order —
// arrays (array_object.h) and the generic collections (collections.h).
//
//   if (const Sequence* items = AsSequence(value))
//     items->ForEach([](const BoxedValue& item) { ... });
//
// Thread-safety: reading a sequence is as safe as its kind: arrays and the
// plain collections are not synchronised (one writer, or many readers), the
// concurrent collections lock internally.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/type_ref.h"

namespace Platform::Types {

class Sequence {
 public:
  virtual ~Sequence() = default;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;

  // The declared type of the items (T of List<T>, the element type of T[]).
  TypeRef ItemType() const { return itemType_; }
  virtual std::size_t Count() const = 0;
  // Calls `visit` for every item in enumeration order.
  virtual void ForEach(const std::function<void(const BoxedValue&)>& visit) const = 0;
  std::vector<BoxedValue> ToVector() const;

 protected:
  explicit Sequence(TypeRef itemType) : itemType_(itemType) {}

 private:
  TypeRef itemType_;
};

// The sequence inside `value`, or nullptr when it holds none (null included).
const Sequence* AsSequence(const BoxedValue& value);

}  // namespace Platform::Types
