#include "clientcore/platform/types/type_of.h"

#include <gtest/gtest.h>

#include <cmath>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/builtin_types.h"

namespace Platform::Types {
namespace {

TEST(TypeOfTest, CppTypesMapToRegisteredTypes) {
  struct Case {
    TypeRef type;
    std::string_view fullName;
  } cases[] = {
      {TypeOf<bool>(), "System.Boolean"},
      {TypeOf<char16_t>(), "System.Char"},
      {TypeOf<std::int8_t>(), "System.SByte"},
      {TypeOf<std::uint8_t>(), "System.Byte"},
      {TypeOf<short>(), "System.Int16"},
      {TypeOf<std::uint16_t>(), "System.UInt16"},
      {TypeOf<int>(), "System.Int32"},
      {TypeOf<unsigned>(), "System.UInt32"},
      {TypeOf<long>(), "System.Int64"},
      {TypeOf<long long>(), "System.Int64"},
      {TypeOf<unsigned long long>(), "System.UInt64"},
      {TypeOf<float>(), "System.Single"},
      {TypeOf<double>(), "System.Double"},
      {TypeOf<std::string>(), "System.String"},
      {TypeOf<TypeRef>(), "System.Type"},
      {TypeOf<BoxedValue>(), "System.Object"},
      {TypeOf<void>(), "System.Void"},
      {TypeOf<const std::vector<int>&>(), "System.Int32[]"},
      {TypeOf<std::optional<int>>(), "System.Nullable`1[System.Int32]"},
      {TypeOf<std::optional<std::string>>(), "System.String"},
      {TypeOf<std::tuple<int, std::string>>(), "System.ValueTuple`2[System.Int32,System.String]"},
      {TypeOf<std::tuple<int, int, int, int, int, int, int, int>>(),
       "System.ValueTuple`8[System.Int32,System.Int32,System.Int32,System.Int32,System.Int32,"
       "System.Int32,"
       "System.Int32,System.ValueTuple`1[System.Int32]]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fullName);
    ASSERT_TRUE(c.type);
    EXPECT_EQ(c.type.GetFullName(), c.fullName);
  }
}

struct Unregistered {};

TEST(TypeOfTest, UnregisteredTypesAreEmpty) {
  EXPECT_FALSE(TypeOf<Unregistered>());
  EXPECT_FALSE(TypeOf<std::vector<Unregistered>>());
  EXPECT_THROW(Box(Unregistered{}), InvalidOperationException);
}

template <class T>
void ExpectRoundTrip(const T& value) {
  BoxedValue boxed = Box(value);
  EXPECT_EQ(boxed.Type(), TypeOf<T>());
  EXPECT_EQ(Unbox<T>(boxed), value);
}

TEST(BoxingTest, ValuesRoundTrip) {
  ExpectRoundTrip(true);
  ExpectRoundTrip(char16_t(u'é'));
  ExpectRoundTrip(std::int8_t(-5));
  ExpectRoundTrip(std::uint64_t(18446744073709551615u));
  ExpectRoundTrip(-7);
  ExpectRoundTrip(1.5f);
  ExpectRoundTrip(2.25);
  ExpectRoundTrip(std::string("text"));
  ExpectRoundTrip(TypeOf<int>());
  ExpectRoundTrip(std::vector<int>{1, 2, 3});
  ExpectRoundTrip(std::vector<std::vector<std::string>>{{"a"}, {}, {"b", "c"}});
  ExpectRoundTrip(std::tuple<int, std::string>(1, "a"));
  ExpectRoundTrip(
      std::tuple<int, int, int, int, int, int, int, int, int>(1, 2, 3, 4, 5, 6, 7, 8, 9));
}

TEST(BoxingTest, OptionalValuesAreTheValueOrNull) {
  EXPECT_EQ(Box(std::optional<int>(4)).Type(), TypeOf<int>());
  EXPECT_TRUE(Box(std::optional<int>()).IsNull());
  EXPECT_EQ(Unbox<std::optional<int>>(BoxedValue()), std::nullopt);
  EXPECT_EQ(Unbox<std::optional<int>>(Box(9)), 9);
}

TEST(BoxingTest, InlineValuesDoNotShare) {
  EXPECT_EQ(Box(5).SharedObject(), nullptr);
  EXPECT_EQ(Box(TypeOf<int>()).SharedObject(), nullptr);
  EXPECT_NE(Box(std::string("x")).SharedObject(), nullptr);
}

TEST(BoxingTest, WrongTypesFailWithInvalidCastMessages) {
  try {
    Unbox<int>(Box(std::string("x")));
    FAIL();
  } catch (const InvalidCastException& e) {
    EXPECT_STREQ(e.what(), "Unable to cast object of type 'System.String' to type 'System.Int32'.");
  }
  EXPECT_THROW(Unbox<long>(Box(1)), InvalidCastException);
  EXPECT_THROW(Unbox<std::vector<int>>(Box(1)), InvalidCastException);
  EXPECT_THROW(Unbox<std::vector<int>>(Box(std::vector<long>{1})), InvalidCastException);
  EXPECT_THROW((Unbox<std::tuple<int, int>>(Box(std::tuple<int>(1)))), InvalidCastException);
  EXPECT_THROW(Unbox<int>(BoxedValue()), NullReferenceException);
  EXPECT_THROW(Unbox<std::string>(BoxedValue()), NullReferenceException);
}

TEST(BoxingTest, TextForms) {
  struct Case {
    BoxedValue value;
    std::string_view text;
  } cases[] = {
      {Box(true), "True"},
      {Box(-12), "-12"},
      {Box(std::uint8_t(200)), "200"},
      {Box(char16_t(u'é')), "é"},
      {Box(1.5), "1.5"},
      {Box(0.1), "0.1"},
      {Box(1e15), "1E+15"},
      {Box(123456789012345.0), "123456789012345"},
      {Box(0.0001), "0.0001"},
      {Box(0.00001), "1E-05"},
      {Box(-0.0), "-0"},
      {Box(1e7f), "1E+07"},
      {Box(0.1f), "0.1"},
      {Box(1.0 / 0.0), "Infinity"},
      {Box(std::string("abc")), "abc"},
      {Box(TypeOf<int>()), "System.Int32"},
      {Box(std::tuple<int, std::string>(1, "a")), "(1, a)"},
      {Box(std::tuple<int, int, int, int, int, int, int, int>(1, 2, 3, 4, 5, 6, 7, 8)),
       "(1, 2, 3, 4, 5, 6, 7, 8)"},
      {Box(std::vector<int>{1}), "System.Int32[]"},
      {BoxedValue(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.ToString(), c.text);
  }
}

TEST(BoxedValueTest, ValuesCompareByValueArraysByIdentity) {
  EXPECT_TRUE(Box(1).Equals(Box(1)));
  EXPECT_FALSE(Box(1).Equals(Box(1L)));
  EXPECT_TRUE(Box(std::string("a")).Equals(Box(std::string("a"))));
  EXPECT_EQ(Box(std::string("a")).Hash(), Box(std::string("a")).Hash());
  EXPECT_TRUE(Box(std::nan("")).Equals(Box(std::nan(""))));
  EXPECT_TRUE(Box(0.0).Equals(Box(-0.0)));
  EXPECT_EQ(Box(0.0).Hash(), Box(-0.0).Hash());
  BoxedValue array = Box(std::vector<int>{1});
  EXPECT_FALSE(array.Equals(Box(std::vector<int>{1})));  // arrays compare by identity
  EXPECT_TRUE(array.Equals(BoxedValue(array)));
  EXPECT_TRUE(BoxedValue().Equals(BoxedValue()));
  EXPECT_FALSE(BoxedValue().Equals(Box(0)));
}

TEST(BoxedValueTest, CopiesOfReferencesAlias) {
  BoxedValue array = Box(std::vector<int>{1, 2});
  BoxedValue copy = array;
  AsArray(array)->SetValue(0, Box(9));
  EXPECT_EQ(Unbox<std::vector<int>>(copy), (std::vector<int>{9, 2}));
  EXPECT_TRUE(ReferenceEquals(array, copy));
  BoxedValue moved = std::move(copy);
  EXPECT_FALSE(copy.HasValue());
  EXPECT_TRUE(ReferenceEquals(array, moved));
}

}  // namespace
}  // namespace Platform::Types
