// `clientcore parse` and `clientcore type` end to end, through the built program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program_runner_test_util.h"

namespace App::Testing {
namespace {

struct Case {
  std::vector<std::string> args;
  std::string out;  // the whole of stdout
  std::string err;  // the whole of stderr
  int exitCode;
  std::string input = {};
};

std::string Joined(const std::vector<std::string>& args) {
  std::string joined;
  for (const auto& a : args) joined += "[" + a + "] ";
  return joined;
}

void ExpectRuns(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    ProgramResult result = RunProgram(c.args, c.input);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

Case Parses(std::string type, std::string text, std::string line) {
  return {{"parse", std::move(type), std::move(text)}, std::move(line) + "\n", "", 0};
}

Case Fails(std::vector<std::string> args, std::string message) {
  return {std::move(args), "", "error: " + std::move(message) + "\n", 1};
}

TEST(ParseCommandTest, ScalarsPrintInTheValueForm) {
  ExpectRuns({
      Parses("int", "42", "42"),
      Parses("int", "-5", "-5"),
      Parses("int", "(12)", "12"),
      Parses("long", "-9223372036854775808", "-9223372036854775808"),
      Parses("byte", "255", "255"),
      Parses("float", "0.1", "0.1"),
      Parses("double", "1e21", "1e+21"),
      Parses("double", "0.30000000000000004", "0.30000000000000004"),
      Parses("decimal", "1.50", "1.50"),
      Parses("bool", "True", "true"),
      Parses("char", "x", "x"),
      Parses("string", "hello", "\"hello\""),
      Parses("string", "\"a b\"", "\"a b\""),
      Parses("string", "\"say \\\"hi\\\"\"", "\"say \\\"hi\\\"\""),
      Parses("string", "null", "null"),
      Parses("int?", "5", "5"),
      Parses("int?", "null", "null"),
  });
}

TEST(ParseCommandTest, EngineAndClientTypes) {
  ExpectRuns({
      Parses("Vec3", "(1, 2, 3)", "(1, 2, 3)"),
      Parses("Engine.Vec3", "1, 2.5, -3", "(1, 2.5, -3)"),
      Parses("Vec2i", "1,2", "(1, 2)"),
      Parses("Rgba", "red", "(1, 0, 0, 1)"),
      Parses("Rotation", "(0, 0, 0, 1)", "(0, 0, 0, 1)"),
      Parses("HideFlags", "HideInHierarchy, NotEditable", "HideInHierarchy, NotEditable"),
      Parses("HideFlags", "3", "HideInHierarchy, HideInInspector"),
      Parses("HideFlags", "64", "64"),
      Parses("RuntimePlatform", "IPhone", "IPhone"),
      Parses("LoadSceneMode", "Additive", "Additive"),
      Parses("Client.BuildPlatform", "Android", "Android"),
      Parses("Type", "List<int>", "System.Collections.Generic.List<int>"),
  });
}

TEST(ParseCommandTest, CompositesNest) {
  ExpectRuns({
      Parses("List<int>", "1, 2, 3", "[1, 2, 3]"),
      Parses("List<int>", "[1, 2, 3]", "[1, 2, 3]"),
      Parses("Stack<int>", "1,2,3", "[3, 2, 1]"),
      Parses("Queue<string>", "\"a\", \"b\"", "[\"a\", \"b\"]"),
      Parses("HashSet<int>", "1,2,1", "[1, 2]"),
      Parses("IEnumerable<int>", "1,2", "[1, 2]"),
      Parses("int[,]", "[[1,2],[3,4]]", "[[1, 2], [3, 4]]"),
      Parses("int[][]", "[[1],[2,3]]", "[[1], [2, 3]]"),
      Parses("(int, string)", "(1, \"a\")", "(1, \"a\")"),
      Parses("(int, int, int, int, int, int, int, int, int)", "(1, 2, 3, 4, 5, 6, 7, 8, 9)",
             "(1, 2, 3, 4, 5, 6, 7, 8, 9)"),
      Parses("List<(int, Vec2)>", "[(1, (2, 3)), (4, (5, 6))]", "[(1, (2, 3)), (4, (5, 6))]"),
      Parses("Vec3[]", "[(1, 2, 3), (4, 5, 6)]", "[(1, 2, 3), (4, 5, 6)]"),
  });
}

TEST(ParseCommandTest, OperatorsEvaluateThroughTheOperandTypes) {
  ExpectRuns({
      Parses("Vec3", "(1, 2, 3)*2", "(2, 4, 6)"),
      Parses("Vec3", "(1, 2, 3)*2+(0, 0, 1)", "(2, 4, 7)"),
      Parses("Vec3", "(1, 1, 1)-(1, 0, 0)-(0, 1, 0)", "(0, 0, 1)"),
      Parses("Vec2", "(1, 2)/(2, 4)", "(0.5, 0.5)"),
      Parses("Vec2i", "(7, 9)/2", "(3, 4)"),
      Parses("decimal", "1.50+0.25*2", "2.00"),
      Parses("decimal", "(1.5+0.5)*3", "6.0"),
      Parses("Rgba", "red*(0.5, 0.5, 0.5, 1)", "(0.5, 0, 0, 1)"),
      Parses("bool", "!true", "false"),
      Parses("bool", "!!true", "true"),
      Parses("List<Vec3>", "[(1, 0, 0)*2, (0, 1, 0)+(0, 0, 1)]", "[(2, 0, 0), (0, 1, 1)]"),
      Parses("(decimal, bool)", "(1+2, !false)", "(3, true)"),
  });
  // Primitive types declare no operators: the grammar says so on the log
  // (stderr) and the text is left to the number parser, which refuses it.
  ExpectRuns({{{"parse", "int", "6*7"},
               "",
               "warning: int * int is not supported as the engine's ahead-of-time compiled "
               "runtime cannot run dynamic value-typed generics before engine version 2021.2\n"
               "error: Cannot parse '6*7' to the type 'int'.\n",
               1}});
  ExpectRuns({Fails({"parse", "Vec2i", "(1, 2)/0"},
                    "Parsing of Vec2i via UnitTest.Grammar.DivisionOperatorGrammar failed:\n"
                    "Attempted to divide by zero.")});
}

TEST(ParseCommandTest, TextFromStdinLosesOneFinalLineFeed) {
  ExpectRuns({
      {{"parse", "int", "-"}, "7\n", "", 0, "7\n"},
      {{"parse", "string", "-"}, "\"a\\nb\"\n", "", 0, "a\nb\n"},
      {{"parse", "string", "-"}, "\"a\\n\"\n", "", 0, "a\n\n"},
  });
}

TEST(ParseCommandTest, FailuresPrintTheMessageAndExitOne) {
  ExpectRuns({
      Fails({"parse", "int", "abc"}, "Cannot parse 'abc' to the type 'int'."),
      // A wrapper keeps the line break before the message it wraps.
      Fails({"parse", "int", "99999999999"},
            "Parsing of int via UnitTest.Parsers.PrimitiveParser failed:\n"
            "Value was either too large or too small for an Int32."),
      Fails({"parse", "nope", "1"},
            "No type of name 'nope' could be found in the specified assemblies and namespaces."),
      Fails({"parse", "List<nope>", "1"},
            "No type of name 'nope' could be found in the specified assemblies and namespaces."),
      Fails({"parse", "Dictionary<string, int>", "a"},
            "Cannot parse object of type 'Dictionary<string, int>'"),
  });
}

TEST(TypeCommandTest, DisplayNamesWithNamespace) {
  struct Row {
    const char* name;
    const char* line;
  };
  const Row rows[] = {
      {"int", "int"},
      {" string ", "string"},
      {"Int32", "int"},
      {"Dictionary<string, List<int>>",
       "System.Collections.Generic.Dictionary<string, System.Collections.Generic.List<int>>"},
      {"int[,]", "int[,]"},
      {"List<int>[]", "System.Collections.Generic.List<int>[]"},
      {"(int, string)?", "(int, string)?"},
      {"int?", "int?"},
      {"List<>", "System.Collections.Generic.List<>"},
      {"Dictionary<,>", "System.Collections.Generic.Dictionary<,>"},
      {"HideFlags", "Engine.HideFlags"},
      {"vec3", "Engine.Vec3"},
      {"Client.BundleData", "Client.BundleData"},
      {"Client.BMConfiger[]", "Client.BMConfiger[]"},
  };
  std::vector<Case> cases;
  for (const Row& row : rows)
    cases.push_back({{"type", row.name}, row.line + std::string("\n"), "", 0});
  ExpectRuns(cases);
  ExpectRuns({
      Fails({"type", "nope"},
            "No type of name 'nope' could be found in the specified assemblies and namespaces."),
      Fails({"type", "Nope<int>"},
            "No type of name 'Nope`1' could be found in the specified assemblies and namespaces."),
  });
}

TEST(ParseCommandTest, BadUsageExitsTwo) {
  struct Usage {
    std::vector<std::string> args;
    int exitCode;
  };
  const Usage cases[] = {
      {{"parse", "--help"}, 0},
      {{"type", "--help"}, 0},
      {{"console", "--help"}, 0},
      {{"parse"}, 2},
      {{"parse", "int"}, 2},
      {{"parse", "int", "1", "2"}, 2},
      {{"type"}, 2},
      {{"console", "--bogus"}, 2},
  };
  for (const Usage& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    ProgramResult result = RunProgram(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    if (c.exitCode == 2) {
      EXPECT_NE(result.err.find("Run with --help"), std::string::npos) << result.err;
      EXPECT_TRUE(result.out.empty());
    } else {
      EXPECT_NE(result.out.find("Usage"), std::string::npos) << result.out;
    }
  }
}

}  // namespace
}  // namespace App::Testing
