/*
 * Lets eight threads loose at the same moment on the type system and checks that they agree. One
 * test builds the same generic and array types on every thread and compares the resulting
 * references; the other mixes lookups, boxing and additions to one shared bag. Both go through
 * RunTogether(), which returns only after joining its threads, so the checks after it read the
 * results without a lock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/collections.h"
#include "clientcore/platform/types/registration.h"
#include "clientcore/platform/types/testing/fresh_assembly.h"
#include "clientcore/platform/types/type_of.h"

namespace Platform::Types {
namespace {

constexpr int kThreads = 8;

// Runs `work(thread)` on kThreads threads released together.
template <class Work>
void RunTogether(Work work) {
  // Threads spin on this flag until all are created; otherwise the early ones could finish before
  // the last one starts.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      work(t);
    });
  go = true;
  for (std::thread& thread : threads) thread.join();
}

// Not registered here, so a type built around it has no TypeRef, which the lookup test relies on.
struct Tag {};

TEST(TypesConcurrencyTest, MadeTypesAreInternedOnceAcrossThreads) {
  AssemblyBuilder game = Platform::Types::Testing::FreshAssembly("TypesConcurrencyTest");
  TypeRef cell =
      game.Generic(TypeKind::Class, "Concurrency.Cell`2", {{.name = "A"}, {.name = "B"}},
                   [](TypeBuilder& b) {
                     b.Implements(Builtins().enumerableOf.MakeGenericType({b.Argument(0)}));
                   })
          .Type();
  const TypeRef items[] = {TypeOf<int>(), TypeOf<std::string>(), TypeOf<double>(), TypeOf<bool>()};
  // One slot per thread, sized beforehand, so threads write side by side without a lock.
  std::vector<std::vector<TypeRef>> seen(kThreads);
  RunTogether([&](int t) {
    for (int round = 0; round < 50; ++round)
      for (TypeRef a : items)
        for (TypeRef b : items) {
          // The array argument cycles through 1, 2 and 3, so 4 * 4 * 3 = 48 different types are
          // requested again and again.
          TypeRef made = cell.MakeGenericType({a, b.MakeArrayType(1 + round % 3)});
          // Reading members fills them once, whichever thread asks first.
          EXPECT_TRUE(Builtins().enumerableOf.MakeGenericType({a}).IsAssignableFrom(made));
          if (round == 0) seen[t].push_back(made);
        }
  });
  for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t], seen[0]);
}

TEST(TypesConcurrencyTest, LookupsBoxingAndCollections) {
  TypeRef bagOfInt = Builtins().concurrentBag.MakeGenericType({TypeOf<int>()});
  BoxedValue bag = bagOfInt.CreateInstance();
  BoxedValue shared = Box(std::vector<std::string>{"a", "b"});
  RunTogether([&](int t) {
    for (int i = 0; i < 200; ++i) {
      EXPECT_EQ(FindType("System.Collections.Generic.List`1"), Builtins().list);
      EXPECT_EQ(FindType("system.int32", true), TypeOf<int>());
      EXPECT_FALSE((TypeOf<std::vector<std::tuple<int, Tag*>>>()));
      EXPECT_EQ(TypeOf<std::vector<std::optional<long>>>().GetElementType(),
                TypeOf<std::optional<long>>());
      BoxedValue copy = shared;
      EXPECT_EQ(Unbox<std::vector<std::string>>(copy).size(), 2u);
      // i stays below 200, so values never coincide between threads: thread 3 at i = 7 boxes 3007.
      EXPECT_EQ(Unbox<int>(Box(t * 1000 + i)), t * 1000 + i);
      AsCollection(bag)->Add(Box(i));
    }
  });
  // 8 * 200 = 1600; an addition lost in a race would leave the count lower.
  EXPECT_EQ(AsCollection(bag)->Count(), std::size_t(kThreads * 200));
}

}  // namespace
}  // namespace Platform::Types
