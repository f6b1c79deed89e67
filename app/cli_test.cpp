/*
 * Runs the program with given arguments and input through RunProgram, and checks exit codes, help
 * text and the layout printed by `pretty`. Usage errors must answer 2 and failures while running
 * 1.
 */
#include <gtest/gtest.h>

#include "app/program_runner_test_util.h"

namespace App::Testing {
namespace {

TEST(CliTest, ExitCodesForHelpAndBadUsage) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  const Case cases[] = {
      {{"--help"}, 0},
      {{"pack", "--help"}, 0},
      {{"fetch", "--help"}, 0},
      {{"pretty", "--help"}, 0},
      {{"reddot", "--help"}, 0},
      {{}, 2},
      {{"nonsense"}, 2},
      {{"pack", "assets"}, 2},  // --out missing
      {{"fetch", "base"}, 2},   // --root missing
      {{"fetch", "--root", "/x", "--threads", "0", "base"}, 2},
      {{"pack", "a", "--out", "b", "--platform", "Amiga"}, 2},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    // Names the arguments of the failing case, since all cases share the same assertions.
    SCOPED_TRACE(joined);
    ProgramResult result = RunProgram(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    // Bad usage must also explain itself on the error stream.
    if (c.exitCode == 2) {
      EXPECT_FALSE(result.err.empty());
    }
  }
}

TEST(CliTest, HelpListsEveryCommand) {
  ProgramResult result = RunProgram({"--help"});
  for (const char* command : {"pack", "fetch", "pretty", "reddot", "parse", "type", "console"})
    EXPECT_NE(result.out.find(command), std::string::npos) << command;
}

constexpr const char* kCompact = R"({"a":1,"b":[2,3]})";
// The spaces before the line ends are part of the expected output: a comma is followed by the
// indentation of its depth, 4 spaces after "1," and 8 after "2,".
constexpr const char* kLaidOut =
    "{\n"
    "    \"a\" : 1,    \n"
    "    \"b\" : \n"
    "    [\n"
    "        2,        \n"
    "        3\n"
    "    ]\n"
    "}\n";

TEST(PrettyCommandTest, FileAndStdinGiveTheSameLayout) {
  TempFolder folder("clientcore-app-test");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // program reads it.
  std::ofstream(folder / "config.json") << kCompact;
  ProgramResult fromFile = RunProgram({"pretty", (folder / "config.json").string()});
  EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
  EXPECT_EQ(fromFile.out, kLaidOut);
  ProgramResult fromStdin = RunProgram({"pretty", "-"}, kCompact);
  EXPECT_EQ(fromStdin.out, kLaidOut);
  ProgramResult defaultStdin = RunProgram({"pretty"}, kCompact);
  EXPECT_EQ(defaultStdin.out, kLaidOut);
}

TEST(PrettyCommandTest, MissingFileAndUnbalancedInputFail) {
  ProgramResult missing = RunProgram({"pretty", "/nonexistent/config.json"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("/nonexistent/config.json"), std::string::npos);
  // A closing bracket that was never opened is bad input rather than bad usage, hence 1 and not 2.
  ProgramResult unbalanced = RunProgram({"pretty"}, "]");
  EXPECT_EQ(unbalanced.exitCode, 1);
  EXPECT_NE(unbalanced.err.find("error:"), std::string::npos);
}

}  // namespace
}  // namespace App::Testing
