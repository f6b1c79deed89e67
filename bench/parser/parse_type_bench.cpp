// ZentraParser::ParseType("Dictionary<string, List<int>>"), beside finding
// the two generic definitions by full name with the type facility (the
// limit: the lookups the resolution cannot do without, with none of the
// parsing, namespace search or type construction).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string_view>
#include <thread>

#include "clientcore/parser/core/zentra_parser.h"
#include "clientcore/parser/parser_library.h"
#include "clientcore/platform/types/type_ref.h"

namespace {

void Warm() {
  static const bool done = [] {
    UnitTest::RegisterParserLibrary();
    return bool(UnitTest::ZentraParser::ParseType("Dictionary<string, List<int>>"));
  }();
  (void)done;
}

void BM_ZentraParseType(benchmark::State& state) {
  Warm();
  for (auto _ : state) {
    std::string_view name = "Dictionary<string, List<int>>";
    benchmark::DoNotOptimize(name);
    Platform::Types::TypeRef type = UnitTest::ZentraParser::ParseType(name);
    benchmark::DoNotOptimize(type);
  }
}
BENCHMARK(BM_ZentraParseType);

// The first resolution of the name: each thread remembers the names it has
// resolved, so every iteration resolves on a new thread, after one unrelated
// name has set up the thread's scanner and pattern state, and times only the
// call itself.
void BM_ZentraParseTypeFirstInThread(benchmark::State& state) {
  Warm();
  for (auto _ : state) {
    double seconds = 0;
    std::thread([&seconds] {
      benchmark::DoNotOptimize(UnitTest::ZentraParser::ParseType("Queue<float[]>"));
      std::string_view name = "Dictionary<string, List<int>>";
      benchmark::DoNotOptimize(name);
      const auto start = std::chrono::steady_clock::now();
      Platform::Types::TypeRef type = UnitTest::ZentraParser::ParseType(name);
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      benchmark::DoNotOptimize(type);
    }).join();
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_ZentraParseTypeFirstInThread)->UseManualTime();

void BM_FindTwoTypesByFullName(benchmark::State& state) {
  Warm();
  for (auto _ : state) {
    std::string_view dictionary = "System.Collections.Generic.Dictionary`2";
    std::string_view list = "System.Collections.Generic.List`1";
    benchmark::DoNotOptimize(dictionary);
    benchmark::DoNotOptimize(list);
    Platform::Types::TypeRef a = Platform::Types::FindType(dictionary);
    Platform::Types::TypeRef b = Platform::Types::FindType(list);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_FindTwoTypesByFullName);

}  // namespace

BENCHMARK_MAIN();
