// Operator expressions through a warm default core, each beside its plainest
// equivalent:
//   - "(1,2,3)*2+(1,1,1)" as Vec3, beside parsing its three operands through
//     the same core and doing the arithmetic by hand;
//   - Parse("12345", int) with all nine built-in constructs registered,
//     beside std::from_chars;
//   - how chains grow: n-term decimal sums within the depth limit, and the
//     10,000-term sum and the 100,000-mark negation that end in the depth
//     error.
// Ratios are of medians: run with --benchmark_repetitions=N
// --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>

#include <charconv>
#include <string>
#include <string_view>

#include "clientcore/parser/core/parser_exception.h"
#include "clientcore/parser/core/zentra_parser.h"
#include "clientcore/parser/parser_library.h"
#include "clientcore/platform/engine_types/engine_values.h"
#include "clientcore/platform/types/decimal.h"
#include "clientcore/platform/types/type_of.h"

namespace {

using Platform::Types::TypeOf;
using Platform::Types::TypeRef;

// One warm core for the whole run: its caches and operator tables filled.
UnitTest::ZentraParser& Core() {
  static UnitTest::ZentraParser& core = []() -> UnitTest::ZentraParser& {
    UnitTest::RegisterParserLibrary();
    static UnitTest::ZentraParser parser;
    return parser;
  }();
  return core;
}

void BM_Vec3Expression(benchmark::State& state) {
  UnitTest::ZentraParser& core = Core();
  const TypeRef vec3 = TypeOf<Engine::Vec3>();
  for (auto _ : state) benchmark::DoNotOptimize(core.Parse("(1,2,3)*2+(1,1,1)", vec3));
}
BENCHMARK(BM_Vec3Expression);

// Baseline: the operands through the same core, the arithmetic by hand.
void BM_Vec3OperandsByHand(benchmark::State& state) {
  UnitTest::ZentraParser& core = Core();
  const TypeRef vec3 = TypeOf<Engine::Vec3>();
  const TypeRef single = TypeOf<float>();
  for (auto _ : state) {
    const auto a = Platform::Types::Unbox<Engine::Vec3>(core.Parse("(1,2,3)", vec3));
    const float s = Platform::Types::Unbox<float>(core.Parse("2", single));
    const auto b = Platform::Types::Unbox<Engine::Vec3>(core.Parse("(1,1,1)", vec3));
    Engine::Vec3 sum{a.x * s + b.x, a.y * s + b.y, a.z * s + b.z};
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Vec3OperandsByHand);

void BM_ParseIntThroughCore(benchmark::State& state) {
  UnitTest::ZentraParser& core = Core();
  const TypeRef i = TypeOf<int>();
  for (auto _ : state) benchmark::DoNotOptimize(core.Parse("12345", i));
}
BENCHMARK(BM_ParseIntThroughCore);

// Baseline: the plainest reading of the same text, from memory the compiler
// cannot see through, as the core's text is.
void BM_ParseIntFromChars(benchmark::State& state) {
  std::string text = "12345";
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_ParseIntFromChars);

std::string Chain(std::string_view term, char op, std::int64_t terms) {
  std::string text(term);
  for (std::int64_t i = 1; i < terms; ++i) (text += op) += term;
  return text;
}

// An n-term sum nests n parses, each scanning the text to its left: O(n^2).
void BM_DecimalSumChain(benchmark::State& state) {
  UnitTest::ZentraParser& core = Core();
  const std::string text = Chain("1", '+', state.range(0));
  const TypeRef decimal = TypeOf<Platform::Types::Decimal>();
  for (auto _ : state) benchmark::DoNotOptimize(core.Parse(text, decimal));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DecimalSumChain)->RangeMultiplier(2)->Range(16, 128)->Arg(250)->Complexity();

// Texts that stop at the depth limit after depth-limit levels of a long text.
void ExpectDepthError(benchmark::State& state, const std::string& text, TypeRef type) {
  UnitTest::ZentraParser& core = Core();
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(core.Parse(text, type));
      state.SkipWithError("no depth error");
      return;
    } catch (const UnitTest::ParserException&) {
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_DecimalSum10000Terms(benchmark::State& state) {
  ExpectDepthError(state, Chain("1", '+', 10'000), TypeOf<Platform::Types::Decimal>());
}
BENCHMARK(BM_DecimalSum10000Terms)->Unit(benchmark::kMillisecond);

void BM_Negation100000Marks(benchmark::State& state) {
  ExpectDepthError(state, std::string(100'000, '!') + "true", TypeOf<bool>());
}
BENCHMARK(BM_Negation100000Marks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
