// The parser core's per-type cache under concurrent lookups and inserts; part
// of the ThreadSanitizer suite (label tsan).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unordered_map>
#include <vector>

#include "clientcore/parser/core/internal/concurrent_type_map.h"
#include "clientcore/parser/core/parser_test_fixtures.h"
#include "clientcore/parser/core/zentra_parser.h"
#include "clientcore/platform/types/builtin_types.h"

namespace ParserCoreTest {
namespace {

constexpr int kThreads = 8;

// int[], int[][], ... : `count` distinct types made at run time.
std::vector<TypeRef> NestedArrays(int count) {
  std::vector<TypeRef> types;
  TypeRef type = TypeOf<std::int32_t>();
  for (int k = 0; k < count; ++k) types.push_back(type = type.MakeArrayType());
  return types;
}

// Accepts nothing and counts how often it was asked about each type, in a
// plain map: the core must ask about one type at a time.
class AskedCounter : public UnitTest::IUTParser {
 public:
  std::int32_t Priority() const override { return 10; }
  bool CanParse(TypeRef type) override {
    ++asked[type];
    return false;
  }
  BoxedValue Parse(std::string_view, TypeRef, const UnitTest::RecursiveParser&) override {
    return {};
  }
  std::unordered_map<TypeRef, int> asked;
};

template <class Body>
void RunThreads(Body body) {
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
      body(t);
    });
  go.store(true, std::memory_order_release);
  for (std::thread& thread : threads) thread.join();
}

TEST(ParserLookupStress, GetParserFromSeveralThreadsAnswersOncePerType) {
  RegisterCoreTestAssembly();
  const std::vector<TypeRef> arrays = NestedArrays(300);
  std::vector<TypeRef> lists;  // nothing accepts these
  for (int k = 0; k < 100; ++k)
    lists.push_back(Platform::Types::Builtins().list.MakeGenericType({arrays[k]}));
  std::vector<TypeRef> all = arrays;
  all.insert(all.end(), lists.begin(), lists.end());

  auto counter = std::make_shared<AskedCounter>();
  auto arrayParser = std::make_shared<ArrayParser>();
  UnitTest::ZentraParser core({counter, arrayParser}, {});
  // Some types are known before the threads start.
  for (int k = 0; k < 50; ++k) ASSERT_EQ(core.GetParser(arrays[k]), arrayParser.get());

  std::vector<int> wrong(kThreads, 0);
  RunThreads([&](int t) {
    for (int round = 0; round < 3; ++round)
      for (std::size_t i = 0; i < all.size(); ++i) {
        const std::size_t k = (i * 7 + std::size_t(t) * 31) % all.size();
        UnitTest::IUTParser* expected = all[k].IsArray() ? arrayParser.get() : nullptr;
        if (core.GetParser(all[k]) != expected) ++wrong[t];
        if (core.CanParse(all[k]) != (expected != nullptr)) ++wrong[t];
      }
  });
  EXPECT_THAT(wrong, ::testing::Each(0));
  EXPECT_EQ(counter->asked.size(), all.size());
  for (const auto& [type, times] : counter->asked) EXPECT_EQ(times, 1) << type.ToString();
}

TEST(ParserLookupStress, MapGrowsWhileReadersProbe) {
  const std::vector<TypeRef> keys = NestedArrays(1500);
  std::vector<int> values(keys.size());
  UnitTest::internal::ConcurrentTypeMap<int> map;
  std::vector<int> wrong(kThreads, 0);
  RunThreads([&](int t) {
    if (t < kThreads / 2) {
      // Writers: interleaved slices, so inserts race and the table grows.
      for (std::size_t k = std::size_t(t); k < keys.size(); k += kThreads / 2)
        if (map.TryInsert(keys[k], &values[k]) != &values[k]) ++wrong[t];
    } else {
      // Readers: an entry is either absent or the right one, never another.
      for (int round = 0; round < 4; ++round)
        for (std::size_t k = 0; k < keys.size(); ++k) {
          const int* found = map.Find(keys[k]);
          if (found != nullptr && found != &values[k]) ++wrong[t];
        }
    }
  });
  EXPECT_THAT(wrong, ::testing::Each(0));
  EXPECT_EQ(map.Size(), keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) ASSERT_EQ(map.Find(keys[k]), &values[k]);
  int other = 0;
  EXPECT_EQ(map.TryInsert(keys[0], &other), &values[0]);  // the first insert stays
}

}  // namespace
}  // namespace ParserCoreTest
