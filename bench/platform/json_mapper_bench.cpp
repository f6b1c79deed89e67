// The JSON mapper on a 1 MB bundle list, beside Boost.JSON's own work on the
// same text: reading against boost::json::parse (the document alone, no
// records), writing against boost::json::serialize of that document.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <boost/describe.hpp>
#include <boost/json.hpp>

#include "clientcore/platform/json_mapper.h"

namespace {

constexpr std::size_t kTextBytes = 1u << 20;

struct Bundle {
  std::string name;
  std::vector<std::string> includs;
  bool sceneBundle = false;
  int priority = 0;
  std::string parent;
  std::vector<std::string> children;
  int dependencyDepth = 0;
  bool isEncrypted = false;
};
// The empty parentheses say there are no base classes. Boost.Describe sees only the members listed
// here, so a field added to Bundle must be added to this list too.
BOOST_DESCRIBE_STRUCT(Bundle, (),
                      (name, includs, sceneBundle, priority, parent, children, dependencyDepth,
                       isEncrypted))

struct BundleList {
  int maxDependencyDepth = 0;
  std::vector<Bundle> bundles;
  std::string password;
};
BOOST_DESCRIBE_STRUCT(BundleList, (), (maxDependencyDepth, bundles, password))

const BundleList& Records() {
  static const BundleList list = [] {
    BundleList out;
    out.maxDependencyDepth = 3;
    std::size_t bytes = 0;
    // Stops at the first bundle that brings the running total to 1 MiB, so the number of bundles
    // follows from the size of their JSON.
    for (int i = 0; bytes < kTextBytes; ++i) {
      const std::string n = std::to_string(i);
      // The values are matched to Bundle's fields by position, so reordering the struct means
      // reordering them here. For i = 7 the name is "ui/panels/main_7", the priority 7 % 7 = 0 and
      // the parent "shared/atlas_2", since three neighbouring bundles share a parent.
      Bundle b{"ui/panels/main_" + n,
               {"Assets/UI/main_" + n + ".prefab", "Assets/UI/main_" + n + ".png"},
               false,
               i % 7,
               "shared/atlas_" + std::to_string(i / 3),
               {},
               2,
               false};
      // The extra byte stands for the comma between array elements.
      bytes += Platform::Json::ToJson(b).size() + 1;
      out.bundles.push_back(std::move(b));
    }
    return out;
  }();
  return list;
}

// Serialised once from Records() and cached, so both reading benchmarks get identical bytes.
const std::string& Text() {
  static const std::string text = Platform::Json::ToJson(Records());
  return text;
}

void BM_FromJson(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    // The list is destroyed at the end of each pass, so freeing the records is timed too, just as
    // the baseline below times freeing its document.
    BundleList list = Platform::Json::FromJson<BundleList>(text);
    benchmark::DoNotOptimize(list.bundles.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FromJson)->Unit(benchmark::kMillisecond);

// Baseline: Boost.JSON's stock parser building the document only.
void BM_BoostParseOnly(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    boost::json::value document = boost::json::parse(text);
    benchmark::DoNotOptimize(&document);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BoostParseOnly)->Unit(benchmark::kMillisecond);

void BM_ToJson(benchmark::State& state) {
  const BundleList& list = Records();
  for (auto _ : state) {
    std::string text = Platform::Json::ToJson(list);
    benchmark::DoNotOptimize(text.data());
  }
  // Throughput is counted against the cached text. Text() is called after the loop, when the timer
  // has stopped, so building it does not count.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_ToJson)->Unit(benchmark::kMillisecond);

// Baseline: serialising the already built document of the same text.
void BM_BoostSerializeOnly(benchmark::State& state) {
  // Parsed before the loop, so only the serialising is timed.
  const boost::json::value document = boost::json::parse(Text());
  for (auto _ : state) {
    std::string text = boost::json::serialize(document);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_BoostSerializeOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
