// Boxing, made-type interning and lookup by name, each beside the plainest
// code doing the same work:
//   BoxUnbox/int, BoxUnbox/Vec3     vs RawCopy/int, RawCopy/Vec3 (a copy through memory)
//   MakeGenericType/existing        vs HashMapLookup/arguments (one unordered_map probe)
//   AssemblyGetType/byFullName      vs HashMapLookup/name (one unordered_map probe)
//   FindTypeAcrossAssemblies        vs HashMapLookup/name (probes every assembly in turn)
// "allocs" reports heap allocations per iteration (goal for boxing: 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "clientcore/platform/engine_types/engine_types.h"
#include "clientcore/platform/testing/allocation_probe.h"
#include "clientcore/platform/types/assembly.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/type_of.h"

namespace {

using namespace Platform::Types;

void ReportAllocations(benchmark::State& state, const Platform::Testing::AllocationProbe& probe) {
  // kAvgIterations divides the probe's total by the iteration count: 10 allocations over 1,000
  // iterations show as 0.01.
  state.counters["allocs"] =
      benchmark::Counter(double(probe.Allocations()), benchmark::Counter::kAvgIterations);
}

// Each round feeds the unboxed value into the next box, so the rounds form a dependency chain and
// none can be dropped as unused.
template <class T>
void BoxUnbox(benchmark::State& state, T value) {
  TypeOf<T>();  // registration outside the timed loop
  // Created after the registration above, so allocations made there stay out of the count.
  const Platform::Testing::AllocationProbe probe;
  for (auto _ : state) {
    // Makes the compiler treat the value as unknown, so it cannot fold the round trip into a
    // constant.
    benchmark::DoNotOptimize(value);
    BoxedValue boxed = Box(value);
    benchmark::DoNotOptimize(boxed);
    value = Unbox<T>(boxed);
  }
  ReportAllocations(state, probe);
}

// Same loop and same optimizer barriers as BoxUnbox with a plain copy in the middle, so the
// difference between the two is the cost of boxing.
template <class T>
void RawCopy(benchmark::State& state, T value) {
  const Platform::Testing::AllocationProbe probe;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    T copy = value;
    benchmark::DoNotOptimize(copy);
    value = copy;
  }
  ReportAllocations(state, probe);
}

void BM_BoxUnboxInt(benchmark::State& state) { BoxUnbox(state, 42); }
void BM_RawCopyInt(benchmark::State& state) { RawCopy(state, 42); }
void BM_BoxUnboxVec3(benchmark::State& state) { BoxUnbox(state, Engine::Vec3{1, 2, 3}); }
void BM_RawCopyVec3(benchmark::State& state) { RawCopy(state, Engine::Vec3{1, 2, 3}); }

void BM_MakeGenericTypeExisting(benchmark::State& state) {
  const TypeRef definition = Builtins().dictionary;
  // The arguments of a dictionary from string to list of int; the inner list type is itself made
  // here, before the timing.
  const TypeRef arguments[] = {TypeOf<std::string>(),
                               Builtins().list.MakeGenericType({TypeOf<int>()})};
  // Makes the type once, untimed, so that the loop measures finding an existing type rather than
  // creating one.
  definition.MakeGenericType(arguments);
  for (auto _ : state) benchmark::DoNotOptimize(definition.MakeGenericType(arguments));
}

void BM_HashMapLookupArguments(benchmark::State& state) {
  const std::vector<TypeRef> key = {TypeOf<std::string>(),
                                    Builtins().list.MakeGenericType({TypeOf<int>()})};
  // The same hash as the registry's index of made types.
  struct ArgumentsHash {
    // Starts from the argument count and mixes in one hash at a time, so order matters: for two
    // arguments hashing to 5 and 7, the first step gives 2000006 ^ 5 = 2000003, but 2000001 with 7
    // first.
    std::size_t operator()(const std::vector<TypeRef>& args) const noexcept {
      std::size_t h = args.size();
      for (TypeRef t : args) h = h * 1000003u ^ std::hash<TypeRef>()(t);
      return h;
    }
  };
  // Holds a single entry, so a find costs hashing the two arguments plus an element-wise
  // comparison with the stored key.
  std::unordered_map<std::vector<TypeRef>, int, ArgumentsHash> map;
  map.emplace(key, 1);
  for (auto _ : state) benchmark::DoNotOptimize(map.find(key));
}

void BM_AssemblyGetTypeByFullName(benchmark::State& state) {
  // The assembly is found outside the loop, which leaves only the lookup inside it to be timed.
  const Assembly core = FindAssembly("System.Private.CoreLib");
  const std::string name = "System.Collections.Generic.Dictionary`2";
  for (auto _ : state) benchmark::DoNotOptimize(core.GetType(name));
}

void BM_FindTypeAcrossAssemblies(benchmark::State& state) {
  const std::string name = "Engine.Vec3";
  for (auto _ : state) benchmark::DoNotOptimize(FindType(name));
}

void BM_HashMapLookupName(benchmark::State& state) {
  std::unordered_map<std::string, int> map;
  // Filled with the names of the same assembly that BM_AssemblyGetTypeByFullName searches, so both
  // look up the same name among the same types.
  for (TypeRef t : FindAssembly("System.Private.CoreLib").GetTypes())
    map.emplace(std::string(t.GetFullName()), 1);
  const std::string name = "System.Collections.Generic.Dictionary`2";
  for (auto _ : state) benchmark::DoNotOptimize(map.find(name));
}

BENCHMARK(BM_BoxUnboxInt);
BENCHMARK(BM_RawCopyInt);
BENCHMARK(BM_BoxUnboxVec3);
BENCHMARK(BM_RawCopyVec3);
BENCHMARK(BM_MakeGenericTypeExisting);
BENCHMARK(BM_HashMapLookupArguments);
BENCHMARK(BM_AssemblyGetTypeByFullName);
BENCHMARK(BM_FindTypeAcrossAssemblies);
BENCHMARK(BM_HashMapLookupName);

}  // namespace

int main(int argc, char** argv) {
  // Comes before the run because the Vec3 benchmarks and the search for "Engine.Vec3" use engine
  // types, and so that its cost falls outside the timings.
  Engine::RegisterEngineTypes();  // the program's start-up registration
  benchmark::Initialize(&argc, argv);
  // Initialize removes the flags it knows from argv; anything left over, such as a mistyped flag,
  // ends the program with 1 before a benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
