// ZentraParser::Parse("12345", int) on a warm default core (every built-in
// parser and grammar construct), beside std::from_chars of the same text (the
// limit: the digits turned into an int and nothing else).
#include <benchmark/benchmark.h>

#include <charconv>
#include <string_view>

#include "clientcore/parser/core/zentra_parser.h"
#include "clientcore/parser/parser_library.h"
#include "clientcore/platform/types/type_of.h"

namespace {

constexpr std::string_view kText = "12345";

UnitTest::ZentraParser& WarmCore() {
  static UnitTest::ZentraParser* core = [] {
    UnitTest::RegisterParserLibrary();
    auto* made = new UnitTest::ZentraParser();
    made->Parse(kText, Platform::Types::TypeOf<int>());
    return made;
  }();
  return *core;
}

void BM_ZentraParseInt(benchmark::State& state) {
  UnitTest::ZentraParser& core = WarmCore();
  const Platform::Types::TypeRef ints = Platform::Types::TypeOf<int>();
  for (auto _ : state) {
    std::string_view text = kText;
    benchmark::DoNotOptimize(text);
    Platform::Types::BoxedValue value = core.Parse(text, ints);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_ZentraParseInt);

void BM_FromCharsInt(benchmark::State& state) {
  for (auto _ : state) {
    std::string_view text = kText;
    benchmark::DoNotOptimize(text);
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_FromCharsInt);

}  // namespace

BENCHMARK_MAIN();
