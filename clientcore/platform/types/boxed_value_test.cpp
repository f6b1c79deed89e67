#include "clientcore/platform/types/boxed_value.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "clientcore/platform/types/registration.h"
#include "clientcore/platform/types/type_of.h"

namespace Platform::Types {
namespace {

// Equal values whose bytes differ: `cache` takes no part in equality, and
// there is no std::hash, so hashing must not fall back to the bytes.
struct Reading {
  int value = 0;
  int cache = 0;
  bool operator==(const Reading& other) const { return value == other.value; }
};

// A class (shared storage) with equality and without a hash: equal objects
// are distinct allocations, so hashing must not fall back to the address.
struct Label {
  std::string text;
  bool operator==(const Label& other) const { return text == other.text; }
};

// Neither equality nor a hash: values compare as references or by bytes.
struct Plain {
  int a = 0;
};

void RegisterOnce() {
  static const bool registered = [] {
    AssemblyBuilder test("BoxedValueTest");
    test.Struct<Reading>("Test.Reading");
    test.Class<Label>("Test.Label");
    test.Struct<Plain>("Test.Plain");
    return true;
  }();
  (void)registered;
}

class BoxedValueFallbackTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterOnce(); }
};

TEST_F(BoxedValueFallbackTest, EqualInlineValuesWithoutAHashHashAlike) {
  const BoxedValue a = Box(Reading{7, 1});
  const BoxedValue b = Box(Reading{7, 2});
  ASSERT_EQ(a.SharedObject(), nullptr) << "stored inline";
  EXPECT_TRUE(a.Equals(b));
  EXPECT_EQ(a.Hash(), b.Hash());
  EXPECT_FALSE(a.Equals(Box(Reading{8, 1})));
}

TEST_F(BoxedValueFallbackTest, EqualSharedValuesWithoutAHashHashAlike) {
  const BoxedValue a = Box(std::make_shared<Label>(Label{"gold"}));
  const BoxedValue b = Box(std::make_shared<Label>(Label{"gold"}));
  ASSERT_NE(a.SharedObject(), b.SharedObject());
  EXPECT_TRUE(a.Equals(b));
  EXPECT_EQ(a.Hash(), b.Hash());
  EXPECT_FALSE(a.Equals(Box(std::make_shared<Label>(Label{"lead"}))));
}

TEST_F(BoxedValueFallbackTest, InlineValuesWithoutEqualityCompareAndHashByTheirBytes) {
  const BoxedValue a = Box(Plain{3});
  EXPECT_EQ(a.Hash(), Box(Plain{3}).Hash());
  EXPECT_NE(a.Hash(), Box(Plain{4}).Hash());
  EXPECT_TRUE(a.Equals(Box(Plain{3})));
  EXPECT_FALSE(a.Equals(Box(Plain{4})));
}

TEST_F(BoxedValueFallbackTest, NullIsEqualOnlyToNullAndHashesToZero) {
  EXPECT_EQ(BoxedValue().Hash(), 0u);
  EXPECT_TRUE(BoxedValue().Equals(BoxedValue()));
  EXPECT_FALSE(BoxedValue().Equals(Box(Reading{})));
  EXPECT_FALSE(Box(Reading{}).Equals(BoxedValue()));
}

}  // namespace
}  // namespace Platform::Types
