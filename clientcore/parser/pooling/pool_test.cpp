// Behaviour shared by Pool and ConcurrentPool, run against both, plus the
// stack order that only Pool promises.
#include "clientcore/parser/pooling/pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "clientcore/parser/pooling/concurrent_pool.h"
#include "clientcore/platform/errors.h"

namespace UnitTest::Pooling {
namespace {

// Counts default constructions, to see which objects a pool made itself.
struct Counted {
  // Shared by all Counted objects and kept between tests, so a test must start from 0 for its
  // counts to hold.
  static inline int constructed = 0;
  // The implicit copy and move constructors do not touch the counter, so moving an object into or
  // out of a pool leaves the count unchanged.
  Counted() { ++constructed; }
  int tag = 0;
};

template <typename PoolOf>
class PoolContractTest : public testing::Test {
 protected:
  void SetUp() override { Counted::constructed = 0; }
};

// testing::Types takes types, not class templates, so this struct wraps the pool template. A test
// then picks the element type itself through Of<T>.
template <template <typename> class P>
struct PoolKind {
  template <typename T>
  using Of = P<T>;
};
using PoolKinds = testing::Types<PoolKind<Pool>, PoolKind<ConcurrentPool>>;
TYPED_TEST_SUITE(PoolContractTest, PoolKinds);

TYPED_TEST(PoolContractTest, EmptyPoolCreatesNewObjects) {
  typename TypeParam::template Of<Counted> pool;
  EXPECT_EQ(Counted::constructed, 0);
  // The result is discarded, not released, so the pool is still empty at the next call and must
  // construct again.
  pool.GetObject();
  pool.GetObject();
  EXPECT_EQ(Counted::constructed, 2);
}

TYPED_TEST(PoolContractTest, ObjCountCreatesObjectsUpFront) {
  typename TypeParam::template Of<Counted> pool(3);
  EXPECT_EQ(Counted::constructed, 3);
  for (int i = 0; i < 3; ++i) pool.GetObject();
  EXPECT_EQ(Counted::constructed, 3) << "the first three come from the pool";
  pool.GetObject();
  EXPECT_EQ(Counted::constructed, 4);
}

TYPED_TEST(PoolContractTest, ReleasedObjectsAreHandedOutAgain) {
  typename TypeParam::template Of<std::string> pool;
  pool.Release("a");
  pool.Release("b");
  std::vector<std::string> taken = {pool.GetObject(), pool.GetObject()};
  // ConcurrentPool promises no order, so the objects are compared as a sorted set.
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(taken, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(pool.GetObject(), "") << "drained: a new object";
}

TYPED_TEST(PoolContractTest, ReleaseKeepsTheObjectsBuffer) {
  typename TypeParam::template Of<std::string> pool;
  // 1000 characters are too many for a string's inline storage, so the text lies on the heap and a
  // move hands over the pointer. A short string could be copied inline and would have a different
  // address.
  std::string buffer(1000, 'x');
  const char* storage = buffer.data();
  pool.Release(std::move(buffer));
  // Compares addresses, not text: an equal address shows that the buffer went through the pool
  // without being reallocated.
  EXPECT_EQ(pool.GetObject().data(), storage);
}

TEST(PoolTest, HandsOutTheMostRecentlyReleasedFirst) {
  Pool<std::string> pool;
  pool.Release("a");
  pool.Release("b");
  pool.Release("c");
  EXPECT_EQ(pool.GetObject(), "c");
  // Released while "a" and "b" are still stored, so "d" must come out before them.
  pool.Release("d");
  EXPECT_EQ(pool.GetObject(), "d");
  EXPECT_EQ(pool.GetObject(), "b");
  EXPECT_EQ(pool.GetObject(), "a");
}

TEST(PoolTest, NegativeObjCountIsRejected) {
  // Pool refuses a negative count, while ConcurrentPool treats it like 0, as the next test shows.
  EXPECT_THROW(Pool<int>(-1), Platform::ArgumentOutOfRangeException);
}

TEST(ConcurrentPoolTest, NonPositiveObjCountCreatesNothing) {
  for (int objCount : {0, -1, -100}) {
    SCOPED_TRACE(objCount);
    // This test does not use the fixture that resets the counter, so it does so itself for each
    // count.
    Counted::constructed = 0;
    ConcurrentPool<Counted> pool(objCount);
    EXPECT_EQ(Counted::constructed, 0);
  }
}

}  // namespace
}  // namespace UnitTest::Pooling
