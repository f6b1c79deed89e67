// The composite value parsers on long console lists, each beside the plainest
// hand-written way to read the same text (the limit):
//
//   BM_ParseIntArray/N       N comma-separated ints as int[] through a default core
//   BM_FromCharsIntArray/N   the same text: split at ',' and std::from_chars each piece
//   BM_ParseVec3List/N/S     N items "(x,y,z)" as List<Vec3> through a fresh default
//                            core per iteration (the vector parsers cache by text, so
//                            a reused core would only measure cache hits); S = 1 gives
//                            every z a minus sign, which the operator constructs must
//                            then look at, S = 0 none
//   BM_ParseVec3ListParsersOnly/N/S  the same through a fresh core holding only the
//                            parsers (no operator constructs): the value parsers' share
//   BM_HandWrittenVec3List/N/S  the same text read by a direct scanner into a vector
//
// Report the ratios of medians over interleaved repetitions:
//   value_parsers_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clientcore/parser/core/injection_loader.h"
#include "clientcore/parser/core/iut_grammar_construct.h"
#include "clientcore/parser/core/iut_parser.h"
#include "clientcore/parser/core/zentra_parser.h"
#include "clientcore/parser/parser_library.h"
#include "clientcore/platform/engine_types/engine_values.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/type_of.h"

namespace {

using Platform::Types::TypeOf;
using Platform::Types::TypeRef;

std::string IntListText(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += std::to_string(static_cast<int>(i * 7919 % 1000003) - 500000);
  }
  return text;
}

std::string Vec3ListText(std::size_t count, bool negativeZ) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += '(' + std::to_string(i) + ".5," + std::to_string(i % 97) + (negativeZ ? ",-" : ",") +
            std::to_string(i % 13) + ".25)";
  }
  return text;
}

UnitTest::ZentraParser& SharedParser() {
  static UnitTest::ZentraParser* parser = [] {
    UnitTest::RegisterParserLibrary();
    return new UnitTest::ZentraParser();
  }();
  return *parser;
}

void BM_ParseIntArray(benchmark::State& state) {
  const std::string text = IntListText(static_cast<std::size_t>(state.range(0)));
  UnitTest::ZentraParser& parser = SharedParser();
  const TypeRef arrayType = TypeOf<std::vector<int>>();
  for (auto _ : state) {
    Platform::Types::BoxedValue array = parser.Parse(text, arrayType);
    benchmark::DoNotOptimize(array);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseIntArray)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

void BM_FromCharsIntArray(benchmark::State& state) {
  const std::string text = IntListText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::string_view> pieces;
    std::string_view rest = text;
    for (std::size_t comma = rest.find(','); comma != std::string_view::npos;
         comma = rest.find(',')) {
      pieces.push_back(rest.substr(0, comma));
      rest.remove_prefix(comma + 1);
    }
    pieces.push_back(rest);
    std::vector<int> values(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i)
      std::from_chars(pieces[i].data(), pieces[i].data() + pieces[i].size(), values[i]);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FromCharsIntArray)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

std::unique_ptr<UnitTest::ZentraParser> DefaultCore() {
  return std::make_unique<UnitTest::ZentraParser>();
}

std::unique_ptr<UnitTest::ZentraParser> ParsersOnlyCore() {
  return std::make_unique<UnitTest::ZentraParser>(
      UnitTest::InjectionLoader<UnitTest::IUTParser>().GetInjectedInstances(false).ToVector(),
      std::vector<std::shared_ptr<UnitTest::IUTGrammarConstruct>>());
}

void ParseVec3List(benchmark::State& state, std::unique_ptr<UnitTest::ZentraParser> (*makeCore)()) {
  UnitTest::RegisterParserLibrary();
  const std::string text = Vec3ListText(static_cast<std::size_t>(state.range(0)), state.range(1));
  const TypeRef listType =
      Platform::Types::Builtins().list.MakeGenericType({TypeOf<Engine::Vec3>()});
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<UnitTest::ZentraParser> parser = makeCore();
    state.ResumeTiming();
    Platform::Types::BoxedValue list = parser->Parse(text, listType);
    benchmark::DoNotOptimize(list);
    state.PauseTiming();
    list = {};
    parser.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ParseVec3List(benchmark::State& state) { ParseVec3List(state, &DefaultCore); }
BENCHMARK(BM_ParseVec3List)->Args({10'000, 1})->Args({10'000, 0})->Unit(benchmark::kMicrosecond);

void BM_ParseVec3ListParsersOnly(benchmark::State& state) {
  ParseVec3List(state, &ParsersOnlyCore);
}
BENCHMARK(BM_ParseVec3ListParsersOnly)
    ->Args({10'000, 1})
    ->Args({10'000, 0})
    ->Unit(benchmark::kMicrosecond);

// Reads "(x,y,z),(x,y,z),..." directly: skip to each '(', three from_chars.
void BM_HandWrittenVec3List(benchmark::State& state) {
  const std::string text = Vec3ListText(static_cast<std::size_t>(state.range(0)), state.range(1));
  for (auto _ : state) {
    std::vector<Engine::Vec3> values;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (at < end) {
      while (at < end && *at != '(') ++at;
      if (at == end) break;
      Engine::Vec3 v;
      at = std::from_chars(at + 1, end, v.x).ptr + 1;
      at = std::from_chars(at, end, v.y).ptr + 1;
      at = std::from_chars(at, end, v.z).ptr + 1;
      values.push_back(v);
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HandWrittenVec3List)
    ->Args({10'000, 1})
    ->Args({10'000, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
