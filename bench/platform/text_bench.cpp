// Text conversion and ignore-case search on 1 MB of mixed ASCII and
// non-ASCII text, beside plain baselines: utfcpp's checked utf8to16 (which
// throws on bad input instead of replacing), and lower-casing both strings
// in ASCII before std::string_view::find.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <string>

#include <utf8.h>

#include "clientcore/platform/text.h"

namespace {

const std::string& Mixed() {
  // Built on the first call and kept, so both conversions and both searches read the same bytes.
  static const std::string text = [] {
    std::string out;
    // One unit is 34 bytes, so the loop stops after 30,841 units at 1,048,594 bytes, just past 1
    // MB.
    while (out.size() < (1u << 20))
      out += "Assets/UI/Main Panel \xC3\xA9t\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 ";
    // The only match sits at the very end, so a search has to pass over all the filler before it
    // succeeds.
    out += "Needle.AssetBundle";
    return out;
  }();
  return text;
}

void BM_ToUtf16(benchmark::State& state) {
  for (auto _ : state) {
    std::u16string out = Platform::Text::ToUtf16(Mixed());
    benchmark::DoNotOptimize(out.data());
  }
  // Counts the UTF-8 input bytes, not the UTF-16 output, which keeps the rate comparable with the
  // baseline's.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Mixed().size()));
}
BENCHMARK(BM_ToUtf16);

void BM_UtfcppUtf8To16(benchmark::State& state) {
  for (auto _ : state) {
    std::u16string out;
    // UTF-8 never needs fewer bytes than UTF-16 needs units (3 bytes give 1 unit, 4 give 2), so
    // the appends below never reallocate.
    out.reserve(Mixed().size());
    utf8::utf8to16(Mixed().begin(), Mixed().end(), std::back_inserter(out));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Mixed().size()));
}
BENCHMARK(BM_UtfcppUtf8To16);

void BM_IndexOfIgnoreCase(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(Platform::Text::IndexOfIgnoreCase(Mixed(), "needle.assetbundle"));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Mixed().size()));
}
BENCHMARK(BM_IndexOfIgnoreCase);

void BM_AsciiLowerThenFind(benchmark::State& state) {
  for (auto _ : state) {
    // The copy is part of the timed cost, since the shared text must stay unchanged. The needle is
    // already lower case, so only the text is converted.
    std::string lower = Mixed();
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return Platform::Text::ToLowerAscii(c); });
    benchmark::DoNotOptimize(std::string_view(lower).find("needle.assetbundle"));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Mixed().size()));
}
BENCHMARK(BM_AsciiLowerThenFind);

}  // namespace

BENCHMARK_MAIN();
