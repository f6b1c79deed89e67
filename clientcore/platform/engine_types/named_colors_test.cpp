#include "clientcore/platform/engine_types/named_colors.h"

#include <gtest/gtest.h>

#include <string>

namespace Engine {
namespace {

TEST(NamedColorsTest, ListsEveryPresetInOrderWithItsValue) {
  struct Case {
    const char* name;
    Rgba value;
  };
  const Case expected[] = {
      {"red", {1, 0, 0, 1}},           {"green", {0, 1, 0, 1}},
      {"blue", {0, 0, 1, 1}},          {"white", {1, 1, 1, 1}},
      {"black", {0, 0, 0, 1}},         {"yellow", {1, 0.92156863f, 0.015686275f, 1}},
      {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"clear", {0, 0, 0, 0}},
  };
  ASSERT_EQ(Colors::kAll.size(), std::size(expected));
  for (std::size_t i = 0; i < Colors::kAll.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(Colors::kAll[i].name, expected[i].name);
    EXPECT_FLOAT_EQ(Colors::kAll[i].value.r, expected[i].value.r);
    EXPECT_FLOAT_EQ(Colors::kAll[i].value.g, expected[i].value.g);
    EXPECT_FLOAT_EQ(Colors::kAll[i].value.b, expected[i].value.b);
    EXPECT_FLOAT_EQ(Colors::kAll[i].value.a, expected[i].value.a);
  }
}

TEST(NamedColorsTest, ConstantsMatchTheirListEntries) {
  EXPECT_EQ(Colors::kAll[0].value, Colors::red);
  EXPECT_EQ(Colors::kAll[5].value, Colors::yellow);
  EXPECT_EQ(Colors::kAll[10].value, Colors::clear);
}

}  // namespace
}  // namespace Engine
