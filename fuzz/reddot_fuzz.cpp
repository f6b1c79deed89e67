// Fuzzes the red-dot registry with arbitrary key bytes against a plain model:
// a sorted map from each key's analysed path (UTF-16 units, every unit above
// 127 as '?') to its count and its listeners.
//
// The input is a list of operations on a fresh RDTipsMgr: Fresh, Register and
// Deregister of one of four recording listeners, Enable switches, and
// dumps. After each operation CanShowCount of the key and of every prefix must
// equal the model's wrapping sum of the counts stored under it; each Fresh
// must call exactly the listeners the registry's rules name, in order.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clientcore/platform/text.h"
#include "clientcore/reddot/listener.h"
#include "clientcore/reddot/rd_tips_mgr.h"
#include "fuzz/fuzz_support.h"

namespace {

using Call = std::pair<int, bool>;  // listener id, isShow
std::vector<Call> calls;

struct Recorder {
  int id;
  void OnRedDot(bool isShow) { calls.emplace_back(id, isShow); }
};
std::array<Recorder, 4> recorders{{{0}, {1}, {2}, {3}}};

Client::Listener ListenerOf(int id) {
  return Client::Listener::Bind<&Recorder::OnRedDot>(&recorders[id]);
}

struct Entry {
  std::int32_t count = 0;
  std::vector<int> listeners;  // registration order
};

bool IsAscii(std::string_view key) {
  for (char c : key) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The path the registry stores a key under.
std::string AnalysedPath(std::string_view key) {
  std::string path;
  for (char16_t unit : Platform::Text::ToUtf16(key))
    path += unit < 128 ? static_cast<char>(unit) : '?';
  return path;
}

class Model {
 public:
  void Fresh(std::string_view key, std::int32_t count) {
    expectedCalls_.clear();
    if (key.empty()) return;
    const std::string path = AnalysedPath(key);
    auto [it, created] = entries_.try_emplace(path);
    if (!IsAscii(key)) {
      // Stored under its analysed path, found there, updated and notified
      // through text walks that miss it: only a new entry takes the count.
      if (created) it->second.count = count;
      return;
    }
    if (!created && it->second.count == count) return;
    it->second.count = count;
    for (std::size_t length = path.size(); length > 0; --length) {
      const auto stored = entries_.find(path.substr(0, length));
      if (stored == entries_.end()) continue;
      for (int id : stored->second.listeners) expectedCalls_.emplace_back(id, count != 0);
    }
  }

  void Register(std::string_view key, int id) {
    if (key.empty()) return;
    Entry& entry = entries_[AnalysedPath(key)];
    if (id < 0) return;
    for (int present : entry.listeners) {
      if (present == id) return;
    }
    entry.listeners.push_back(id);
  }

  void Deregister(std::string_view key, int id) {
    if (key.empty()) return;
    const auto it = entries_.find(AnalysedPath(key));
    if (it == entries_.end()) return;
    std::vector<int>& listeners = it->second.listeners;
    for (auto at = listeners.begin(); at != listeners.end(); ++at) {
      if (*at == id) {
        listeners.erase(at);
        return;
      }
    }
  }

  // Text walks find only ASCII prefixes.
  std::int32_t CanShowCount(std::string_view prefix) const {
    if (prefix.empty() || !IsAscii(prefix)) return 0;
    std::uint32_t sum = 0;
    for (auto it = entries_.lower_bound(std::string(prefix));
         it != entries_.end() && it->first.starts_with(prefix); ++it) {
      sum += static_cast<std::uint32_t>(it->second.count);
    }
    return static_cast<std::int32_t>(sum);
  }

  std::vector<Client::RDTipsMgr::StoredKey> StoredKeys() const {
    std::vector<Client::RDTipsMgr::StoredKey> keys;
    for (const auto& [path, entry] : entries_) keys.push_back({path, entry.count});
    return keys;
  }

  const std::vector<Call>& ExpectedCalls() const { return expectedCalls_; }

 private:
  std::map<std::string, Entry> entries_;
  std::vector<Call> expectedCalls_;
};

// Keys grow from the previous one so that prefixes are common: keep some of
// its bytes, then append a few new ones.
std::string NextKey(Fuzz::Reader& in, const std::string& previous) {
  const std::uint8_t shape = in.Byte();
  const std::size_t kept = (shape >> 3) % (previous.size() + 1);
  std::string key = previous.substr(0, kept);
  key += in.Bytes(shape & 7);
  return key;
}

void CheckCounts(const Client::RDTipsMgr& registry, const Model& model, std::string_view key) {
  for (std::size_t length = 0; length <= key.size(); ++length) {
    const std::string_view prefix = key.substr(0, length);
    FUZZ_CHECK_MSG(registry.CanShowCount(prefix) == model.CanShowCount(prefix),
                   "prefix of " + std::to_string(length) +
                       " bytes: " + std::to_string(registry.CanShowCount(prefix)) + " vs " +
                       std::to_string(model.CanShowCount(prefix)));
    FUZZ_CHECK(registry.CanShow(prefix) == (model.CanShowCount(prefix) > 0));
  }
}

// One operation; its low three bits choose it, the others its listener,
// count width or flag.
void Apply(std::uint8_t op, const std::string& key, Fuzz::Reader& in, Client::RDTipsMgr& registry,
           Model& model) {
  const int id = op >> 4 & 3;
  const bool flag = (op & 8) != 0;
  switch (op & 7) {
    case 0:
    case 1: {
      calls.clear();
      std::int32_t count = 0;
      if ((op & 7) == 0) {
        count = flag ? in.Int32() : static_cast<std::int8_t>(in.Byte());
        registry.Fresh(key, count);
      } else {
        count = flag ? 1 : 0;
        registry.Fresh(key, flag);
      }
      model.Fresh(key, registry.Enable ? count : 0);
      FUZZ_CHECK_MSG(calls == model.ExpectedCalls(),
                     std::to_string(calls.size()) + " calls, expected " +
                         std::to_string(model.ExpectedCalls().size()));
      break;
    }
    case 2:
      registry.Register(key, ListenerOf(id));
      model.Register(key, id);
      break;
    case 3:
      registry.Register(key, Client::Listener());
      model.Register(key, -1);
      break;
    case 4:
      registry.Deregister(key, ListenerOf(id));
      model.Deregister(key, id);
      break;
    case 5:
      registry.Enable = !registry.Enable;
      break;
    case 6: {
      std::vector<Client::RDTipsMgr::StoredKey> stored = registry.StoredKeys("");
      std::sort(stored.begin(), stored.end(),
                [](const auto& a, const auto& b) { return a.key < b.key; });
      FUZZ_CHECK(stored == model.StoredKeys());
      break;
    }
    default:
      registry.DebugPrint(key, flag);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::SilenceLog();
  Client::RDTipsMgr registry;
  Model model;
  Fuzz::Reader in(Fuzz::AsText(data, size));
  std::string key;
  while (!in.Empty()) {
    const std::uint8_t op = in.Byte();
    key = NextKey(in, key);
    Apply(op, key, in, registry, model);
    CheckCounts(registry, model, key);
  }
  return 0;
}
