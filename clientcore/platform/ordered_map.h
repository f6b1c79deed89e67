// OrderedMap: a hash map that remembers the order in which keys were inserted.
//
// Iteration visits entries in insertion order; lookups are O(1) on average. The
// JSON mapper reads and writes it as a JSON object whose members keep that
// order:
//   OrderedMap<std::string, int> m;
//   m.InsertOrAssign("b", 1); m.InsertOrAssign("a", 2);
//   // iteration yields ("b", 1), ("a", 2)
//
// Erasing keeps the order of the remaining entries and costs O(n).
// Thread-safety: none; const members may be called concurrently.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Platform {

namespace internal_ordered_map {
// Text keys are looked up by std::string_view without building a std::string.
template <class Key>
struct Hash : std::hash<Key> {};
template <>
struct Hash<std::string> {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const noexcept {
    return std::hash<std::string_view>{}(key);
  }
};
template <class Key>
using Equal =
    std::conditional_t<std::is_same_v<Key, std::string>, std::equal_to<>, std::equal_to<Key>>;
// The type a lookup takes: std::string_view for text keys, else the key.
template <class Key>
using LookupKey = std::conditional_t<std::is_same_v<Key, std::string>, std::string_view, Key>;
}  // namespace internal_ordered_map

template <class Key, class Value>
class OrderedMap {
 public:
  using key_type = Key;
  using mapped_type = Value;
  using value_type = std::pair<Key, Value>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  OrderedMap() = default;
  // Later duplicates of a key replace the value of the first occurrence.
  OrderedMap(std::initializer_list<value_type> entries) {
    for (const auto& [key, value] : entries) InsertOrAssign(key, value);
  }

  std::size_t size() const noexcept { return entries_.size(); }
  bool empty() const noexcept { return entries_.empty(); }
  iterator begin() noexcept { return entries_.begin(); }
  iterator end() noexcept { return entries_.end(); }
  const_iterator begin() const noexcept { return entries_.begin(); }
  const_iterator end() const noexcept { return entries_.end(); }

  using LookupKey = internal_ordered_map::LookupKey<Key>;

  bool Contains(const LookupKey& key) const { return index_.find(key) != index_.end(); }

  // The value under `key`, or nullptr.
  Value* Find(const LookupKey& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  const Value* Find(const LookupKey& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }

  // The value under `key`; a new key is appended with a default value.
  Value& operator[](const Key& key) {
    auto [it, inserted] = index_.try_emplace(key, entries_.size());
    if (inserted) entries_.emplace_back(key, Value{});
    return entries_[it->second].second;
  }

  // Sets the value under `key`; a new key is appended. Returns true when the
  // key was new.
  template <class V>
  bool InsertOrAssign(const Key& key, V&& value) {
    auto [it, inserted] = index_.try_emplace(key, entries_.size());
    if (inserted) {
      entries_.emplace_back(key, std::forward<V>(value));
    } else {
      entries_[it->second].second = std::forward<V>(value);
    }
    return inserted;
  }

  // Removes `key`; returns whether it was present.
  bool Erase(const LookupKey& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::size_t position = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    for (auto& [k, i] : index_) {
      if (i > position) --i;
    }
    return true;
  }

  void Clear() noexcept {
    entries_.clear();
    index_.clear();
  }

  void Reserve(std::size_t count) {
    entries_.reserve(count);
    index_.reserve(count);
  }

  // Equal when both hold the same entries in the same order.
  bool operator==(const OrderedMap& other) const { return entries_ == other.entries_; }

 private:
  std::vector<value_type> entries_;
  std::unordered_map<Key, std::size_t, internal_ordered_map::Hash<Key>,
                     internal_ordered_map::Equal<Key>>
      index_;
};

}  // namespace Platform
