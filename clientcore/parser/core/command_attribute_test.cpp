#include "clientcore/parser/core/command_attribute.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientcore/parser/core/command_parameter_description_attribute.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/log.h"

namespace UnitTest {
namespace {

std::string BannedMessage(const std::string& alias, char banned) {
  return "Development Processor Error: Command with alias '" + alias + "' contains the char '" +
         banned + "' which is banned. Unexpected behaviour may occur.";
}

TEST(CommandAttributeTest, AcceptsAliasesWithoutSyntaxCharacters) {
  Platform::CapturingLogSink log;
  Platform::ScopedLogSink scoped(log);
  for (const std::string alias : {"give", "give_item", "a.b-c", "", "\xC3\xA9t\xC3\xA9"}) {
    SCOPED_TRACE(alias);
    const CommandAttribute attribute(alias, "Gives an item");
    EXPECT_TRUE(attribute.Valid);
    EXPECT_EQ(attribute.Alias, alias);
    EXPECT_EQ(attribute.Description, "Gives an item");
  }
  const CommandAttribute noAlias;
  EXPECT_TRUE(noAlias.Valid);
  EXPECT_EQ(noAlias.Alias, "");
  EXPECT_TRUE(log.Entries().empty());
}

TEST(CommandAttributeTest, BannedCharacterLogsOnceAndFails) {
  struct Case {
    std::string alias;
    char reported;  // the first banned character in the banned list's order
  };
  const std::vector<Case> cases = {
      {"give item", ' '}, {"f(x", '('}, {"f)", ')'},  {"{a", '{'},      {"a}", '}'},  {"[a", '['},
      {"a]", ']'},        {"a<b", '<'}, {"a>b", '>'}, {"<(a b)>", ' '}, {"]x(", '('},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alias);
    Platform::CapturingLogSink log;
    Platform::ScopedLogSink scoped(log);
    try {
      CommandAttribute attribute(c.alias, "description");
      FAIL() << "accepted a banned alias";
    } catch (const Platform::ArgumentException& error) {
      EXPECT_EQ(error.Message(),
                BannedMessage(c.alias, c.reported) + " (Parameter 'aliasOverride')");
    }
    EXPECT_EQ(log.Entries(), (std::vector<Platform::LogEntry>{
                                 {Platform::LogLevel::Error, BannedMessage(c.alias, c.reported)}}));
  }
}

TEST(CommandParameterDescriptionAttributeTest, BlankDescriptionIsInvalidWithoutFailing) {
  struct Case {
    std::string description;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"Item id", true}, {" x ", true},   {"", false},
      {"   ", false},    {"\t\n", false}, {"\xE3\x80\x80", false},  // U+3000, ideographic space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const CommandParameterDescriptionAttribute attribute(c.description);
    EXPECT_EQ(attribute.Valid, c.valid);
    EXPECT_EQ(attribute.Description, c.description);
  }
}

}  // namespace
}  // namespace UnitTest
