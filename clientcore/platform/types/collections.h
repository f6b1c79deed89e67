// The generic collections of the facility, usable as values for any item
// type, whether or not C++ code ever spelled the constructed type:
//
//   System.Collections.Generic.List`1, Stack`1, Queue`1, HashSet`1, LinkedList`1
//   System.Collections.Concurrent.ConcurrentStack`1, ConcurrentQueue`1, ConcurrentBag`1
//   System.Collections.Generic.Dictionary`2 (with KeyValuePair`2 items)
//
// Each has a parameterless constructor and one taking a sequence of items
// (any array or collection whose items fit), adding them in order: a stack
// ends with the last item on top, a queue with the first at the front, a hash
// set keeps the first of equal items. Enumeration order: lists,
// queues, linked lists and hash sets in order, stacks and bags from the most
// recently added item.
//
//   TypeRef stack = Builtins().stack.MakeGenericType({TypeOf<int>()});
//   BoxedValue s = stack.CreateInstance({Box(std::vector<int>{1, 2, 3})});
//   Unbox<std::vector<int>>(s)  // {3, 2, 1}
//
// Thread-safety: every collection object locks internally, so one may be
// read and written from several threads (the concurrent kinds' promise; the
// plain kinds simply share it).
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <unordered_set>

#include "clientcore/platform/types/sequence.h"

namespace Platform::Types {

enum class CollectionKind {
  List,
  Stack,
  Queue,
  HashSet,
  LinkedList,
  ConcurrentStack,
  ConcurrentQueue,
  ConcurrentBag,
  Dictionary
};

class CollectionObject final : public Sequence {
 public:
  CollectionObject(CollectionKind kind, TypeRef itemType) : Sequence(itemType), kind_(kind) {}

  CollectionKind Kind() const { return kind_; }
  // Adds as the kind does; false when a hash set (or a dictionary, by key)
  // already holds an equal item and ignores this one.
  // REQUIRES: `item` fits the item type (the facility's methods check it).
  bool Add(BoxedValue item);
  std::size_t Count() const override;
  void ForEach(const std::function<void(const BoxedValue&)>& visit) const override;

 private:
  struct Hash {
    std::size_t operator()(const BoxedValue& v) const { return v.Hash(); }
  };
  struct Equal {
    bool operator()(const BoxedValue& a, const BoxedValue& b) const { return a.Equals(b); }
  };
  bool LastInFirstOut() const;

  const CollectionKind kind_;
  mutable std::mutex mutex_;
  std::deque<BoxedValue> items_;                      // insertion order
  std::unordered_set<BoxedValue, Hash, Equal> seen_;  // hash sets: items; dictionaries: keys
};

// The collection inside `value`, or nullptr.
CollectionObject* AsCollection(const BoxedValue& value);

}  // namespace Platform::Types
