// Trie: a set of text words stored as a trie with one node per UTF-16 code
// unit; the record-less sibling of TrieMap.
//
// Every operation walks the text's own code units (texts are UTF-8), so
// non-ASCII words are stored and found as written. Problems are not raised:
// they are written to the engine's error log ("Word is empty or null.",
// "Word already exists in Trie.", "Word doesn't belong to trie.", "Prefix is
// either null or empty.") and the operation answers false or none, or leaves
// the trie unchanged.
//
// Words() reads the live trie as it is advanced, in pre-order with children in
// the order they were added; changing the children of a node it is
// enumerating ends it with Platform::InvalidOperationException.
// REQUIRES: sequences do not outlive their trie.
// Thread-safety: none; a trie is used from one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clientcore/reddot/internal/node_graveyard.h"
#include "clientcore/reddot/internal/trie_walk.h"
#include "clientcore/reddot/trie_node.h"

namespace Client::Utility::Trie {

class Trie {
  struct WordOf {
    std::string operator()(const TrieNode& node) const { return node.Word(); }
  };

 public:
  using WordSequence = internal::LazySequence<internal::PreorderCursor<TrieNode>, WordOf>;

  Trie();
  Trie(const Trie&) = delete;
  Trie& operator=(const Trie&) = delete;
  ~Trie();

  void Add(std::string_view word);
  // Removes the word and prunes the branch that no longer leads to one.
  void Remove(std::string_view word);
  [[nodiscard]] bool ContainsWord(std::string_view word) const;
  // True when the walk reaches a node, stored word or not.
  [[nodiscard]] bool ContainsPrefix(std::string_view prefix) const;
  // The stored words beginning with `prefix` (itself included), in pre-order;
  // an empty list for an empty prefix (after its message), none when no word
  // begins with it.
  [[nodiscard]] std::optional<std::vector<std::string>> SearchByPrefix(
      std::string_view prefix) const;
  void Clear();
  std::int32_t Count() const { return count_; }
  [[nodiscard]] bool IsEmpty() const { return count_ == 0; }
  // Lazily, every stored word in pre-order.
  WordSequence Words() const;
  const TrieNode& Root() const { return *root_; }

 private:
  std::int32_t count_ = 0;
  std::unique_ptr<TrieNode> root_;
  std::unique_ptr<internal::NodeGraveyard<TrieNode>> graveyard_;
};

}  // namespace Client::Utility::Trie
