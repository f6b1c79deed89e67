// RDTipsMgr: the registry of red-dot notification keys (one per process
// through Inst(); tests and tools may make their own).
//
// Game code sets a count on a text key (Fresh) and user-interface elements
// listen on keys (Register). What a key shows is the sum of the counts of
// every stored key its text begins with: "m" covers "m", "mx" and "mail"
// alike, with no separator. Entries appear through Register or Fresh and are
// never removed; all state lives in one TrieMap whose nodes keep the sum of
// the counts below them, so CanShowCount costs one walk of the key.
//
// Keys are 7-bit ASCII. A key with any other character is refused by every
// operation with the logged error "Red-dot key [<key>] is not 7-bit ASCII;
// it is refused.": nothing is stored or called and CanShowCount answers 0.
// (The trie would store such a key under a lossy path its text walks never
// find, losing updates and notifications without a word.) An empty key goes
// to the map, which logs its messages; nothing is stored or called.
//
// Thread-safety: none. Calls come from the engine's main thread; listeners
// run on that thread, inside the refresh that caused them.
#pragma once

#include <concepts>
#include <cstdint>
#include <deque>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clientcore/reddot/listener.h"
#include "clientcore/reddot/listener_list.h"
#include "clientcore/reddot/trie_map.h"

namespace Client {

class RDTipsMgr {
 public:
  // A key's entry: its own count and its listeners.
  struct Record {
    Record() = default;
    Record(std::int32_t count, ListenerList* actions) : pointCount(count), actionList(actions) {}

    // The count last stored for this key itself (not the keys below it).
    std::int32_t pointCount = 0;
    // The key's listeners, owned by the registry and shared by every copy of
    // the record. Null until the first listener registers: an entry without
    // listeners costs no list.
    ListenerList* actionList = nullptr;

    bool operator==(const Record&) const = default;
  };

  // The single registry, created on first use; it lives as long as the process.
  static RDTipsMgr& Inst();

  // An empty registry with Enable set; the system itself uses only Inst().
  RDTipsMgr() = default;
  RDTipsMgr(const RDTipsMgr&) = delete;
  RDTipsMgr& operator=(const RDTipsMgr&) = delete;

  // Adds `func` to the key's listeners unless an equal one is there; creates
  // the key's entry (count 0) when needed. Calls nothing. An absent `func`
  // only creates the entry.
  void Register(std::string_view key, const Listener& func);
  // Removes the first listener equal to `func` from the key's listeners. The
  // entry stays, with its count.
  void Deregister(std::string_view key, const Listener& func);

  // Stores `dotNum` (0 while Enable is off) as the key's own count. When that
  // changes the stored count, or the key is new, calls the listeners of the
  // key and then of each stored key that is a proper prefix of it, longest
  // first, each list in registration order, with the changed key's own state
  // (count != 0), not the sum under the listener's key; keys below are not
  // told. A listener may refresh other keys (the calls nest) but must not
  // change the listeners of a key being notified: that ends the refresh with
  // Platform::InvalidOperationException. An error from a listener ends the
  // refresh too, after the count was stored.
  void Fresh(std::string_view key, std::int32_t dotNum);
  // Fresh(key, isShow ? 1 : 0).
  void Fresh(std::string_view key, bool isShow);
  // Fresh(key, value) for each (key, value) pair in the collection's order,
  // value a bool or a 32-bit count.
  template <class Pairs>
  requires std::ranges::input_range<const Pairs&> &&
      requires(std::ranges::range_reference_t<const Pairs&> pair) {
    {std::string_view(pair.first)};
    requires std::same_as < std::remove_cvref_t<decltype(pair.second)>,
    bool > || std::same_as<std::remove_cvref_t<decltype(pair.second)>, std::int32_t>;
  }
  void Fresh(const Pairs& dicKey) {
    for (const auto& pair : dicKey) Fresh(std::string_view(pair.first), pair.second);
  }

  // The sum, in 32-bit signed arithmetic that wraps, of the counts of the key
  // and of every stored key that begins with it; 0 when the key is not in the
  // trie (empty key: logged).
  std::int32_t CanShowCount(std::string_view key) const;
  [[nodiscard]] bool CanShow(std::string_view key) const { return CanShowCount(key) > 0; }

  // Writes one entry to the error log: the total of the stored keys strictly
  // below `key` and their number, then one line per such key whose count is
  // above 0 (every key with `logAll`), in pre-order.
  void DebugPrint(std::string_view key, bool logAll) const;

  // A stored key with its own count, for tools that show the registry.
  struct StoredKey {
    std::string key;
    std::int32_t pointCount = 0;
    bool operator==(const StoredKey&) const = default;
  };
  // The stored keys at and below `key` (every stored key for ""), in
  // pre-order, so that a key comes before the keys that extend it. Logs nothing.
  [[nodiscard]] std::vector<StoredKey> StoredKeys(std::string_view key) const;

 private:
  struct PointCountSum {
    using Value = std::uint32_t;  // unsigned: sums wrap like 32-bit signed ones
    static Value Of(const Record& record) { return static_cast<Value>(record.pointCount); }
  };
  using Map = Utility::Trie::TrieMap<Record, PointCountSum>;

  // Logs the refusal of a key outside 7-bit ASCII; true when refused.
  static bool Refused(std::string_view key);
  void FreshAscii(std::string_view key, std::int32_t count);
  static void FireFrom(const Map::Node& node, bool isShow);
  ListenerList& ListOf(Map::Node& node);

  Map redDotTips;
  // Every key's list; a deque keeps them in place. Entries are never removed,
  // so neither are their lists.
  std::deque<ListenerList> lists_;

 public:
  // When false, every refresh stores 0 whatever count it is given.
  bool Enable = true;
};

}  // namespace Client
