// The red-dot registry (RDTipsMgr over its summed TrieMap) against the plainest
// structure that answers the same questions: a std::map<std::string, int>,
// whose prefix totals are a lower_bound range scan.
//
// Workload: the 1,000,000 distinct keys "mail.0000.00" .. "mail.9999.99" in a
// fixed shuffled order, counts 1..5 with every 1000th count near INT32_MAX / 2
// so that the totals wrap around; listeners on every 100th distinct proper
// prefix of the keys (1% of the prefixes).
//
// Each measured question has a ".../trie" and a ".../map_baseline" run; at the
// end the reporter prints their ratios.
//
// Memory: each structure is built in a fresh process (this program re-run
// with --memory-probe=trie|map_baseline), which reads its peak resident set
// size (getrusage ru_maxrss) and its heap in use (mallinfo2) after making the
// keys and again after storing them all; the differences divided by the key
// count are the bytes per stored key. A fresh process keeps memory freed by
// earlier benchmarks from hiding part of the cost.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "clientcore/reddot/rd_tips_mgr.h"
#include "clientcore/reddot/trie_map.h"

namespace {

using Client::Listener;
using Client::RDTipsMgr;
using Baseline = std::map<std::string, int>;

constexpr int kKeys = 1'000'000;

struct Workload {
  std::vector<std::string> keys;  // shuffled
  std::vector<std::int32_t> counts;
  std::vector<std::string> listenerPrefixes;
};

std::string Digits(int value, int width) {
  std::string text(width, '0');
  for (int i = width - 1; i >= 0; --i, value /= 10) text[i] = static_cast<char>('0' + value % 10);
  return text;
}

// Every distinct proper prefix of the keys, shortest first; every 100th gets a listener.
std::vector<std::string> ListenerPrefixes() {
  std::vector<std::string> all;
  for (std::string_view head : {"m", "ma", "mai", "mail", "mail."}) all.emplace_back(head);
  for (int width = 1; width <= 4; ++width) {
    int limit = 1;
    for (int i = 0; i < width; ++i) limit *= 10;
    for (int n = 0; n < limit; ++n) all.push_back("mail." + Digits(n, width));
  }
  for (int n = 0; n < 10000; ++n) all.push_back("mail." + Digits(n, 4) + ".");
  for (int n = 0; n < 100000; ++n)
    all.push_back("mail." + Digits(n / 10, 4) + "." + Digits(n % 10, 1));
  std::vector<std::string> chosen;
  for (std::size_t i = 0; i < all.size(); i += 100) chosen.push_back(all[i]);
  return chosen;
}

Workload MakeWorkload() {
  Workload w;
  w.keys.reserve(kKeys);
  for (int n = 0; n < kKeys; ++n)
    w.keys.push_back("mail." + Digits(n / 100, 4) + "." + Digits(n % 100, 2));
  std::mt19937_64 random(7);
  std::shuffle(w.keys.begin(), w.keys.end(), random);
  w.counts.resize(kKeys);
  for (int i = 0; i < kKeys; ++i) w.counts[i] = i % 1000 == 0 ? INT32_MAX / 2 + i : 1 + i % 5;
  w.listenerPrefixes = ListenerPrefixes();
  return w;
}

const Workload& TheWorkload() {
  static const Workload* workload = new Workload(MakeWorkload());
  return *workload;
}

struct CallCounter {
  std::uint64_t calls = 0;
  void OnChange(bool) { ++calls; }
};

CallCounter& Counter() {
  static CallCounter counter;
  return counter;
}

void RegisterListeners(RDTipsMgr& registry, const Workload& w) {
  for (const std::string& prefix : w.listenerPrefixes) {
    registry.Register(prefix, Listener::Bind<&CallCounter::OnChange>(&Counter()));
  }
}

std::unique_ptr<RDTipsMgr> FilledRegistry(const Workload& w) {
  auto registry = std::make_unique<RDTipsMgr>();
  RegisterListeners(*registry, w);
  for (int i = 0; i < kKeys; ++i) registry->Fresh(w.keys[i], w.counts[i]);
  return registry;
}

std::unique_ptr<Baseline> FilledBaseline(const Workload& w) {
  auto map = std::make_unique<Baseline>();
  for (int i = 0; i < kKeys; ++i) (*map)[w.keys[i]] = w.counts[i];
  return map;
}

// The baseline's answer to CanShowCount: a range scan over the keys that begin
// with the prefix, summed with 32-bit wrap-around.
std::int32_t BaselineCount(const Baseline& map, std::string_view prefix) {
  std::uint32_t sum = 0;
  for (auto it = map.lower_bound(std::string(prefix));
       it != map.end() && std::string_view(it->first).starts_with(prefix); ++it) {
    sum += static_cast<std::uint32_t>(it->second);
  }
  return static_cast<std::int32_t>(sum);
}

// ---- Fresh of 1M new keys / insert ----

void FreshNewTrie(benchmark::State& state) {
  const Workload& w = TheWorkload();
  for (auto _ : state) {
    state.PauseTiming();
    auto registry = std::make_unique<RDTipsMgr>();
    RegisterListeners(*registry, w);
    state.ResumeTiming();
    for (int i = 0; i < kKeys; ++i) registry->Fresh(w.keys[i], w.counts[i]);
    state.PauseTiming();
    registry.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void FreshNewBaseline(benchmark::State& state) {
  const Workload& w = TheWorkload();
  for (auto _ : state) {
    auto map = std::make_unique<Baseline>();
    for (int i = 0; i < kKeys; ++i) (*map)[w.keys[i]] = w.counts[i];
    state.PauseTiming();
    map.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

// ---- Queries on the filled structures ----

struct Filled {
  std::unique_ptr<RDTipsMgr> registry;
  std::unique_ptr<Baseline> baseline;
  std::vector<std::string> nineCharPrefixes;
  bool identical = true;
};

const Filled& TheFilled() {
  static const Filled* filled = [] {
    const Workload& w = TheWorkload();
    auto* f = new Filled{FilledRegistry(w), FilledBaseline(w), {}, true};
    std::mt19937 random(11);
    for (int i = 0; i < 4096; ++i)
      f->nineCharPrefixes.push_back("mail." + Digits(random() % 10000, 4));
    std::vector<std::string> checked = {"m", "mail.", "mail.1", "mail.1234.5", "q"};
    checked.insert(checked.end(), f->nineCharPrefixes.begin(), f->nineCharPrefixes.end());
    for (const std::string& prefix : checked) {
      f->identical &= f->registry->CanShowCount(prefix) == BaselineCount(*f->baseline, prefix);
    }
    return f;
  }();
  return *filled;
}

const std::vector<std::string>& QueryPrefixes(int length) {
  static const std::vector<std::string> one = {"m"};
  static const std::vector<std::string> five = {"mail."};
  return length == 1 ? one : length == 5 ? five : TheFilled().nineCharPrefixes;
}

template <class Query>
void CountQuery(benchmark::State& state, int prefixLength, Query query) {
  const Filled& f = TheFilled();
  if (!f.identical) {
    state.SkipWithError("trie and baseline totals differ");
    return;
  }
  const auto& prefixes = QueryPrefixes(prefixLength);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(query(f, prefixes[i]));
    if (++i == prefixes.size()) i = 0;
  }
}

void CanShowCountTrie(benchmark::State& state, int prefixLength) {
  CountQuery(state, prefixLength,
             [](const Filled& f, const std::string& p) { return f.registry->CanShowCount(p); });
}

void CanShowCountBaseline(benchmark::State& state, int prefixLength) {
  CountQuery(state, prefixLength,
             [](const Filled& f, const std::string& p) { return BaselineCount(*f.baseline, p); });
}

// ---- ParentList walks ----

struct Chains {
  Client::Utility::Trie::TrieMap<std::int32_t> trie;
  Baseline baseline;
  bool identical = true;
};

// The records of the key and of its stored prefixes, summed.
std::uint32_t TrieChainSum(const Chains& c, const std::string& key) {
  std::uint32_t sum = 0;
  for (std::int32_t record : c.trie.ParentList(key)) sum += static_cast<std::uint32_t>(record);
  return sum;
}

// The baseline's answer: a lookup of every prefix of the key, longest first.
std::uint32_t BaselineChainSum(const Chains& c, const std::string& key) {
  std::uint32_t sum = 0;
  for (std::size_t length = key.size(); length > 0; --length) {
    const auto found = c.baseline.find(key.substr(0, length));
    if (found != c.baseline.end()) sum += static_cast<std::uint32_t>(found->second);
  }
  return sum;
}

const Chains& TheChains() {
  static const Chains* chains = [] {
    const Workload& w = TheWorkload();
    auto* c = new Chains;
    for (int i = 0; i < kKeys; ++i) {
      c->trie.Add(w.keys[i], w.counts[i]);
      c->baseline[w.keys[i]] = w.counts[i];
    }
    for (const std::string& prefix : w.listenerPrefixes) {
      c->trie.Add(prefix, 1);
      c->baseline[prefix] = 1;
    }
    for (int i = 0; i < kKeys; i += 97) {
      c->identical &= TrieChainSum(*c, w.keys[i]) == BaselineChainSum(*c, w.keys[i]);
    }
    return c;
  }();
  return *chains;
}

void ChainQuery(benchmark::State& state, std::uint32_t (*walk)(const Chains&, const std::string&)) {
  const Chains& c = TheChains();
  if (!c.identical) {
    state.SkipWithError("trie and baseline chains differ");
    return;
  }
  const auto& keys = TheWorkload().keys;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(walk(c, keys[i]));
    if (++i == keys.size()) i = 0;
  }
}

void ParentListTrie(benchmark::State& state) { ChainQuery(state, TrieChainSum); }
void ParentListBaseline(benchmark::State& state) { ChainQuery(state, BaselineChainSum); }

// ---- Memory per stored key ----

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Runs in its own process; prints "<rss bytes per key> <heap bytes per key>".
int MemoryProbe(std::string_view structure) {
  const Workload& w = TheWorkload();
  const long rssBefore = PeakRssKb();
  const std::size_t heapBefore = HeapInUse();
  if (structure == "trie") {
    benchmark::DoNotOptimize(FilledRegistry(w).release());
  } else {
    benchmark::DoNotOptimize(FilledBaseline(w).release());
  }
  const double rss = static_cast<double>(PeakRssKb() - rssBefore) * 1024.0 / kKeys;
  const double heap = static_cast<double>(HeapInUse() - heapBefore) / kKeys;
  std::printf("%.2f %.2f\n", rss, heap);
  return 0;
}

void Memory(benchmark::State& state, const char* structure) {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) {
    state.SkipWithError("cannot find this program");
    return;
  }
  self[length] = '\0';
  std::string command = "'";
  command.append(self).append("' --memory-probe=").append(structure);
  double rss = 0, heap = 0;
  for (auto _ : state) {
    FILE* probe = popen(command.c_str(), "r");
    const bool read = probe != nullptr && std::fscanf(probe, "%lf %lf", &rss, &heap) == 2;
    if (probe != nullptr) pclose(probe);
    if (!read) {
      state.SkipWithError("memory probe failed");
      return;
    }
  }
  state.counters["rss_bytes_per_key"] = rss;
  state.counters["heap_bytes_per_key"] = heap;
}

// ---- Ratios ----

// Prints the console report, then for every ".../trie" run beside its
// ".../map_baseline" run: the baseline's time over the trie's, or the trie's
// memory over the baseline's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) runs_.emplace(run.benchmark_name(), run);
  }

  void Finalize() override {
    std::ostream& out = GetOutputStream();
    out << "\nRatios (trie beside map_baseline):\n";
    for (const auto& [name, trie] : runs_) {
      const std::size_t at = name.find("/trie");
      if (at == std::string::npos) continue;
      std::string baselineName = name;
      baselineName.replace(at, 5, "/map_baseline");
      const auto baseline = runs_.find(baselineName);
      if (baseline == runs_.end() || trie.error_occurred || baseline->second.error_occurred)
        continue;
      const std::string question = name.substr(0, at) + name.substr(at + 5);
      if (trie.counters.count("rss_bytes_per_key") != 0) {
        for (const char* counter : {"rss_bytes_per_key", "heap_bytes_per_key"}) {
          const double ratio = trie.counters.at(counter) / baseline->second.counters.at(counter);
          out << "  " << question << " " << counter << ": trie/baseline = " << ratio << "\n";
        }
      } else {
        const double ratio = Seconds(baseline->second) / Seconds(trie);
        out << "  " << question << ": baseline time / trie time = " << ratio << "\n";
      }
    }
    ConsoleReporter::Finalize();
  }

 private:
  static double Seconds(const Run& run) {
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
  }

  std::map<std::string, Run> runs_;
};

void RegisterAll() {
  using benchmark::RegisterBenchmark;
  RegisterBenchmark("Fresh_new_1M/trie", FreshNewTrie)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  RegisterBenchmark("Fresh_new_1M/map_baseline", FreshNewBaseline)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  for (const int length : {1, 5, 9}) {
    const std::string suffix = "/prefix_length:" + std::to_string(length);
    RegisterBenchmark(("CanShowCount/trie" + suffix).c_str(), CanShowCountTrie, length);
    auto* baseline = RegisterBenchmark(("CanShowCount/map_baseline" + suffix).c_str(),
                                       CanShowCountBaseline, length);
    if (length < 9) baseline->Unit(benchmark::kMillisecond);
  }
  RegisterBenchmark("ParentList/trie", ParentListTrie);
  RegisterBenchmark("ParentList/map_baseline", ParentListBaseline);
  RegisterBenchmark("Memory_1M/trie", Memory, "trie")->Iterations(1)->Unit(benchmark::kMillisecond);
  RegisterBenchmark("Memory_1M/map_baseline", Memory, "map_baseline")
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view kProbe = "--memory-probe=";
  if (argc == 2 && std::string_view(argv[1]).starts_with(kProbe)) {
    return MemoryProbe(std::string_view(argv[1]).substr(kProbe.size()));
  }
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
