/*
 * Runs IsContainedRelativePath over a table of accepted and rejected names; SCOPED_TRACE adds the
 * name to a failure.
 */
#include "clientcore/platform/relative_path.h"

#include <gtest/gtest.h>

#include <string>

namespace Platform {
namespace {

TEST(RelativePathTest, ContainedNames) {
  struct Case {
    std::string name;
    bool contained;
  };
  // The last name is built with an explicit length of 5, since a plain literal would end at the
  // NUL and leave "ui", which is accepted.
  const Case cases[] = {
      {"", true},           {"main", true},         {"ui/main", true},
      {"a..b/c..", true},   {"./x", true},          {"..", false},
      {"../x", false},      {"ui/../../x", false},  {"ui/..", false},
      {"ui\\..\\x", false}, {"/etc/passwd", false}, {"\\server\\share", false},
      {"C:x", false},       {"c:/x", false},        {std::string("ui\0/x", 5), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsContainedRelativePath(c.name), c.contained);
  }
}

}  // namespace
}  // namespace Platform
