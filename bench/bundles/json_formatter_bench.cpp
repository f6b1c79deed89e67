// PrettyPrint throughput on a 10 MB compact JSON text, beside two baselines
// over the same text, each writing into an output made as PrettyPrint makes
// its own (reserved at twice the input):
//   BM_ByteAppendLoop  appends every byte, one by one: a single pass that
//                      looks at each byte, the fastest PrettyPrint could be;
//   BM_Memcpy          copies the text in one memcpy: the memory bandwidth.
// Run with --benchmark_repetitions=N --benchmark_enable_random_interleaving=true
// and compare medians.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "clientcore/bundles/json_formatter.h"

namespace {

constexpr std::size_t kTextBytes = 10u << 20;

// A bundle list as the configuration writer emits it: objects with string,
// number, boolean and array members, repeated until the text is 10 MB.
const std::string& CompactJson() {
  static const std::string text = [] {
    std::string out = R"({"maxDependencyDepth":3,"bundles":[)";
    for (int i = 0; out.size() < kTextBytes; ++i) {
      if (i > 0) out += ',';
      const std::string n = std::to_string(i);
      out += R"({"name":"ui/panels/main_)" + n + R"(","includs":["Assets/UI/main_)" + n +
             R"(.prefab","Assets/UI/main_)" + n + R"(.png"],"sceneBundle":false,"priority":)" +
             std::to_string(i % 7) + R"(,"parent":"shared/atlas_)" + std::to_string(i / 3) +
             R"(","children":[],"dependencyDepth":2,"isEncrypted":false})";
    }
    out += R"(],"password":""})";
    return out;
  }();
  return text;
}

void BM_PrettyPrint(benchmark::State& state) {
  const std::string& input = CompactJson();
  for (auto _ : state) {
    std::string out = Client::JsonFormatter::PrettyPrint(input);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_PrettyPrint)->Unit(benchmark::kMillisecond);

void BM_ByteAppendLoop(benchmark::State& state) {
  const std::string& input = CompactJson();
  for (auto _ : state) {
    std::string out;
    out.reserve(input.size() * 2);
    for (const char c : input) out.push_back(c);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_ByteAppendLoop)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
  const std::string& input = CompactJson();
  for (auto _ : state) {
    std::string out;
    out.reserve(input.size() * 2);
    out.resize(input.size());
    std::memcpy(out.data(), input.data(), input.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
