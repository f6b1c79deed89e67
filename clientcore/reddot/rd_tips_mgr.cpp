#include "clientcore/reddot/rd_tips_mgr.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "clientcore/platform/log.h"
#include "clientcore/reddot/internal/code_units.h"
#include "clientcore/reddot/internal/trie_walk.h"

namespace Client {

RDTipsMgr& RDTipsMgr::Inst() {
  // Never destroyed: components torn down at process exit may still deregister.
  static RDTipsMgr* const instance = new RDTipsMgr();
  return *instance;
}

bool RDTipsMgr::Refused(std::string_view key) {
  if (Utility::Trie::internal::IsAscii(key)) return false;
  Platform::Log::Error("Red-dot key [" + std::string(key) + "] is not 7-bit ASCII; it is refused.");
  return true;
}

void RDTipsMgr::Register(std::string_view key, const Listener& func) {
  if (Refused(key)) return;
  Map::Node* node = redDotTips.FindWord(key);
  if (node == nullptr) node = redDotTips.Insert(key, Record(0, nullptr));
  if (node == nullptr || !func) return;
  ListenerList& list = ListOf(*node);
  if (!list.Contains(func)) list.Append(func);
}

void RDTipsMgr::Deregister(std::string_view key, const Listener& func) {
  if (Refused(key)) return;
  const Map::Node* node = redDotTips.FindWord(key);
  if (node != nullptr && node->Record().actionList) node->Record().actionList->RemoveFirst(func);
}

void RDTipsMgr::Fresh(std::string_view key, std::int32_t dotNum) {
  if (Refused(key)) return;
  const std::int32_t count = Enable ? dotNum : 0;
  if (!key.empty()) {
    FreshAscii(key, count);
    return;
  }
  // An empty key: the map's own steps log what is wrong and store nothing.
  Record record;
  if (!redDotTips.TryGetValue(key, record)) redDotTips.Add(key, Record(count, nullptr));
}

void RDTipsMgr::Fresh(std::string_view key, bool isShow) {
  Fresh(key, std::int32_t{isShow ? 1 : 0});
}

// For an ASCII key the analysed path and the text walk are the same, so one
// walk finds (or creates) the node that the general steps would reach.
void RDTipsMgr::FreshAscii(std::string_view key, std::int32_t count) {
  Map::Node* node = redDotTips.FindNode(key);
  if (node != nullptr && node->IsTerminal()) {
    if (node->Record().pointCount == count) return;
    node->SetRecord(Record(count, node->Record().actionList));
  } else {
    node = redDotTips.Insert(key, Record(count, nullptr));
    if (node == nullptr) return;
  }
  FireFrom(*node, count != 0);
}

// The key's own listeners, then those of each stored ancestor, nearest first.
// Entries and lists are never removed, so the parent chain and the lists stay
// valid while listeners run (and add entries).
void RDTipsMgr::FireFrom(const Map::Node& node, bool isShow) {
  for (const Map::Node* current = &node; current != nullptr; current = current->Parent()) {
    if (!current->IsTerminal()) continue;
    if (ListenerList* list = current->Record().actionList) list->InvokeAll(isShow);
  }
}

ListenerList& RDTipsMgr::ListOf(Map::Node& node) {
  if (!node.Record().actionList) {
    node.SetRecord(Record(node.Record().pointCount, &lists_.emplace_back()));
  }
  return *node.Record().actionList;
}

std::int32_t RDTipsMgr::CanShowCount(std::string_view key) const {
  if (Refused(key)) return 0;
  const auto sum = redDotTips.PrefixSummary(key);
  return sum ? static_cast<std::int32_t>(*sum) : 0;
}

void RDTipsMgr::DebugPrint(std::string_view key, bool logAll) const {
  if (Refused(key)) return;
  auto nodes = redDotTips.GetTerminalChildren(key);
  if (nodes.IsNone()) {
    Platform::Log::Error(std::string("找不到的红点前缀").append(key));
    return;
  }
  std::string lines;
  std::uint32_t sum = 0;
  std::int32_t entries = 0;
  for (const Map::Node& node : nodes) {
    const std::int32_t count = node.Record().pointCount;
    if (count > 0 || logAll) lines += fmt::format("{0} Count：{1}\n", node.ToString(), count);
    sum += static_cast<std::uint32_t>(count);
    ++entries;
  }
  Platform::Log::Error(fmt::format("'{0}'总红点数：{1} eventCount：{2}\n", key,
                                   static_cast<std::int32_t>(sum), entries) +
                       lines);
}

std::vector<RDTipsMgr::StoredKey> RDTipsMgr::StoredKeys(std::string_view key) const {
  std::vector<StoredKey> keys;
  if (Refused(key)) return keys;
  const Map::Node* start =
      Utility::Trie::internal::Walk(redDotTips.Root(), Utility::Trie::internal::CodeUnits(key));
  if (start == nullptr) return keys;
  // Children are pushed in reverse so they come off the stack in map order.
  std::vector<const Map::Node*> pending{start};
  while (!pending.empty()) {
    const Map::Node* node = pending.back();
    pending.pop_back();
    if (node->IsTerminal()) keys.push_back({node->ToString(), node->Record().pointCount});
    const std::size_t firstChild = pending.size();
    for (const Map::Node& child : node->Children()) pending.push_back(&child);
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(firstChild), pending.end());
  }
  return keys;
}

}  // namespace Client
