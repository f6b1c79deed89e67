#include "clientcore/parser/containers/array_single.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientcore/parser/containers/read_only_list.h"

namespace UnitTest::Containers {
namespace {

static_assert(ReadOnlyList<ArraySingle<char>, char>);

TEST(ArraySingleTest, CountIsOneAndEveryPositionReadsTheElement) {
  constexpr ArraySingle<char> single = AsArraySingle('(');
  static_assert(single.Count() == 1);
  for (std::size_t index : {0, 1, 7, 1000}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(single[index], '(');
  }
}

TEST(ArraySingleTest, EnumerationYieldsTheElementOnce) {
  const ArraySingle<std::string> single = AsArraySingle(std::string("item"));
  std::vector<std::string> seen(single.begin(), single.end());
  EXPECT_EQ(seen, std::vector<std::string>{"item"});
}

}  // namespace
}  // namespace UnitTest::Containers
