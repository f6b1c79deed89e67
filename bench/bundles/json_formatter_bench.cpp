// PrettyPrint throughput on a 10 MB compact JSON text, beside a plain
// byte-copy loop over the same text (the limit any single pass can reach).
#include <benchmark/benchmark.h>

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

// Baseline: copy every byte of the same text into a fresh buffer, one by one.
void BM_ByteCopyLoop(benchmark::State& state) {
  const std::string& input = CompactJson();
  for (auto _ : state) {
    std::string out;
    out.resize(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) out[i] = input[i];
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_ByteCopyLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
