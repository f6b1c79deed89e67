// ZentraParser::GetParser of a type it has chosen a parser for already,
// beside one probe of a std::unordered_map holding the same choices (the
// limit: a plain hash-map lookup without any thread-safety).
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "clientcore/parser/core/zentra_parser.h"
#include "clientcore/parser/parser_library.h"
#include "clientcore/platform/engine_types/engine_values.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/type_of.h"

namespace {

using Platform::Types::TypeOf;
using Platform::Types::TypeRef;

// Types a console session asks for: scalars, arrays and collections.
std::vector<TypeRef> SessionTypes() {
  const Platform::Types::BuiltinTypes& b = Platform::Types::Builtins();
  std::vector<TypeRef> types = {TypeOf<int>(),          TypeOf<float>(),       TypeOf<double>(),
                                TypeOf<bool>(),         TypeOf<std::string>(), TypeOf<long>(),
                                TypeOf<Engine::Vec3>(), TypeOf<Engine::Vec2>()};
  // Walks a copy because push_back may reallocate types and invalidate its iterators. The copy
  // also fixes the loop at the first eight types, so it yields 8 + 8 * 2 = 24 entries.
  for (TypeRef scalar : std::vector<TypeRef>(types)) {
    types.push_back(scalar.MakeArrayType());
    types.push_back(b.list.MakeGenericType({scalar}));
  }
  return types;
}

struct Fixture {
  UnitTest::ZentraParser core;
  std::unordered_map<TypeRef, UnitTest::IUTParser*> plain;
  std::vector<TypeRef> types;
};

// Built on the first call and shared by both benchmarks, so they look up the same set of types.
// The fixture is never deleted, which keeps the raw parser pointers in plain from outliving core.
Fixture& WarmFixture() {
  static Fixture* fixture = [] {
    UnitTest::RegisterParserLibrary();
    auto* made = new Fixture();
    made->types = SessionTypes();
    // Asking the core for each type here gets the choice of parser done before any timing, and the
    // map stores the very pointers the core returned.
    for (TypeRef type : made->types) made->plain.emplace(type, made->core.GetParser(type));
    return made;
  }();
  return *fixture;
}

void BM_ZentraGetParser(benchmark::State& state) {
  Fixture& f = WarmFixture();
  const TypeRef wanted = TypeOf<Engine::Vec3>();
  for (auto _ : state) {
    // A fresh copy passed through DoNotOptimize makes the compiler treat the key as unknown on
    // each pass, so it cannot hoist the lookup out of the loop.
    TypeRef type = wanted;
    benchmark::DoNotOptimize(type);
    UnitTest::IUTParser* parser = f.core.GetParser(type);
    benchmark::DoNotOptimize(parser);
  }
}
BENCHMARK(BM_ZentraGetParser);

void BM_UnorderedMapProbe(benchmark::State& state) {
  Fixture& f = WarmFixture();
  const TypeRef wanted = TypeOf<Engine::Vec3>();
  for (auto _ : state) {
    TypeRef type = wanted;
    benchmark::DoNotOptimize(type);
    auto found = f.plain.find(type);
    UnitTest::IUTParser* parser = found == f.plain.end() ? nullptr : found->second;
    benchmark::DoNotOptimize(parser);
  }
}
BENCHMARK(BM_UnorderedMapProbe);

}  // namespace

BENCHMARK_MAIN();
