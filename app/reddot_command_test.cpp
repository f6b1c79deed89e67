#include <gtest/gtest.h>

#include "app/program_runner_test_util.h"

namespace App::Testing {
namespace {

TEST(ReddotCommandTest, ListenersCountsAndTree) {
  const std::string script =
      "# listeners hear the changed key's own state\n"
      "listen m\n"
      "fresh mx 2\n"
      "fresh my 1\n"
      "count m\n"
      "\n"
      "fresh mx 0\n"
      "show m\n"
      "fresh mx 0\n"
      "unlisten m\n"
      "fresh my true\n"
      "fresh mz false\n"
      "enable off\n"
      "fresh q 5\n"
      "count q\n"
      "enable on\n"
      "tree\n"
      "tree mx\n";
  ProgramResult result = RunProgram({"reddot"}, script);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "m <- true\n"
            "m <- true\n"
            "3\n"
            "m <- false\n"
            "true\n"
            "0\n"
            "m  own 0  sum 1\n"
            "  mx  own 0  sum 0\n"
            "  my  own 1  sum 1\n"
            "  mz  own 0  sum 0\n"
            "q  own 0  sum 0\n"
            "mx  own 0  sum 0\n");
}

TEST(ReddotCommandTest, BadLinesAreReportedByNumberAndTheRunGoesOn) {
  const std::string script =
      "fresh a\n"
      "fresh a many\n"
      "fresh a 99999999999\n"
      "jump a\n"
      "unlisten a\n"
      "enable maybe\n"
      "fresh a 4\n"
      "count a\n";
  ProgramResult result = RunProgram({"reddot"}, script);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "4\n");
  for (const char* expected :
       {"line 1: usage: fresh KEY N|true|false", "line 2: 'many' is not a 32-bit count",
        "line 3: '99999999999' is not a 32-bit count", "line 4: unknown command 'jump'",
        "line 5: no listener on 'a'", "line 6: usage: enable on|off"}) {
    EXPECT_NE(result.err.find(expected), std::string::npos) << expected << "\n" << result.err;
  }
}

TEST(ReddotCommandTest, PrintWritesItsReportToStdoutAndScriptFileIsRead) {
  TempFolder folder("clientcore-app-test");
  std::ofstream(folder / "script.txt")
      << "fresh mail 2\nfresh mail.1 3\nprint mail\nprint nothing\n";
  ProgramResult result = RunProgram({"reddot", "--script", (folder / "script.txt").string()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "'mail'总红点数：3 eventCount：1\nmail.1 Count：3\n"
            "找不到的红点前缀nothing\n");
  EXPECT_EQ(result.err, "");
  ProgramResult missing = RunProgram({"reddot", "--script", (folder / "none.txt").string()});
  EXPECT_EQ(missing.exitCode, 1);
}

TEST(ReddotCommandTest, AKeyOutsideSevenBitAsciiFailsItsLineAndChangesNothing) {
  const std::string script =
      "listen m\n"
      "fresh m\xc3\xa9 1\n"
      "count m\n"
      "print m\xc3\xa9\n"
      "fresh mx 1\n";
  ProgramResult result = RunProgram({"reddot"}, script);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "0\nm <- true\n");
  for (const char* expected :
       {"line 2: Red-dot key [m\xc3\xa9] is not 7-bit ASCII; it is refused.",
        "line 4: Red-dot key [m\xc3\xa9] is not 7-bit ASCII; it is refused."})
    EXPECT_NE(result.err.find(expected), std::string::npos) << expected << "\n" << result.err;
}

}  // namespace
}  // namespace App::Testing
