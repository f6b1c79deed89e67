#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/program_runner_test_util.h"
#include "tests/support/fault_server.h"

namespace App::Testing {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kAllBundles = {
    "base", "ui", "ui_icons", "level_forest", "level_forest_night", "audio"};

// Packs the sample assets once for the whole suite.
class FetchCommandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    packed_ = new TempFolder("clientcore-fetch-test");
    ProgramResult result =
        RunProgram({"pack", kExampleAssets.string(), "--out", (packed_->path() / "out").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
  }
  static void TearDownTestSuite() {
    delete packed_;
    packed_ = nullptr;
  }
  static fs::path Root() { return packed_->path() / "out" / "Standalones"; }

  std::vector<std::string> FetchArgs(const std::string& root,
                                     const std::vector<std::string>& bundles) {
    std::vector<std::string> args = {
        "fetch", "--root", root, "--cache", (cache_ / "cache").string(), "--timeout", "60"};
    args.insert(args.end(), bundles.begin(), bundles.end());
    return args;
  }

  static TempFolder* packed_;
  TempFolder cache_{"clientcore-fetch-cache"};
};
TempFolder* FetchCommandTest::packed_ = nullptr;

std::string LineOf(const std::string& out, const std::string& name) {
  std::size_t at = out.find(name + " ");
  while (at != std::string::npos && at != 0 && out[at - 1] != '\n')
    at = out.find(name + " ", at + 1);
  if (at == std::string::npos) return "";
  return out.substr(at, out.find('\n', at) - at);
}

TEST_F(FetchCommandTest, DownloadsEveryBundleFromAFolderRoot) {
  ProgramResult result = RunProgram(FetchArgs(Root().string(), kAllBundles));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  for (const auto& name : kAllBundles) {
    std::string line = LineOf(result.out, name);
    EXPECT_TRUE(line.starts_with(name + " OK ")) << line;
  }
  EXPECT_NE(result.err.find("100.0%"), std::string::npos) << result.err;

  // A second run is served from the cache and still succeeds.
  ProgramResult again = RunProgram(FetchArgs(Root().string(), {"ui_icons"}));
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_TRUE(LineOf(again.out, "ui_icons").starts_with("ui_icons OK ")) << again.out;
}

TEST_F(FetchCommandTest, RelativeFolderRootIsMadeAbsolute) {
  std::vector<std::string> args =
      FetchArgs(Root().lexically_relative(fs::current_path()).string(), {"audio"});
  ProgramResult result = RunProgram(args);
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST_F(FetchCommandTest, UnknownBundleAndMissingRootFail) {
  ProgramResult unknown = RunProgram(FetchArgs(Root().string(), {"audio", "ghost"}));
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_TRUE(LineOf(unknown.out, "audio").starts_with("audio OK ")) << unknown.out;
  EXPECT_EQ(LineOf(unknown.out, "ghost"), "ghost FAILED not in the bundle list");

  ProgramResult missing = RunProgram(FetchArgs("/nonexistent/root", {"audio"}));
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("/nonexistent/root"), std::string::npos) << missing.err;
}

// The packed folder over HTTP on 127.0.0.1 (the test server's /site/), with
// one path suffix answering 500 and one never answering.
class LocalServer {
 public:
  explicit LocalServer(const fs::path& folder, const std::string& failing = "",
                       const std::string& stalling = "")
      : server_({.folder = folder}) {
    if (!failing.empty()) server_.Fail(failing, 500);
    if (!stalling.empty()) server_.Stall(stalling);
  }
  std::string Url() const { return server_.Url("/site"); }
  DownloadTesting::FaultServer& Server() { return server_; }

 private:
  DownloadTesting::FaultServer server_;
};

TEST_F(FetchCommandTest, DownloadsFromAnHttpServer) {
  LocalServer server(Root());
  std::vector<std::string> args = FetchArgs(server.Url(), kAllBundles);
  args.insert(args.begin() + 1, {"--resources", (Root() / "resources").string(), "--threads", "2"});
  ProgramResult result = RunProgram(args);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  for (const auto& name : kAllBundles)
    EXPECT_TRUE(LineOf(result.out, name).starts_with(name + " OK "));
}

TEST_F(FetchCommandTest, ServerRootWithoutResourcesIsAUsageError) {
  ProgramResult result = RunProgram(FetchArgs("http://127.0.0.1:9/", {"audio"}));
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("--resources"), std::string::npos) << result.err;
}

TEST_F(FetchCommandTest, ChildOfAParentThatFailedForGoodIsReportedFailed) {
  LocalServer server(Root(), "/base.assetBundle");
  std::vector<std::string> args = FetchArgs(server.Url(), {"ui_icons", "audio"});
  args.insert(args.begin() + 1, {"--resources", (Root() / "resources").string()});
  ProgramResult result = RunProgram(args);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(LineOf(result.out, "ui_icons"), "ui_icons FAILED parent base failed") << result.out;
  EXPECT_TRUE(LineOf(result.out, "audio").starts_with("audio OK ")) << result.out;
  EXPECT_NE(result.err.find("failed for 3 times."), std::string::npos) << result.err;
}

TEST_F(FetchCommandTest, TimeoutBoundsTheWholeRun) {
  LocalServer server(Root(), "", "/audio.assetBundle");
  std::vector<std::string> args = FetchArgs(server.Url(), {"ui", "audio"});
  args.insert(args.begin() + 1, {"--resources", (Root() / "resources").string()});
  args[std::find(args.begin(), args.end(), "--timeout") - args.begin() + 1] =
      "3";  // room for ui on a busy machine
  ProgramResult result = RunProgram(args);
  EXPECT_EQ(result.exitCode, 1);
  std::string requests;
  for (const std::string& path : server.Server().RequestLog()) requests += path + "\n";
  EXPECT_TRUE(LineOf(result.out, "ui").starts_with("ui OK ")) << result.out << requests;
  EXPECT_EQ(LineOf(result.out, "audio"), "audio FAILED timed out after 3 s") << result.out;
}

TEST_F(FetchCommandTest, TheResultLineGivesTheExactSizeInBytes) {
  ProgramResult result = RunProgram(FetchArgs(Root().string(), {"ui"}));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(LineOf(result.out, "ui"),
            "ui OK " + std::to_string(fs::file_size(Root() / "ui.assetBundle")) + " bytes");
}

TEST_F(FetchCommandTest, ARelativeRootWithPathVariablesIsMadeAbsoluteAfterExpansion) {
  const std::string root =
      (Root().parent_path().lexically_relative(fs::current_path()) / "$(Platform)").string();
  ASSERT_FALSE(root.starts_with('/'));
  std::vector<std::string> args = FetchArgs(root, {"audio"});
  args.insert(args.begin() + 1, {"--platform", "Standalones"});
  ProgramResult result = RunProgram(args);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(LineOf(result.out, "audio").starts_with("audio OK ")) << result.out;
}

TEST_F(FetchCommandTest, BadOptionValuesAreUsageErrorsWithReadableBounds) {
  const struct {
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {{"--timeout", "nan"},
       "--timeout nan is out of range: give seconds above 0 and at most 1000000000"},
      {{"--timeout", "1e10"}, "--timeout 1e10 is out of range"},
      {{"--timeout", "inf"}, "--timeout inf is out of range"},
      {{"--timeout", "0"}, "--timeout 0 is out of range"},
      {{"--timeout", "soon"}, "--timeout soon is not a number of seconds"},
      {{"--threads", "0"}, "--threads 0 is out of range: give a whole number from 1 to 2147483647"},
      {{"--threads", "99999999999"}, "--threads 99999999999 is out of range"},
      {{"--platform", "WP8"},
       "use a player (Windows, macOS, iPhone, Android, Linux) or the bundle platform"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options[0] + " " + c.options[1]);
    std::vector<std::string> args = {"fetch", "--root", Root().string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("audio");
    ProgramResult result = RunProgram(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

TEST_F(FetchCommandTest, PackPlatformNamesAreAcceptedAndRoutineLinesNeedVerbose) {
  LocalServer server(Root());
  std::vector<std::string> args = FetchArgs(server.Url(), {"audio"});
  args.insert(args.begin() + 1,
              {"--resources", (Root() / "resources").string(), "--platform", "Standalones"});
  ProgramResult quiet = RunProgram(args);
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.err.find("Init bundle data by original config."), std::string::npos) << quiet.err;
  args.insert(args.begin() + 1, "--verbose");
  ProgramResult verbose = RunProgram(args);
  ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
  EXPECT_NE(verbose.err.find("Init bundle data by original config."), std::string::npos)
      << verbose.err;
}

TEST_F(FetchCommandTest, HelpDocumentsTheFormatsTheCacheAndTheScriptCommands) {
  const struct {
    const char* command;
    std::vector<const char*> phrases;
  } cases[] = {
      {"pack", {"bundles.json", "\"useCRC\": true", "\"parent\": \"base\"", ".BuildLedger.json"}},
      {"fetch",
       {"DownloadCache", "~/.local/share/clientcore", "NAME OK <size> bytes", "--verbose"}},
      {"reddot", {"fresh KEY N", "listen KEY", "print KEY [all]", "tree [KEY]", "7-bit ASCII"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    ProgramResult help = RunProgram({c.command, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* phrase : c.phrases)
      EXPECT_NE(help.out.find(phrase), std::string::npos) << phrase << "\n" << help.out;
  }
}

TEST_F(FetchCommandTest, PlanShowsWhatAFetchWouldTransferWithoutDownloading) {
  auto sizeOf = [&](const char* name) {
    return static_cast<std::int64_t>(fs::file_size(Root() / (std::string(name) + ".assetBundle")));
  };
  std::vector<std::string> plan = FetchArgs(Root().string(), {"ui_icons", "audio"});
  plan.insert(plan.begin() + 1, "--plan");
  ProgramResult before = RunProgram(plan);
  ASSERT_EQ(before.exitCode, 0) << before.err;
  const std::string expectedBefore =
      "base " + std::to_string(sizeOf("base")) + " bytes to download\n" + "ui " +
      std::to_string(sizeOf("ui")) + " bytes to download\n" + "ui_icons " +
      std::to_string(sizeOf("ui_icons")) + " bytes to download\n" + "audio " +
      std::to_string(sizeOf("audio")) + " bytes to download\n" + "total to download: " +
      std::to_string(sizeOf("base") + sizeOf("ui") + sizeOf("ui_icons") + sizeOf("audio")) +
      " bytes\n";
  EXPECT_EQ(before.out, expectedBefore);
  EXPECT_FALSE(fs::exists(cache_ / "cache") && !fs::is_empty(cache_ / "cache"))
      << "a plan downloads nothing";

  ASSERT_EQ(RunProgram(FetchArgs(Root().string(), {"ui"})).exitCode, 0);
  ProgramResult after = RunProgram(plan);
  ASSERT_EQ(after.exitCode, 0) << after.err;
  EXPECT_NE(after.out.find("base " + std::to_string(sizeOf("base")) + " bytes cached\n"),
            std::string::npos)
      << after.out;
  EXPECT_NE(after.out.find("ui " + std::to_string(sizeOf("ui")) + " bytes cached\n"),
            std::string::npos);
  EXPECT_NE(after.out.find("total to download: " +
                           std::to_string(sizeOf("ui_icons") + sizeOf("audio")) + " bytes\n"),
            std::string::npos)
      << after.out;

  plan.push_back("ghost");
  ProgramResult unknown = RunProgram(plan);
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.out.find("ghost FAILED not in the bundle list\n"), std::string::npos);
}

}  // namespace
}  // namespace App::Testing
