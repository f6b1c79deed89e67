// Peak heap use of parsing one 100,000-item int[] text through a default core,
// beside the size of the text and of the array it yields. Every allocation of
// the process is counted by replacing the global operator new/delete, so the
// figures need no external tool; run it under /usr/bin/time -v for the maximum
// resident size as well:
//
//   value_parsers_memory [items]
#include <malloc.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "clientcore/parser/core/zentra_parser.h"
#include "clientcore/parser/parser_library.h"
#include "clientcore/platform/types/array_object.h"
#include "clientcore/platform/types/type_of.h"

namespace {

std::size_t liveBytes = 0;
std::size_t peakBytes = 0;
std::size_t allocations = 0;

void* Allocate(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  liveBytes += malloc_usable_size(block);
  if (liveBytes > peakBytes) peakBytes = liveBytes;
  ++allocations;
  return block;
}

void Free(void* block) noexcept {
  if (block == nullptr) return;
  liveBytes -= malloc_usable_size(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100'000;
  UnitTest::RegisterParserLibrary();
  UnitTest::ZentraParser parser;
  const Platform::Types::TypeRef arrayType = Platform::Types::TypeOf<std::vector<int>>();
  parser.Parse("1", arrayType);  // choose the parsers once, outside the figures

  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += std::to_string(static_cast<int>(i * 7919 % 1000003) - 500000);
  }
  text.shrink_to_fit();

  const std::size_t before = liveBytes;
  const std::size_t allocationsBefore = allocations;
  peakBytes = liveBytes;
  Platform::Types::BoxedValue array = parser.Parse(text, arrayType);
  const std::size_t peak = peakBytes - before;
  const std::size_t kept = liveBytes - before;
  const std::size_t made = allocations - allocationsBefore;

  std::printf("items            %zu\n", Platform::Types::AsArray(array)->Length());
  std::printf("text bytes       %zu\n", text.size());
  std::printf("array bytes      %zu (kept after the parse)\n", kept);
  std::printf("peak bytes       %zu during the parse\n", peak);
  std::printf("peak - array     %zu = %.2f x the text\n", peak - kept,
              static_cast<double>(peak - kept) / static_cast<double>(text.size()));
  std::printf("allocations      %zu during the parse\n", made);
  return 0;
}
