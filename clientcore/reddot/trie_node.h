// TrieNode: one node of a Trie, one per UTF-16 code unit of the stored words.
//
// A node carries the code on the edge from its parent (the root carries 32, a
// space, which never takes part in a lookup), whether a stored word ends here,
// a non-owning link to its parent and its owned children in insertion order.
// The structure changes only through the Trie. A node stays valid until its
// trie removes it, is cleared or destroyed, and also while any lazy sequence
// of its trie is alive.
// Thread-safety: none; used with its trie from one thread at a time.
#pragma once

#include <cstdint>
#include <string>

#include "clientcore/reddot/internal/child_table.h"
#include "clientcore/reddot/internal/trie_walk.h"

namespace Client::Utility::Trie {

class Trie;

class TrieNode {
 public:
  explicit TrieNode(char16_t key, bool isTerminal = false) : key_(key), terminal_(isTerminal) {}
  TrieNode(const TrieNode&) = delete;
  TrieNode& operator=(const TrieNode&) = delete;

  char16_t Key() const { return key_; }
  bool IsTerminal() const { return terminal_; }
  // nullptr only for the root (and for detached nodes).
  const TrieNode* Parent() const { return parent_; }
  std::uint32_t ChildCount() const { return children_.Size(); }
  // The child under `code`, or nullptr.
  const TrieNode* Child(char16_t code) const { return children_.Find(code); }
  // The UTF-8 text of the codes from the first level down to this node,
  // root-first: the stored word when IsTerminal().
  std::string Word() const;

 private:
  friend class Trie;
  friend struct internal::NodeAccess;
  friend class internal::ChildTable<TrieNode>;

  TrieNode* parent_ = nullptr;
  internal::ChildTable<TrieNode> children_;
  char16_t key_;
  bool terminal_;
};

}  // namespace Client::Utility::Trie
