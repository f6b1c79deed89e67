#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/program_runner_test_util.h"

namespace App::Testing {
namespace {

namespace fs = std::filesystem;

const fs::path kExampleAssets = fs::path(CLIENTCORE_EXAMPLES) / "assets";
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

// Serves the packed folder over HTTP on 127.0.0.1. Requests for `failing`
// answer 500; requests for `stalling` hang until the server stops.
class LocalServer {
 public:
  LocalServer(const fs::path& folder, std::string failing = "", std::string stalling = "")
      : failing_(std::move(failing)), stalling_(std::move(stalling)) {
    server_.set_mount_point("/", folder.string());
    server_.set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
          if (!failing_.empty() && request.path.ends_with(failing_)) {
            response.status = 500;
            return httplib::Server::HandlerResponse::Handled;
          }
          while (!stalling_.empty() && request.path.ends_with(stalling_) && !stopping_)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          return httplib::Server::HandlerResponse::Unhandled;
        });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalServer() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  std::string failing_;
  std::string stalling_;
  std::atomic<bool> stopping_{false};
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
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
  args[std::find(args.begin(), args.end(), "--timeout") - args.begin() + 1] = "1";
  ProgramResult result = RunProgram(args);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(LineOf(result.out, "ui").starts_with("ui OK ")) << result.out;
  EXPECT_EQ(LineOf(result.out, "audio"), "audio FAILED timed out after 1 s") << result.out;
}

}  // namespace
}  // namespace App::Testing
