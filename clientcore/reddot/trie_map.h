// TrieMap<TRecord>: records keyed by text, kept as a trie (one node per key
// code), so everything stored under a prefix hangs below that prefix's node.
//
// Keys come in two families, as the map's callers rely on:
//   - Analysed paths: Add(word, record), ContainsWord and TryGetValue(word)
//     first turn the text into a key path with AnalyzeWord: each UTF-16 code
//     unit becomes the byte 7-bit ASCII gives for it, so units 0 to 127 keep
//     their value and every other unit (each half of a surrogate pair too)
//     becomes 63, '?'.
//   - Text walks: UpdateWord, ContainsPrefix, SearchListByPrefix,
//     GetTerminalChildren, ParentList and SetItem walk the text's own UTF-16
//     code units.
// For ASCII keys both give the same path. A key with a non-ASCII character is
// stored under its analysed path ("mé" under "m?") and therefore found only by
// the analysed-path operations; the text walks look for the unit's own code
// and miss it. Texts are UTF-8.
//
// Bad requests (an empty key, a missing word, a duplicate) never throw: they
// are logged as engine errors or ignored, and the call answers false, none or
// a default record with the map left as it was.
//
// Lazy sequences (SearchListByPrefix, GetTerminalChildren, ParentList, Pairs)
// read the live trie as they are advanced, in pre-order with children in the
// order they were added (a child added after a removal goes last). Changing
// the children of a node whose children a sequence is enumerating ends that
// sequence with Platform::InvalidOperationException on its next advance.
// Nodes the map drops while a sequence is alive are freed only when the last
// sequence goes, so a sequence never reads freed memory.
// REQUIRES: sequences do not outlive their map.
//
// TSummary (optional, see SubtreeSummary in trie_map_node.h) makes every node
// keep a summary of the stored records below it, updated on each change, so
// PrefixSummary(prefix) costs one walk of the prefix instead of a pass over
// the subtree.
//
// Thread-safety: none. A map and its sequences are used from one thread at a
// time (the red-dot registry uses its map from the engine's main thread only).
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/log.h"
#include "clientcore/reddot/internal/code_units.h"
#include "clientcore/reddot/internal/node_graveyard.h"
#include "clientcore/reddot/internal/trie_walk.h"
#include "clientcore/reddot/key_path.h"
#include "clientcore/reddot/trie_map_node.h"

namespace Client::Utility::Trie {

template <class TRecord, class TSummary = NoSummary>
requires SubtreeSummary<TSummary, TRecord>
class TrieMap {
  struct RecordOf;
  struct NodeOf;
  struct PairOf;

 public:
  using Node = TrieMapNode<TRecord, TSummary>;
  using SummaryValue = typename Node::SummaryValue;
  // A (key path, record) pair of the dictionary view; its keys are Word()
  // lists, deepest code first.
  using Pair = std::pair<KeyPath, TRecord>;
  using RecordSequence = internal::LazySequence<internal::PreorderCursor<Node>, RecordOf>;
  using NodeSequence = internal::LazySequence<internal::PreorderCursor<Node>, NodeOf>;
  using PairSequence = internal::LazySequence<internal::PreorderCursor<Node>, PairOf>;
  using ParentSequence = internal::LazySequence<internal::AncestorCursor<Node>, RecordOf>;

  TrieMap() : root_(NewRoot()) {}
  TrieMap(const TrieMap&) = delete;
  TrieMap& operator=(const TrieMap&) = delete;

  // The key path of a text: one value per UTF-16 code unit, 63 for units above
  // 127; an empty text gives an empty path.
  //   AnalyzeWord("mé") == KeyPath{109, 63}
  static KeyPath AnalyzeWord(std::string_view word) {
    const internal::CodeUnits units(word);
    const internal::AnalysedUnits analysed(units);
    KeyPath path(analysed.size());
    for (std::size_t i = 0; i < path.size(); ++i) path[i] = static_cast<std::int16_t>(analysed[i]);
    return path;
  }

  // ---- Text-keyed operations ----

  // Add(AnalyzeWord(word), record).
  void Add(std::string_view word, TRecord record) { Insert(word, std::move(record)); }
  [[nodiscard]] bool ContainsWord(std::string_view word) const {
    return FindAnalysed(word) != nullptr;
  }
  // The record stored under AnalyzeWord(word); a default record and false when
  // there is none.
  [[nodiscard]] bool TryGetValue(std::string_view word, TRecord& record) const {
    return CopyOut(FindAnalysed(word), record);
  }
  // Replaces the record of a stored word (text walk); never adds.
  void UpdateWord(std::string_view word, TRecord newRecord) {
    Update(internal::CodeUnits(word), std::move(newRecord));
  }
  // True when the text walk reaches a node, stored word or not.
  [[nodiscard]] bool ContainsPrefix(std::string_view prefix) const {
    return PrefixNode(prefix) != nullptr;
  }
  // The records of the prefix (when stored) and of every stored word below it,
  // in pre-order; none (IsNone()) for an empty or missing prefix.
  [[nodiscard]] RecordSequence SearchListByPrefix(std::string_view prefix) const {
    const Node* node = PrefixNode(prefix);
    if (node == nullptr) return {};
    return RecordSequence(internal::PreorderCursor<Node>(*node, true), PinNodes());
  }
  // The stored nodes strictly below the prefix, in pre-order; none (IsNone())
  // for an empty or missing prefix.
  [[nodiscard]] NodeSequence GetTerminalChildren(std::string_view prefix) const {
    const Node* node = PrefixNode(prefix);
    if (node == nullptr) return {};
    return NodeSequence(internal::PreorderCursor<Node>(*node, false), PinNodes());
  }
  // Lazily: the record of the stored word, then of every stored proper prefix
  // of it, nearest first. Empty when the word is not stored. The walk happens
  // on the first advance.
  [[nodiscard]] ParentSequence ParentList(std::string_view word) const {
    return ParentSequence(internal::AncestorCursor<Node>(root_, word), PinNodes());
  }
  // The summary of every record stored at or below the prefix (text walk); none
  // for an empty or missing prefix. Costs one walk of the prefix.
  [[nodiscard]] std::optional<SummaryValue> PrefixSummary(
      std::string_view prefix) const requires Node::kSummarised {
    const Node* node = PrefixNode(prefix);
    if (node == nullptr) return std::nullopt;
    return node->total_;
  }

  // ---- Path-keyed operations ----

  void Add(KeyPathView path, TRecord record) {
    AddUnits(internal::PathUnits(path), std::move(record));
  }
  // Removes the word and prunes the branch that no longer leads to one.
  // Answers true, also when nothing was removed; false only when a failure
  // escaped the removal.
  bool Remove(KeyPathView path) {
    try {
      RemoveUnits(internal::PathUnits(path));
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  [[nodiscard]] bool SearchByWord(KeyPathView path) const {
    return FindUnits(internal::PathUnits(path)) != nullptr;
  }
  [[nodiscard]] bool SearchByWord(KeyPathView path, TRecord& record) const {
    return CopyOut(FindUnits(internal::PathUnits(path)), record);
  }

  std::int32_t Count() const { return count_; }
  [[nodiscard]] bool IsEmpty() const { return count_ == 0; }
  // Drops every word and node; a fresh root takes the old one's place.
  void Clear() {
    count_ = 0;
    internal::ReplaceRoot(root_, NewRoot(), *graveyard_);
  }

  // ---- Dictionary view ----

  [[nodiscard]] bool ContainsKey(KeyPathView path) const { return SearchByWord(path); }
  [[nodiscard]] bool TryGetValue(KeyPathView path, TRecord& value) const {
    return SearchByWord(path, value);
  }
  // The stored record; when there is none, logs "key <path> not found" and
  // answers a default record.
  TRecord Item(KeyPathView path) const {
    TRecord record;
    if (!SearchByWord(path, record)) {
      Platform::Log::Error("key " + internal::DescribePath(internal::PathUnits(path)) +
                           " not found");
      return TRecord{};
    }
    return record;
  }
  // UpdateWord of the text whose code units are the path's values: changes
  // only words already stored, never adds.
  void SetItem(KeyPathView path, TRecord value) {
    Update(internal::PathUnits(path), std::move(value));
  }
  void Add(const Pair& pair) { Add(pair.first, pair.second); }
  bool Remove(const Pair& pair) { return Remove(KeyPathView(pair.first)); }
  bool Contains(const Pair& pair) const requires std::equality_comparable<TRecord> {
    const Node* node = FindUnits(internal::PathUnits(pair.first));
    return node != nullptr && node->record_ == pair.second;
  }
  // The Word() of every stored node, in pre-order.
  std::vector<KeyPath> Keys() const {
    return Collect<KeyPath>([](const Node& n) { return *n.Word(); });
  }
  // The records of every stored node, in pre-order.
  std::vector<TRecord> Values() const {
    return Collect<TRecord>([](const Node& n) { return n.record_; });
  }
  // Copies the (Word, record) pairs of all stored nodes, in pre-order, into
  // `array` from `index` on. Throws ArgumentOutOfRangeException for an index
  // outside the array and ArgumentException when the rest is too short;
  // nothing is copied then.
  void CopyTo(std::span<Pair> array, std::int64_t index) const {
    if (index < 0 || static_cast<std::uint64_t>(index) > array.size()) {
      throw Platform::ArgumentOutOfRangeException(
          "Index was out of range. Must be non-negative and less than the size of the "
          "collection. (Parameter 'index')");
    }
    if (array.size() - static_cast<std::size_t>(index) < static_cast<std::size_t>(count_)) {
      throw Platform::ArgumentException(
          "Destination array is not long enough to copy all the items in the collection. "
          "Check array index and length.");
    }
    for (Pair&& pair : Pairs()) array[static_cast<std::size_t>(index++)] = std::move(pair);
  }
  // Lazily, the (Word, record) pair of every stored node, in pre-order.
  PairSequence Pairs() const {
    return PairSequence(internal::PreorderCursor<Node>(*root_, false), PinNodes());
  }
  bool IsReadOnly() const { return false; }

  // ---- Node access, for callers that keep per-node state ----

  // Add(word, record) that answers the stored node; nullptr when it logged a
  // failure (empty word, word already stored).
  Node* Insert(std::string_view word, TRecord record) {
    const internal::CodeUnits units(word);
    return AddUnits(internal::AnalysedUnits(units), std::move(record));
  }
  // The stored node TryGetValue(word) reads, with its messages; or nullptr.
  Node* FindWord(std::string_view word) { return const_cast<Node*>(FindAnalysed(word)); }
  // The node the text walk of `text` reaches (the root for an empty text),
  // stored word or not; nullptr where the walk breaks off. No messages.
  Node* FindNode(std::string_view text) {
    return internal::Walk(*root_, internal::CodeUnits(text));
  }
  const Node& Root() const { return *root_; }

 private:
  static constexpr std::string_view kAddEmpty = "Word is empty or null";
  static constexpr std::string_view kAddDuplicate = "Word already exists in Trie.";
  static constexpr std::string_view kUpdateEmpty = "Word is either null or empty.";
  static constexpr std::string_view kNotInTrie = "Word doesn't belong to trie.  ";
  static constexpr std::string_view kRemoveEmpty = "Word is empty or null.";
  static constexpr std::string_view kSearchEmpty = "Word is either null or empty. ";
  static constexpr std::string_view kPrefixEmpty = "Prefix is either null or empty. ";

  struct RecordOf {
    const TRecord& operator()(const Node& node) const { return node.record_; }
  };
  struct NodeOf {
    const Node& operator()(const Node& node) const { return node; }
  };
  struct PairOf {
    Pair operator()(const Node& node) const { return Pair(*node.Word(), node.record_); }
  };

  static std::unique_ptr<Node> NewRoot() { return std::make_unique<Node>(u' ', TRecord{}); }

  typename internal::NodeGraveyard<Node>::Pin PinNodes() const {
    return typename internal::NodeGraveyard<Node>::Pin(graveyard_.get());
  }

  template <class Units>
  Node* AddUnits(const Units& units, TRecord record) {
    if (units.empty()) {
      Platform::Log::Error(kAddEmpty);
      return nullptr;
    }
    Node& node = internal::WalkOrCreate(*root_, units, [](char16_t code, Node* parent) {
      auto child = std::make_unique<Node>(code, TRecord{});
      child->parent_ = parent;
      return child;
    });
    if (node.terminal_) {
      Platform::Log::Error(std::string(kAddDuplicate) + " " + internal::DescribePath(units));
      return nullptr;
    }
    ++count_;
    node.terminal_ = true;
    node.record_ = std::move(record);
    if constexpr (Node::kSummarised) node.AddToSummaries(TSummary::Of(node.record_));
    return &node;
  }

  template <class Units>
  void Update(const Units& units, TRecord record) {
    if (units.empty()) {
      Platform::Log::Error(kUpdateEmpty);
      return;
    }
    Node* node = internal::Walk(*root_, units);
    if (node == nullptr) return;
    if (!node->terminal_) {
      Platform::Log::Error(kNotInTrie);
      return;
    }
    node->SetRecord(std::move(record));
  }

  template <class Units>
  void RemoveUnits(const Units& units) {
    if (units.empty()) {
      Platform::Log::Error(kRemoveEmpty);
      return;
    }
    Node* node = internal::Walk(*root_, units);
    if (node == nullptr || !node->terminal_) {
      Platform::Log::Error(kNotInTrie);
      return;
    }
    --count_;
    if constexpr (Node::kSummarised) {
      node->AddToSummaries(static_cast<SummaryValue>(SummaryValue{} - TSummary::Of(node->record_)));
    }
    internal::PruneFrom(*node, *graveyard_);
  }

  // The stored node of the units, with SearchByWord's message; or nullptr.
  template <class Units>
  const Node* FindUnits(const Units& units) const {
    if (units.empty()) {
      Platform::Log::Error(kSearchEmpty);
      return nullptr;
    }
    const Node* node = internal::Walk(static_cast<const Node&>(*root_), units);
    return node != nullptr && node->terminal_ ? node : nullptr;
  }

  const Node* FindAnalysed(std::string_view word) const {
    const internal::CodeUnits units(word);
    return FindUnits(internal::AnalysedUnits(units));
  }

  static bool CopyOut(const Node* node, TRecord& record) {
    record = node != nullptr ? node->record_ : TRecord{};
    return node != nullptr;
  }

  // The node the text walk of a prefix reaches, with the empty-prefix message.
  const Node* PrefixNode(std::string_view prefix) const {
    const internal::CodeUnits units(prefix);
    if (units.empty()) {
      Platform::Log::Error(kPrefixEmpty);
      return nullptr;
    }
    return internal::Walk(static_cast<const Node&>(*root_), units);
  }

  template <class T, class Project>
  std::vector<T> Collect(Project project) const {
    std::vector<T> items;
    items.reserve(static_cast<std::size_t>(count_));
    for (const Node& node :
         NodeSequence(internal::PreorderCursor<Node>(*root_, false), PinNodes())) {
      items.push_back(project(node));
    }
    return items;
  }

  std::int32_t count_ = 0;
  std::unique_ptr<Node> root_;
  // Sequences of a const map pin it too, hence a pointer to a mutable object.
  std::unique_ptr<internal::NodeGraveyard<Node>> graveyard_ =
      std::make_unique<internal::NodeGraveyard<Node>>();
};

}  // namespace Client::Utility::Trie
