// The children of one trie node: a map from a 16-bit code to an owned child
// node, in insertion order.
//
// Everything lives in one heap block (a small header, the child pointers, the
// codes), allocated on the first child; a leaf costs one pointer. Lookups scan
// the packed codes while a node has few children (text keys have at most 128
// distinct codes per node) and go through an open-addressing hash index on
// larger nodes, so wide path-keyed nodes stay O(1). Removing a child keeps the
// order of the others. Version() changes with every change of the children,
// so enumerations can tell that the table changed under them.
//
// The table owns its children; destroying it frees the whole subtree without
// recursion, so arbitrarily deep tries cannot overflow the stack.
//
// Node requirements: a `children_` table, reachable as a friend.
// Thread-safety: none; a table is used from one thread at a time.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace Client::Utility::Trie::internal {

template <class Node>
class ChildTable {
 public:
  ChildTable() = default;
  ChildTable(const ChildTable&) = delete;
  ChildTable& operator=(const ChildTable&) = delete;
  ~ChildTable() {
    if (block_ == nullptr) return;
    FreeSubtrees();
    ::operator delete(block_);
  }

  std::uint32_t Size() const { return block_ ? block_->size : 0; }
  bool Empty() const { return Size() == 0; }
  // Changes with every Add, Remove and ReleaseAll.
  std::uint32_t Version() const { return block_ ? block_->version : 0; }

  // REQUIRES: index < Size().
  Node* At(std::uint32_t index) const { return Nodes()[index]; }
  char16_t KeyAt(std::uint32_t index) const { return Keys()[index]; }

  // The child under `key`, or nullptr.
  Node* Find(char16_t key) const {
    if (block_ == nullptr) return nullptr;
    const std::uint32_t slot = SlotOf(key);
    return slot == kNone ? nullptr : Nodes()[slot];
  }

  // Appends `child` under `key` and answers it.
  // REQUIRES: Find(key) == nullptr.
  Node& Add(char16_t key, std::unique_ptr<Node> child) {
    assert(Find(key) == nullptr);
    if (block_ == nullptr || block_->size == block_->capacity) Grow();
    const std::uint32_t slot = block_->size++;
    Nodes()[slot] = child.release();
    Keys()[slot] = key;
    if (block_->indexBits) IndexInsert(key, slot);
    ++block_->version;
    return *Nodes()[slot];
  }

  // Takes the child under `key` out of the table (nullptr when there is none).
  std::unique_ptr<Node> Remove(char16_t key) {
    if (block_ == nullptr) return nullptr;
    const std::uint32_t slot = SlotOf(key);
    if (slot == kNone) return nullptr;
    Node* child = Nodes()[slot];
    const std::uint32_t tail = block_->size - slot - 1;
    std::memmove(Nodes() + slot, Nodes() + slot + 1, tail * sizeof(Node*));
    std::memmove(Keys() + slot, Keys() + slot + 1, tail * sizeof(char16_t));
    --block_->size;
    if (block_->indexBits) RebuildIndex();
    ++block_->version;
    return std::unique_ptr<Node>(child);
  }

  // Hands ownership of every child to `out` (in table order) and empties the table.
  void ReleaseAll(std::vector<Node*>& out) {
    if (block_ == nullptr) return;
    out.insert(out.end(), Nodes(), Nodes() + block_->size);
    block_->size = 0;
    if (block_->indexBits) RebuildIndex();
    ++block_->version;
  }

 private:
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};
  // Nodes with more children than this get a hash index.
  static constexpr std::uint32_t kLinearLimit = 16;
  // One slot per possible 16-bit code.
  static constexpr std::uint32_t kMaxChildren = 1u << 16;

  struct Header {
    std::uint32_t size;
    std::uint32_t capacity;
    std::uint32_t version;
    std::uint32_t indexBits;  // 0: no index; else the index has 1 << indexBits entries
  };
  static_assert(sizeof(Header) % alignof(Node*) == 0);

  // Block layout: Header, Node* nodes[capacity], char16_t keys[capacity],
  // padding to 4, std::uint32_t index[1 << indexBits] (slot + 1; 0 is empty).
  static std::size_t IndexOffset(std::uint32_t capacity) {
    const std::size_t end = sizeof(Header) + capacity * (sizeof(Node*) + sizeof(char16_t));
    return (end + 3) & ~std::size_t{3};
  }

  Node** Nodes() const { return reinterpret_cast<Node**>(block_ + 1); }
  char16_t* Keys() const { return reinterpret_cast<char16_t*>(Nodes() + block_->capacity); }
  std::uint32_t* Index() const {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(block_) +
                                            IndexOffset(block_->capacity));
  }

  std::uint32_t FindLinear(char16_t key) const {
    const char16_t* keys = Keys();
    for (std::uint32_t i = 0, n = block_->size; i < n; ++i) {
      if (keys[i] == key) return i;
    }
    return kNone;
  }

  std::uint32_t IndexMask() const { return (1u << block_->indexBits) - 1; }
  std::uint32_t Home(char16_t key) const {
    // Fibonacci hashing: spreads neighbouring codes over the whole index.
    return (std::uint32_t{key} * 0x9E3779B1u) >> (32 - block_->indexBits);
  }

  std::uint32_t FindIndexed(char16_t key) const {
    const std::uint32_t* index = Index();
    const char16_t* keys = Keys();
    for (std::uint32_t i = Home(key);; i = (i + 1) & IndexMask()) {
      if (index[i] == 0) return kNone;
      if (keys[index[i] - 1] == key) return index[i] - 1;
    }
  }

  std::uint32_t SlotOf(char16_t key) const {
    return block_->indexBits ? FindIndexed(key) : FindLinear(key);
  }

  void IndexInsert(char16_t key, std::uint32_t slot) {
    std::uint32_t* index = Index();
    std::uint32_t i = Home(key);
    while (index[i] != 0) i = (i + 1) & IndexMask();
    index[i] = slot + 1;
  }

  void RebuildIndex() {
    std::memset(Index(), 0, (std::size_t{1} << block_->indexBits) * sizeof(std::uint32_t));
    for (std::uint32_t slot = 0; slot < block_->size; ++slot) IndexInsert(Keys()[slot], slot);
  }

  static std::uint32_t NextCapacity(std::uint32_t capacity) {
    const std::uint32_t next =
        capacity < 8 ? (capacity == 0 ? 1 : capacity * 2) : capacity + capacity / 2;
    return next < kMaxChildren ? next : kMaxChildren;
  }

  // The index keeps a load factor of at most one half.
  static std::uint32_t IndexBitsFor(std::uint32_t capacity) {
    if (capacity <= kLinearLimit) return 0;
    std::uint32_t bits = 1;
    while ((1u << bits) < 2 * capacity) ++bits;
    return bits;
  }

  void Grow() {
    const std::uint32_t capacity = NextCapacity(block_ ? block_->capacity : 0);
    const std::uint32_t indexBits = IndexBitsFor(capacity);
    std::size_t bytes = IndexOffset(capacity);
    if (indexBits) bytes += (std::size_t{1} << indexBits) * sizeof(std::uint32_t);
    auto* grown = static_cast<Header*>(::operator new(bytes));
    *grown = Header{0, capacity, 0, indexBits};
    Header* old = block_;
    block_ = grown;
    if (old != nullptr) {
      block_->size = old->size;
      block_->version = old->version;
      std::memcpy(Nodes(), reinterpret_cast<Node**>(old + 1), old->size * sizeof(Node*));
      std::memcpy(Keys(),
                  reinterpret_cast<char16_t*>(reinterpret_cast<Node**>(old + 1) + old->capacity),
                  old->size * sizeof(char16_t));
      ::operator delete(old);
    }
    if (indexBits) RebuildIndex();
  }

  void FreeSubtrees() {
    if (block_->size == 0) return;
    std::vector<Node*> pending;
    ReleaseAll(pending);
    while (!pending.empty()) {
      Node* node = pending.back();
      pending.pop_back();
      node->children_.ReleaseAll(pending);
      delete node;  // its table is empty now, so this does not recurse
    }
  }

  Header* block_ = nullptr;
};

}  // namespace Client::Utility::Trie::internal
