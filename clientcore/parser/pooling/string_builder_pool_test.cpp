#include "clientcore/parser/pooling/string_builder_pool.h"

#include <gtest/gtest.h>

#include <string>

#include "clientcore/parser/pooling/concurrent_string_builder_pool.h"
#include "clientcore/platform/errors.h"

namespace UnitTest::Pooling {
namespace {

template <typename P>
class StringBuilderPoolTest : public testing::Test {};
using BuilderPools = testing::Types<StringBuilderPool<>, ConcurrentStringBuilderPool>;
TYPED_TEST_SUITE(StringBuilderPoolTest, BuilderPools);

TYPED_TEST(StringBuilderPoolTest, HandsOutEmptyBuildersOfTheWantedCapacity) {
  TypeParam pool;
  for (int minCapacity : {0, 1, 100, 5000}) {
    SCOPED_TRACE(minCapacity);
    StringBuilder sb = pool.GetStringBuilder(minCapacity);
    EXPECT_TRUE(sb.empty());
    EXPECT_GE(sb.capacity(), static_cast<std::size_t>(minCapacity));
    sb += "leftover";
    pool.ReleaseAndToString(std::move(sb));
  }
}

TYPED_TEST(StringBuilderPoolTest, ReleaseAndToStringAnswersTheContentAndReusesTheBuffer) {
  TypeParam pool;
  StringBuilder sb = pool.GetStringBuilder(256);
  const char* storage = sb.data();
  sb += "hello";
  EXPECT_EQ(pool.ReleaseAndToString(std::move(sb)), "hello");

  StringBuilder again = pool.GetStringBuilder();
  EXPECT_TRUE(again.empty()) << "content of the previous user is cleared";
  EXPECT_EQ(again.data(), storage) << "the released buffer is lent out again";
}

TYPED_TEST(StringBuilderPoolTest, NegativeCapacityIsRejected) {
  TypeParam pool;
  EXPECT_THROW(pool.GetStringBuilder(-1), Platform::ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace UnitTest::Pooling
