// SplitScoped of a 1 MB comma-separated text with nested brackets and quotes.
//
// Baseline (the limit): a std::string_view::find split of the same text that
// ignores scopes, into an output vector sized once outside the timed loop:
// one memchr-speed pass producing the same kind of parts and allocating
// nothing. SplitScoped returns a fresh vector per call, so its figure includes
// that allocation; the ratio is SplitScoped / PlainFindSplit.
//
// glibc serves blocks above its mmap threshold (128 KiB at first, raised as
// such blocks are freed) with fresh mappings, so a loop that allocates and
// frees a large vector pays page faults whose number depends on what ran
// before it. main() fixes the thresholds so that both benchmarks reuse heap
// memory and the figures do not depend on the order they run in.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "clientcore/parser/core/text_processing.h"

namespace {

constexpr std::size_t kTextBytes = 1u << 20;

// Console-style values: plain words, tuples, nested collections, quoted texts
// holding separators, generic type names and escaped quotes.
const std::string& ScopedText() {
  static const std::string text = [] {
    constexpr std::array<std::string_view, 8> items = {
        "alpha",          "(1, 2)",           "{x, [y, z]}", R"("q, r")",
        "List<int, int>", "Vec3(1.5, 2, -3)", "[a, (b, c)]", R"("say \"hi\", ok")"};
    std::string out;
    for (std::size_t i = 0; out.size() < kTextBytes; ++i) {
      if (i > 0) out += ", ";
      out += items[i % items.size()];
    }
    return out;
  }();
  return text;
}

void BM_SplitScoped(benchmark::State& state) {
  const std::string& input = ScopedText();
  std::size_t parts = 0;
  for (auto _ : state) {
    std::vector<std::string_view> split = UnitTest::TextProcessing::SplitScoped(input, ',');
    parts = split.size();
    benchmark::DoNotOptimize(split.data());
  }
  state.counters["parts"] = static_cast<double>(parts);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_SplitScoped)->Unit(benchmark::kMicrosecond);

// Baseline: split at every comma with string_view::find, ignoring scopes,
// into a vector reserved once.
void BM_PlainFindSplit(benchmark::State& state) {
  const std::string_view input = ScopedText();
  std::vector<std::string_view> split;
  split.reserve(input.size() / 2 + 1);
  std::size_t parts = 0;
  for (auto _ : state) {
    split.clear();
    std::size_t start = 0;
    for (std::size_t comma = input.find(','); comma != std::string_view::npos;
         comma = input.find(',', start)) {
      split.push_back(input.substr(start, comma - start));
      start = comma + 1;
    }
    split.push_back(input.substr(start));
    parts = split.size();
    benchmark::DoNotOptimize(split.data());
  }
  state.counters["parts"] = static_cast<double>(parts);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_PlainFindSplit)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Large blocks come from the heap and stay there (see the top of the file).
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
