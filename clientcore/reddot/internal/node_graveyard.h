// Deferred freeing of trie nodes while lazy sequences over the trie are alive.
//
// A sequence holds a Pin for its whole life. Nodes that the trie drops while
// any pin is held (pruned branches, the tree replaced by Clear) are kept here
// and freed when the last pin goes, so a sequence that still points into a
// dropped branch reads valid, detached nodes instead of freed memory.
// Thread-safety: none; used with its trie from one thread at a time.
#pragma once

#include <cassert>
#include <memory>
#include <utility>
#include <vector>

namespace Client::Utility::Trie::internal {

template <class Node>
class NodeGraveyard {
 public:
  class Pin {
   public:
    Pin() = default;
    explicit Pin(NodeGraveyard* graveyard) : graveyard_(graveyard) { ++graveyard_->pins_; }
    Pin(Pin&& other) noexcept : graveyard_(std::exchange(other.graveyard_, nullptr)) {}
    Pin& operator=(Pin&& other) noexcept {
      if (this != &other) {
        Reset();
        graveyard_ = std::exchange(other.graveyard_, nullptr);
      }
      return *this;
    }
    ~Pin() { Reset(); }

   private:
    void Reset() {
      if (graveyard_ != nullptr) std::exchange(graveyard_, nullptr)->Unpin();
    }
    NodeGraveyard* graveyard_ = nullptr;
  };

  NodeGraveyard() = default;
  NodeGraveyard(const NodeGraveyard&) = delete;
  NodeGraveyard& operator=(const NodeGraveyard&) = delete;
  // REQUIRES: no pin is alive (sequences must not outlive their trie).
  ~NodeGraveyard() { assert(pins_ == 0); }

  // Frees `node` (and what it still owns) now, or when the last pin goes.
  void Bury(std::unique_ptr<Node> node) {
    if (pins_ > 0 && node != nullptr) dead_.push_back(std::move(node));
  }

 private:
  void Unpin() {
    if (--pins_ == 0) dead_.clear();
  }

  int pins_ = 0;
  std::vector<std::unique_ptr<Node>> dead_;
};

}  // namespace Client::Utility::Trie::internal
