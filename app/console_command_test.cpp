// `clientcore console` end to end: scripts through the built program, read
// from a file (--script) and from stdin that is no terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_runner_test_util.h"

namespace App::Testing {
namespace {

// Runs `script` both ways and checks that they agree.
ProgramResult RunScript(const std::string& script) {
  TempFolder folder("clientcore-console-test");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the program opens it.
  std::ofstream(folder / "script.txt") << script;
  ProgramResult fromFile = RunProgram({"console", "--script", (folder / "script.txt").string()});
  // The second argument is the program's stdin. Since that is no terminal, the lines are read
  // plainly, without a prompt, and the output can match the script run.
  ProgramResult fromStdin = RunProgram({"console"}, script);
  // EXPECT instead of ASSERT, so that a difference in the exit code does not hide one in the
  // output. Once all three agree, either result can speak for both.
  EXPECT_EQ(fromFile.exitCode, fromStdin.exitCode);
  EXPECT_EQ(fromFile.out, fromStdin.out);
  EXPECT_EQ(fromFile.err, fromStdin.err);
  return fromFile;
}

TEST(ConsoleCommandTest, SceneObjectsAreCreatedAndParsedAsArguments) {
  // All lines run in one console, so each builds on the state before it: "parse SceneObject Sword"
  // works until the object is destroyed, and then the same line fails. Orphan never shows up in a
  // listing, because its parent lookup failed.
  ProgramResult result = RunScript(
      "# objects, then objects and components as arguments\n"
      "object.create Player\n"
      "object.create Sword Player\n"
      "object.create \"Iron Shield\" Player\n"
      "\n"
      "object.list\n"
      "parse SceneObject Sword\n"
      "parse Engine.SceneObject \"Iron Shield\"\n"
      "object.destroy Sword\n"
      "object.list\n"
      "parse SceneObject Sword\n"
      "object.create Orphan Nobody\n"
      "reddot.bind Player mail\n"
      "parse Client.RDControl Player\n"
      "parse Component Player\n"
      "reddot.fresh mail.1 2\n"
      "reddot.fresh mail.2 3\n"
      "reddot.count mail\n"
      "reddot.show mail.3\n"
      "reddot.tree\n"
      "reddot.tree mail.2\n"
      "object.list\n"
      "reddot.fresh mail.1 0\n"
      "reddot.fresh mail.2 0\n"
      "object.list\n");
  EXPECT_EQ(result.exitCode, 1);  // two lines failed
  // The counts add up towards the parent key: mail.1 has 2 and mail.2 has 3, so mail shows its own
  // 0 and the sum 5. When both are set back to 0, Player.dot stays in the listing but turns
  // inactive. Parsing Player as a Component prints the same Client.RDControl that the bind line
  // gave.
  EXPECT_EQ(result.out,
            "Player\n"
            "Sword\n"
            "Iron Shield\n"
            "Player\n"
            "  Sword\n"
            "  Iron Shield\n"
            "Sword\n"
            "Iron Shield\n"
            "Player\n"
            "  Iron Shield\n"
            "Player (Client.RDControl)\n"
            "Player (Client.RDControl)\n"
            "Player (Client.RDControl)\n"
            "5\n"
            "false\n"
            "mail  own 0  sum 5\n"
            "  mail.1  own 2  sum 2\n"
            "  mail.2  own 3  sum 3\n"
            "mail.2  own 3  sum 3\n"
            "Player [Client.RDControl]\n"
            "  Iron Shield\n"
            "  Player.dot\n"
            "Player [Client.RDControl]\n"
            "  Iron Shield\n"
            "  Player.dot (inactive)\n");
  // Failed lines write only here and leave no trace in the expected output above, so the two texts
  // have to be matched up by the order of the script.
  EXPECT_EQ(result.err,
            "error: No Engine.SceneObject with the name 'Sword' could be found.\n"
            "error: No Engine.SceneObject with the name 'Nobody' could be found.\n");
}

TEST(ConsoleCommandTest, OverloadsQuotingAndErrorsThatDoNotStopTheRun) {
  // The failing lines stand between working ones, so the output shows that the run goes on after
  // each of them. "parse int 8" follows quit and must have no effect.
  ProgramResult result = RunScript(
      "help reddot.tree\n"
      "enum-info LoadSceneMode\n"
      "enum-info HideFlags\n"
      "enum-info Vec3\n"
      "parse HideFlags Bogus\n"
      "parse string \"two  words\"\n"
      "parse List<string> [\"a b\", \"c\"]\n"
      "parse (int, string) (1, \"x y\")\n"
      "parse   Vec3   (1, 2, 3)  \n"
      "parse Vec3 (1, 2, 3)*2\n"
      "type Dictionary<string, int[]>\n"
      "jump now\n"
      "reddot.count\n"
      "object.create a b c\n"
      "parse int 99999999999\n"
      "parse int 7\n"
      "   # an indented comment\n"
      "quit\n"
      "parse int 8\n");
  // Leaving through quit does not clear the failures before it.
  EXPECT_EQ(result.exitCode, 1);
  // The multiplier in "(1, 2, 3)*2" follows the bracket without a blank, so it belongs to the same
  // argument and doubles each component to (2, 4, 6). Strings are printed in quotes, which keeps
  // the two blanks inside "two  words" visible.
  EXPECT_EQ(result.out,
            "reddot.tree()  Lists the stored red-dot keys with their counts\n"
            "reddot.tree(string key)  Lists the stored keys at and below a key\n"
            "    key: string - the key to start at\n"
            "Engine.LoadSceneMode: enumeration over int\n"
            "  Single = 0\n"
            "  Additive = 1\n"
            "Engine.HideFlags: flags over uint\n"
            "  None = 0\n"
            "  HideInHierarchy = 1\n"
            "  HideInInspector = 2\n"
            "  DontSaveInEditor = 4\n"
            "  NotEditable = 8\n"
            "  DontSaveInBuild = 16\n"
            "\"two  words\"\n"
            "[\"a b\", \"c\"]\n"
            "(1, \"x y\")\n"
            "(1, 2, 3)\n"
            "(2, 4, 6)\n"
            "System.Collections.Generic.Dictionary<string, int[]>\n"
            "7\n");  // nothing after quit
  // The errors come in script order. 99999999999 is above the Int32 maximum of 2147483647, and its
  // message spans two lines.
  EXPECT_EQ(result.err,
            "error: 'Engine.Vec3' is not an enumeration.\n"
            "error: Cannot parse 'Bogus' to the type 'HideFlags'. To see the supported values, "
            "use the command `enum-info Engine.HideFlags`\n"
            "error: unknown command 'jump' (help lists the commands)\n"
            "error: 'reddot.count' takes 1 argument, not 0 (help reddot.count shows its forms)\n"
            "error: 'object.create' takes 1 or 2 arguments, not 3 (help object.create shows its "
            "forms)\n"
            "error: Parsing of int via UnitTest.Parsers.PrimitiveParser failed:\n"
            "Value was either too large or too small for an Int32.\n");
}

TEST(ConsoleCommandTest, HelpListsEveryCommandSorted) {
  ProgramResult result = RunScript("help\n");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::vector<std::string> aliases;
  std::istringstream lines(result.out);
  // Each line of the listing starts with an alias, so the text before the first blank is the
  // alias.
  for (std::string line; std::getline(lines, line);)
    aliases.push_back(line.substr(0, line.find(' ')));
  // An exact list: adding, renaming or removing a built-in command means changing it here too. It
  // must be in sorted order, since the output is not sorted before the comparison.
  EXPECT_EQ(aliases,
            (std::vector<std::string>{"enum-info", "help", "object.create", "object.destroy",
                                      "object.list", "parse", "quit", "reddot.bind", "reddot.count",
                                      "reddot.fresh", "reddot.show", "reddot.tree", "type"}));
  // Also fixes the column layout: "enum-info" has 9 characters and 7 blanks follow, so
  // descriptions start at column 16, two past the 14 characters of the longest alias,
  // object.destroy.
  EXPECT_NE(
      result.out.find("enum-info       Lists the members of an enumeration with their values\n"),
      std::string::npos)
      << result.out;
}

TEST(ConsoleCommandTest, TheDemoScriptFailsOnlyOnItsLastLine) {
  // Runs the example file where it lies instead of going through RunScript. CLIENTCORE_EXAMPLES is
  // a macro that has to be defined when this test is compiled.
  ProgramResult result =
      RunProgram({"console", "--script",
                  (std::filesystem::path(CLIENTCORE_EXAMPLES) / "console.txt").string()});
  EXPECT_EQ(result.exitCode, 1);
  // The whole of stderr is compared, so a second failing line anywhere in the example breaks this
  // test.
  EXPECT_EQ(result.err, "error: Cannot parse '12x' to the type 'int'.\n");
  // Only this one line of the output is looked for, which leaves the rest of the example free to
  // change.
  EXPECT_NE(result.out.find("(2, 4, 7)\n"), std::string::npos) << result.out;
}

TEST(ConsoleCommandTest, CleanRunsExitZeroAndAMissingScriptFails) {
  // Comments and blank lines are skipped before they reach the session, so they can neither print
  // nor count as failures.
  ProgramResult clean = RunScript("# nothing but comments and blanks\n\n   \nparse bool true\n");
  EXPECT_EQ(clean.exitCode, 0) << clean.err;
  EXPECT_EQ(clean.out, "true\n");
  // The first read already finds the end of the input, so no line runs and none can fail.
  ProgramResult empty = RunProgram({"console"}, "");
  EXPECT_EQ(empty.exitCode, 0) << empty.err;
  EXPECT_EQ(empty.out, "");
  // Here the failure comes before any line is read: RunConsole throws when the file does not open,
  // and the program reports that in the same "error: " form as a failed line.
  ProgramResult missing = RunProgram({"console", "--script", "/nonexistent/script.txt"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "error: cannot read /nonexistent/script.txt\n");
}

}  // namespace
}  // namespace App::Testing
