// The algorithms both tries share: walks by a code sequence, pruning, and the
// lazy sequences (pre-order over stored nodes, the chain of stored ancestors).
//
// Node requirements: the fields parent_, children_ (a ChildTable), key_ and
// terminal_, reachable through `friend struct NodeAccess`.
// Thread-safety: none; used with its trie from one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "clientcore/reddot/internal/child_table.h"
#include "clientcore/reddot/internal/code_units.h"
#include "clientcore/reddot/internal/collection_modified.h"
#include "clientcore/reddot/internal/node_graveyard.h"

namespace Client::Utility::Trie::internal {

struct NodeAccess {
  template <class N>
  static auto& Children(N& node) {
    return node.children_;
  }
  template <class N>
  static N* Parent(N& node) {
    return node.parent_;
  }
  template <class N>
  static bool IsTerminal(const N& node) {
    return node.terminal_;
  }
  template <class N>
  static void SetTerminal(N& node, bool terminal) {
    node.terminal_ = terminal;
  }
  template <class N>
  static char16_t Key(const N& node) {
    return node.key_;
  }
};

// The node reached from `from` by `units`, or nullptr where a code has no child.
template <class N, class Units>
N* Walk(N& from, const Units& units) {
  N* node = &from;
  for (std::size_t i = 0, n = units.size(); i < n && node != nullptr; ++i) {
    node = NodeAccess::Children(*node).Find(units[i]);
  }
  return node;
}

// Walks `units` from `root`, creating each missing node with
// `make(code, parent)` (which answers a std::unique_ptr<N>).
template <class N, class Units, class Make>
N& WalkOrCreate(N& root, const Units& units, Make&& make) {
  N* node = &root;
  for (std::size_t i = 0, n = units.size(); i < n; ++i) {
    auto& children = NodeAccess::Children(*node);
    N* child = children.Find(units[i]);
    node = child != nullptr ? child : &children.Add(units[i], make(units[i], node));
  }
  return *node;
}

// Node removal: clears the terminal mark, then takes childless nodes out of
// their parents upwards until a stored word, a node with other children, or
// the root. Dropped nodes go to `graveyard`.
template <class N>
void PruneFrom(N& start, NodeGraveyard<N>& graveyard) {
  NodeAccess::SetTerminal(start, false);
  N* node = &start;
  while (NodeAccess::Children(*node).Empty()) {
    N* parent = NodeAccess::Parent(*node);
    if (parent == nullptr) return;
    graveyard.Bury(NodeAccess::Children(*parent).Remove(NodeAccess::Key(*node)));
    if (NodeAccess::IsTerminal(*parent)) return;
    node = parent;
  }
}

// Clear: empties the old root's children (open enumerations of them fail),
// buries the old tree and puts `fresh` in its place.
template <class N>
void ReplaceRoot(std::unique_ptr<N>& root, std::unique_ptr<N> fresh, NodeGraveyard<N>& graveyard) {
  std::vector<N*> children;
  NodeAccess::Children(*root).ReleaseAll(children);
  for (N* child : children) graveyard.Bury(std::unique_ptr<N>(child));
  graveyard.Bury(std::exchange(root, std::move(fresh)));
}

// The codes from the first level down to `node`, root-first.
template <class N>
std::u16string UnitsTo(const N& node) {
  std::u16string units;
  for (const N* n = &node; NodeAccess::Parent(*n) != nullptr; n = NodeAccess::Parent(*n)) {
    units.push_back(NodeAccess::Key(*n));
  }
  return {units.rbegin(), units.rend()};
}

// Pre-order over the stored nodes of a subtree, children in table order,
// optionally with the subtree's own root first. A node's children are
// enumerated from the moment the walk first goes below it; a change of those
// children while that enumeration is open ends it with
// InvalidOperationException on the next advance.
template <class N>
class PreorderCursor {
 public:
  using Node = const N;

  PreorderCursor(const N& start, bool includeStart) : start_(&start), includeStart_(includeStart) {}

  // The next stored node, or nullptr at the end.
  const N* Next() {
    if (!started_) {
      started_ = true;
      if (includeStart_ && NodeAccess::IsTerminal(*start_)) return Yield(start_);
      Open(start_);
    } else if (yielded_ != nullptr) {
      Open(std::exchange(yielded_, nullptr));
    }
    while (!stack_.empty()) {
      Frame& frame = stack_.back();
      const auto& children = NodeAccess::Children(*frame.node);
      if (children.Version() != frame.version) ::Client::internal::ThrowCollectionModified();
      if (frame.next == children.Size()) {
        stack_.pop_back();
        continue;
      }
      const N* child = children.At(frame.next++);
      if (NodeAccess::IsTerminal(*child)) return Yield(child);
      Open(child);
    }
    return nullptr;
  }

 private:
  struct Frame {
    const N* node;
    std::uint32_t next;
    std::uint32_t version;
  };

  const N* Yield(const N* node) {
    yielded_ = node;  // its children open on the next advance, as a nested enumeration would
    return node;
  }
  void Open(const N* node) {
    stack_.push_back(Frame{node, 0, NodeAccess::Children(*node).Version()});
  }

  const N* start_;
  const N* yielded_ = nullptr;
  std::vector<Frame> stack_;
  bool includeStart_;
  bool started_ = false;
};

// The stored node of a text word and then its stored ancestors, nearest first.
// The walk happens on the first advance, from the trie's root at that time.
template <class N>
class AncestorCursor {
 public:
  using Node = const N;

  AncestorCursor(const std::unique_ptr<N>& root, std::string_view word)
      : root_(&root), word_(word) {}

  const N* Next() {
    if (!started_) {
      started_ = true;
      const N* node = Walk(static_cast<const N&>(**root_), CodeUnits(word_));
      current_ = node != nullptr && NodeAccess::IsTerminal(*node) ? node : nullptr;
      return current_;
    }
    while (current_ != nullptr) {
      current_ = NodeAccess::Parent(*current_);
      if (current_ != nullptr && NodeAccess::IsTerminal(*current_)) return current_;
    }
    return nullptr;
  }

 private:
  const std::unique_ptr<N>* root_;
  std::string word_;
  const N* current_ = nullptr;
  bool started_ = false;
};

// A single-pass range over what `Cursor` yields, each node turned into an
// element by `Project`. It pins the trie's nodes for as long as it lives.
// A sequence may be none (an operation's "no answer"); a none sequence yields
// nothing, so iterating it directly is safe.
// REQUIRES: the trie outlives the sequence.
template <class Cursor, class Project>
class LazySequence {
  using NodeT = typename Cursor::Node;
  using Pin = typename NodeGraveyard<std::remove_const_t<NodeT>>::Pin;

 public:
  using reference = decltype(std::declval<const Project&>()(std::declval<NodeT&>()));

  class iterator {
   public:
    using value_type = std::remove_cvref_t<reference>;
    using difference_type = std::ptrdiff_t;

    iterator() = default;
    explicit iterator(LazySequence* sequence) : sequence_(sequence) {}
    reference operator*() const { return sequence_->project_(*sequence_->current_); }
    iterator& operator++() {
      sequence_->Advance();
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return sequence_->current_ == nullptr; }

   private:
    LazySequence* sequence_ = nullptr;
  };

  // The none sequence.
  LazySequence() = default;
  LazySequence(Cursor cursor, Pin pin) : cursor_(std::move(cursor)), pin_(std::move(pin)) {}
  LazySequence(LazySequence&&) noexcept = default;
  LazySequence& operator=(LazySequence&&) noexcept = default;

  bool IsNone() const { return !cursor_.has_value(); }

  // The first call makes the first advance; later calls resume where it stands.
  iterator begin() {
    if (!started_) {
      started_ = true;
      Advance();
    }
    return iterator(this);
  }
  std::default_sentinel_t end() const { return {}; }

 private:
  void Advance() { current_ = cursor_ ? cursor_->Next() : nullptr; }

  std::optional<Cursor> cursor_;
  Project project_;
  Pin pin_;
  NodeT* current_ = nullptr;
  bool started_ = false;
};

}  // namespace Client::Utility::Trie::internal
