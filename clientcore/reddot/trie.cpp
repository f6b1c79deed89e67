/*
 * Keeps a set of words by turning each text into UTF-16 code units and walking them down from the
 * root, one node per unit. A word exists where its last node is marked terminal, and count_
 * follows the number of such marks. Dropped nodes go through the graveyard, so sequences from
 * Words() can still stand on them.
 */
#include "clientcore/reddot/trie.h"

#include <utility>

#include "clientcore/platform/log.h"
#include "clientcore/reddot/internal/code_units.h"

namespace Client::Utility::Trie {
namespace {

constexpr std::string_view kWordEmpty = "Word is empty or null.";
constexpr std::string_view kWordDuplicate = "Word already exists in Trie.";
constexpr std::string_view kWordMissing = "Word doesn't belong to trie.";
constexpr std::string_view kPrefixEmpty = "Prefix is either null or empty.";

std::unique_ptr<TrieNode> NewRoot() { return std::make_unique<TrieNode>(u' '); }

}  // namespace

std::string TrieNode::Word() const { return internal::Utf8FromUnits(internal::UnitsTo(*this)); }

Trie::Trie()
    : root_(NewRoot()), graveyard_(std::make_unique<internal::NodeGraveyard<TrieNode>>()) {}

Trie::~Trie() = default;

void Trie::Add(std::string_view word) {
  const internal::CodeUnits units(word);
  // An empty text would end at the root, which must never become a word.
  if (units.empty()) {
    Platform::Log::Error(kWordEmpty);
    return;
  }
  TrieNode& node = internal::WalkOrCreate(*root_, units, [](char16_t code, TrieNode* parent) {
    auto child = std::make_unique<TrieNode>(code);
    // Word() is given only the node, so it needs this upward link to recover the text.
    child->parent_ = parent;
    return child;
  });
  if (node.terminal_) {
    Platform::Log::Error(kWordDuplicate);
    return;
  }
  // With "mail" stored, adding "ma" creates no node and only sets this mark.
  node.terminal_ = true;
  ++count_;
}

void Trie::Remove(std::string_view word) {
  const internal::CodeUnits units(word);
  if (units.empty()) {
    Platform::Log::Error(kWordEmpty);
    return;
  }
  TrieNode* node = internal::Walk(*root_, units);
  // Reaching a node is not enough: with only "mail" stored, "ma" has a node but is no word.
  if (node == nullptr || !node->terminal_) {
    Platform::Log::Error(kWordMissing);
    return;
  }
  --count_;
  internal::PruneFrom(*node, *graveyard_);
}

bool Trie::ContainsWord(std::string_view word) const {
  const internal::CodeUnits units(word);
  if (units.empty()) {
    Platform::Log::Error(kWordEmpty);
    return false;
  }
  const TrieNode* node = internal::Walk(static_cast<const TrieNode&>(*root_), units);
  return node != nullptr && node->terminal_;
}

bool Trie::ContainsPrefix(std::string_view prefix) const {
  const internal::CodeUnits units(prefix);
  if (units.empty()) {
    Platform::Log::Error(kPrefixEmpty);
    return false;
  }
  return internal::Walk(static_cast<const TrieNode&>(*root_), units) != nullptr;
}

std::optional<std::vector<std::string>> Trie::SearchByPrefix(std::string_view prefix) const {
  const internal::CodeUnits units(prefix);
  if (units.empty()) {
    Platform::Log::Error(kPrefixEmpty);
    return std::vector<std::string>{};
  }
  const TrieNode* node = internal::Walk(static_cast<const TrieNode&>(*root_), units);
  if (node == nullptr) return std::nullopt;
  std::vector<std::string> words;
  // True includes the prefix's own node when it is a stored word; Words() passes false because the
  // root never is one.
  internal::PreorderCursor<TrieNode> cursor(*node, true);
  for (const TrieNode* stored = cursor.Next(); stored != nullptr; stored = cursor.Next()) {
    words.push_back(stored->Word());
  }
  return words;
}

void Trie::Clear() {
  count_ = 0;
  // The old tree is handed to the graveyard because a live sequence may still be reading it.
  internal::ReplaceRoot(root_, NewRoot(), *graveyard_);
}

Trie::WordSequence Trie::Words() const {
  // The pin keeps dropped nodes allocated until the sequence is gone.
  return WordSequence(internal::PreorderCursor<TrieNode>(*root_, false),
                      internal::NodeGraveyard<TrieNode>::Pin(graveyard_.get()));
}

}  // namespace Client::Utility::Trie
