#include "clientcore/parser/containers/string_container.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "clientcore/parser/containers/read_only_list.h"
#include "clientcore/platform/errors.h"

namespace UnitTest::Containers {
namespace {

static_assert(ReadOnlyList<StringContainer, char>);
// A string literal is a char array with a terminating NUL; it must not pass as a list.
static_assert(!ReadOnlyList<decltype("ab"), char>);
// Elements must be characters, not merely convertible to them.
static_assert(!ReadOnlyList<std::vector<int>, char>);
static_assert(ReadOnlyList<std::vector<char>, char>);
// A view of a temporary would dangle at once.
static_assert(!std::is_constructible_v<StringContainer, std::string&&>);

TEST(StringContainerTest, ReadsTheCodeUnitsOfItsText) {
  const StringContainer text = AsIReadOnlyList("a\xC3\xA9");  // "aé" in UTF-8
  EXPECT_EQ(text.Count(), 3u);
  EXPECT_EQ(text[0], 'a');
  EXPECT_EQ(text[1], '\xC3');
  EXPECT_EQ(text[2], '\xA9');
  EXPECT_EQ(std::string(text.begin(), text.end()), "a\xC3\xA9");
}

TEST(StringContainerTest, PositionOutsideTheTextIsOutOfRange) {
  const StringContainer text = AsIReadOnlyList("ab");
  for (std::size_t index : {std::size_t{2}, std::size_t{3}, static_cast<std::size_t>(-1)}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(text[index], Platform::ArgumentOutOfRangeException);
  }
  EXPECT_THROW(StringContainer()[0], Platform::ArgumentOutOfRangeException);
}

TEST(StringContainerTest, ConvertsImplicitlyFromAndToText) {
  const std::string owner = "<[({";
  StringContainer fromString = owner;
  std::string_view back = fromString;
  EXPECT_EQ(back.data(), owner.data()) << "the container views, it does not copy";
  EXPECT_EQ(back, "<[({");
}

}  // namespace
}  // namespace UnitTest::Containers
