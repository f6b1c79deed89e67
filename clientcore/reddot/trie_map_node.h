// TrieMapNode: one node of a TrieMap, one per key code.
//
// A node carries the code on the edge from its parent (the root carries 32, a
// space, which never takes part in a lookup), the record of the word that ends
// here (meaningful only while IsTerminal()), a non-owning link to its parent and
// its owned children in insertion order. With a subtree summary (see TrieMap)
// the node also keeps the summary of every stored record in its subtree.
//
// Callers see nodes through their map; the structure (children, parent, the
// terminal mark) changes only through the map, which keeps its word count and
// the summaries right. A node stays valid until its map removes it, is cleared
// or destroyed, and also while any lazy sequence of its map is alive.
// Thread-safety: none; used with its map from one thread at a time.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "clientcore/reddot/internal/child_table.h"
#include "clientcore/reddot/internal/code_units.h"
#include "clientcore/reddot/internal/collection_modified.h"
#include "clientcore/reddot/internal/trie_walk.h"
#include "clientcore/reddot/key_path.h"

namespace Client::Utility::Trie {

// The default: nodes keep no subtree summary.
struct NoSummary {};

// A subtree summary: Value is an abelian group under + and - (unsigned
// integers, whose arithmetic wraps, are the usual choice) and Of(record) is a
// stored record's share. Every node then keeps the sum of Of over the stored
// records of its subtree, so prefix totals cost one walk.
template <class S, class TRecord>
concept SubtreeSummary = std::same_as<S, NoSummary> ||
    requires(const TRecord& record, typename S::Value value) {
  { S::Of(record) } -> std::convertible_to<typename S::Value>;
  { value + value } -> std::convertible_to<typename S::Value>;
  { value - value } -> std::convertible_to<typename S::Value>;
};

template <class TRecord, class TSummary>
requires SubtreeSummary<TSummary, TRecord>
class TrieMap;

namespace internal {
struct NoSummaryValue {};
template <class S>
struct SummaryValueOf {
  using type = typename S::Value;
};
template <>
struct SummaryValueOf<NoSummary> {
  using type = NoSummaryValue;
};
}  // namespace internal

template <class TRecord, class TSummary = NoSummary>
class TrieMapNode {
 public:
  static constexpr bool kSummarised = !std::is_same_v<TSummary, NoSummary>;
  using SummaryValue = typename internal::SummaryValueOf<TSummary>::type;

  class ChildrenView;

  // A detached node: not terminal unless `isTerminal`.
  TrieMapNode(char16_t key, TRecord record, bool isTerminal = false)
      : key_(key), terminal_(isTerminal), record_(std::move(record)) {
    if constexpr (kSummarised) {
      if (terminal_) total_ = TSummary::Of(record_);
    }
  }
  TrieMapNode(const TrieMapNode&) = delete;
  TrieMapNode& operator=(const TrieMapNode&) = delete;

  char16_t Key() const { return key_; }
  const TRecord& Record() const { return record_; }
  // Replaces the record; on a stored word the summaries of this node and its
  // ancestors follow.
  void SetRecord(TRecord record) {
    if constexpr (kSummarised) {
      if (terminal_) {
        const SummaryValue delta = TSummary::Of(record) - TSummary::Of(record_);
        record_ = std::move(record);
        AddToSummaries(delta);
        return;
      }
    }
    record_ = std::move(record);
  }
  bool IsTerminal() const { return terminal_; }
  // nullptr only for the root (and for detached nodes).
  const TrieMapNode* Parent() const { return parent_; }
  // The children in map order.
  ChildrenView Children() const { return ChildrenView(children_); }
  std::uint32_t ChildCount() const { return children_.Size(); }
  // The child under `code`, or nullptr.
  const TrieMapNode* Child(char16_t code) const { return children_.Find(code); }

  // The sum of the summary over the stored records of this subtree.
  SummaryValue Summary() const requires kSummarised { return total_; }

  // None when the node is not terminal; otherwise the codes of this node and of
  // each ancestor below the root, deepest first:
  //   stored "xyz" -> Word() == KeyPath{'z', 'y', 'x'}
  std::optional<KeyPath> Word() const {
    if (!terminal_) return std::nullopt;
    KeyPath word;
    for (const TrieMapNode* node = this; node->parent_ != nullptr; node = node->parent_) {
      word.push_back(static_cast<std::int16_t>(node->key_));
    }
    return word;
  }

  // The text of the node's path, root-first, each code cut to 8 bits and read
  // as 7-bit ASCII ('?' above 127): the text key of a stored word. An inner
  // node gives the text of its prefix.
  std::string ToString() const {
    std::string text;
    for (const TrieMapNode* node = this; node->parent_ != nullptr; node = node->parent_) {
      text.push_back(internal::AsciiChar(node->key_));
    }
    return {text.rbegin(), text.rend()};
  }

  // -1 when `other` is nullptr; otherwise this node's code minus the other's.
  int CompareTo(const TrieMapNode* other) const {
    return other == nullptr ? -1 : int{key_} - int{other->key_};
  }

 private:
  friend class TrieMap<TRecord, TSummary>;
  friend struct internal::NodeAccess;
  friend class internal::ChildTable<TrieMapNode>;

  void AddToSummaries(SummaryValue delta) {
    for (TrieMapNode* node = this; node != nullptr; node = node->parent_) {
      node->total_ = static_cast<SummaryValue>(node->total_ + delta);
    }
  }

  // Packed for memory: pointers, then code, mark and summary in one word.
  TrieMapNode* parent_ = nullptr;
  internal::ChildTable<TrieMapNode> children_;
  char16_t key_;
  bool terminal_;
  [[no_unique_address]] SummaryValue total_{};
  TRecord record_;
};

// A read-only range over a node's children, in map order. Changing the
// children while it is enumerated ends the enumeration with
// InvalidOperationException.
template <class TRecord, class TSummary>
class TrieMapNode<TRecord, TSummary>::ChildrenView {
  using Table = internal::ChildTable<TrieMapNode>;

 public:
  class iterator {
   public:
    using value_type = TrieMapNode;
    using difference_type = std::ptrdiff_t;

    iterator() = default;
    explicit iterator(const Table* table) : table_(table), version_(table->Version()) {}
    const TrieMapNode& operator*() const {
      Check();
      return *table_->At(index_);
    }
    iterator& operator++() {
      Check();
      ++index_;
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const {
      Check();
      return index_ == table_->Size();
    }

   private:
    void Check() const {
      if (table_->Version() != version_) ::Client::internal::ThrowCollectionModified();
    }
    const Table* table_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t version_ = 0;
  };

  explicit ChildrenView(const Table& table) : table_(&table) {}
  iterator begin() const { return iterator(table_); }
  std::default_sentinel_t end() const { return {}; }
  std::uint32_t size() const { return table_->Size(); }

 private:
  const Table* table_;
};

}  // namespace Client::Utility::Trie
