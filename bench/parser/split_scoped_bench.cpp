// SplitScoped of a 1 MB comma-separated text with nested brackets and quotes,
// beside a plain std::string_view::find split of the same text that ignores
// scopes (the limit: one memchr-speed pass producing the same kind of parts).
#include <benchmark/benchmark.h>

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

// Baseline: split at every comma with string_view::find, ignoring scopes.
void BM_PlainFindSplit(benchmark::State& state) {
  const std::string_view input = ScopedText();
  std::size_t parts = 0;
  for (auto _ : state) {
    std::vector<std::string_view> split;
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

BENCHMARK_MAIN();
