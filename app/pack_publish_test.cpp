#include "app/pack_publish.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "app/digest.h"
#include "app/program_runner_test_util.h"
#include "clientcore/bundles/bundle_build_state.h"
#include "clientcore/platform/engine/asset_bundle.h"
#include "clientcore/platform/json_mapper.h"

extern char** environ;

namespace App::Testing {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(PublishFolderTest, SwapsTheNewBuildInAndRemovesTheOldOne) {
  for (const PublishMode mode : {PublishMode::kExchange, PublishMode::kRenameAside}) {
    SCOPED_TRACE(mode == PublishMode::kExchange ? "exchange" : "rename aside");
    TempFolder work("clientcore-publish-test");
    const fs::path target = work / "Standalones";

    fs::path staging = MakeStagingFolder(target);
    WriteFile(staging / "a.assetBundle", "first");
    PublishFolder(staging, target, mode);
    EXPECT_EQ(ReadAll(target / "a.assetBundle"), "first");

    staging = MakeStagingFolder(target);
    WriteFile(staging / "b.assetBundle", "second");
    PublishFolder(staging, target, mode);
    EXPECT_EQ(ReadAll(target / "b.assetBundle"), "second");
    EXPECT_FALSE(fs::exists(target / "a.assetBundle")) << "nothing of the old build stays";
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(work.path()))
      names.push_back(item.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Standalones"});
  }
}

TEST(PublishFolderTest, LeftoversOfEndedPacksAreRemovedAndLiveOnesKept) {
  TempFolder work("clientcore-publish-test");
  const fs::path target = work / "Android";
  // A process id that cannot be running: above the kernel's limit.
  const fs::path dead = work / ".Android.pack-4194305";
  const fs::path deadOld = work / ".Android.old-4194306";
  const fs::path live = work / (".Android.pack-" + std::to_string(::getppid()));
  const fs::path unrelated = work / ".Other.pack-4194305";
  for (const fs::path& folder : {dead, deadOld, live, unrelated}) fs::create_directories(folder);
  const fs::path staging = MakeStagingFolder(target);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_FALSE(fs::exists(deadOld));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(unrelated));
  EXPECT_TRUE(fs::is_empty(staging));
}

// What a reader of the published folder sees: the bundle versions, after
// checking that every file agrees with the build states it was shipped with.
std::map<std::string, int> CheckedBuild(const fs::path& folder) {
  const std::string statesText = ReadAll(folder / "resources" / "BuildStates.json");
  auto data = Engine::AssetBundle::LoadFromFile(folder / "BM.data");
  EXPECT_NE(data, nullptr);
  if (data == nullptr) return {};
  EXPECT_EQ(data->LoadText("BuildStates"), statesText) << "BM.data and resources disagree";
  std::map<std::string, int> versions;
  std::set<std::string> listed;
  for (const auto& state :
       Platform::Json::FromJson<std::vector<Client::BundleBuildState>>(statesText)) {
    const fs::path file = folder / (state.bundleName + ".assetBundle");
    const FileDigests digests = DigestFile(file);
    EXPECT_EQ(digests.size, state.size) << file;
    EXPECT_EQ(digests.crc32, state.crc) << file;
    versions[state.bundleName] = state.version;
    listed.insert(file.filename().string());
  }
  for (const auto& item : fs::directory_iterator(folder)) {
    if (item.path().extension() == ".assetBundle") {
      EXPECT_TRUE(listed.contains(item.path().filename().string())) << "stale " << item.path();
    }
  }
  return versions;
}

pid_t SpawnProgram(const std::vector<std::string>& args) {
  std::vector<std::string> all{CLIENTCORE_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// A pack killed with SIGKILL at many moments leaves the old build or the new
// one in place, each whole and consistent, never a mix; the next pack
// finishes the job and clears what the killed ones left.
TEST(PackKillTest, AKilledPackLeavesTheOldBuildOrTheNewOneNeverAMix) {
  TempFolder work("clientcore-pack-kill-test");
  auto makeAssets = [&](const fs::path& assets, const std::vector<std::string>& bundles,
                        const std::string& salt) {
    std::string list;
    for (const auto& name : bundles) {
      std::string bytes(1 << 20, '\0');
      std::uint32_t x = static_cast<std::uint32_t>(std::hash<std::string>{}(name + salt));
      for (char& c : bytes) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
      WriteFile(assets / name / "data.bin", bytes);
      list += (list.empty() ? "" : ",") + ("{\"name\": \"" + name + "\"}");
    }
    WriteFile(assets / "bundles.json", "{\"bundles\": [" + list + "]}");
  };
  std::vector<std::string> bundlesA, bundlesB;
  for (int i = 0; i < 12; ++i) bundlesA.push_back("b" + std::to_string(i));
  bundlesB = bundlesA;
  bundlesB.pop_back();        // b11 dropped
  bundlesB.push_back("b12");  // b12 added
  makeAssets(work / "assetsA", bundlesA, "");
  makeAssets(work / "assetsB", bundlesA, "");
  makeAssets(work / "assetsB", {"b0", "b12"}, "changed");  // b0 changed
  makeAssets(work / "assetsB", {}, "");
  WriteFile(work / "assetsB" / "bundles.json", [&] {
    std::string list;
    for (const auto& name : bundlesB)
      list += (list.empty() ? "" : ",") + ("{\"name\": \"" + name + "\"}");
    return "{\"bundles\": [" + list + "]}";
  }());

  const fs::path out = work / "out";
  const fs::path platform = out / "Standalones";
  const std::vector<std::string> packB = {"pack", (work / "assetsB").string(), "--out",
                                          out.string()};
  ASSERT_EQ(RunProgram({"pack", (work / "assetsA").string(), "--out", out.string()}).exitCode, 0);
  const std::map<std::string, int> buildA = CheckedBuild(platform);
  fs::copy(platform, work / "snapshotA", fs::copy_options::recursive);
  auto restoreA = [&] {
    fs::remove_all(platform);
    fs::copy(work / "snapshotA", platform, fs::copy_options::recursive);
  };

  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(RunProgram(packB).exitCode, 0);
  const auto full = std::chrono::steady_clock::now() - start;
  const std::map<std::string, int> buildB = CheckedBuild(platform);
  ASSERT_NE(buildA, buildB);
  EXPECT_EQ(buildB.at("b0"), 2);
  EXPECT_EQ(buildB.at("b12"), 1);

  int sawOld = 0, sawNew = 0;
  auto killAfter = [&](std::chrono::steady_clock::duration delay) {
    restoreA();
    const pid_t child = SpawnProgram(packB);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::map<std::string, int> seen = CheckedBuild(platform);
    EXPECT_TRUE(seen == buildA || seen == buildB);
    sawOld += seen == buildA;
    sawNew += seen == buildB;
  };
  constexpr int kPoints = 24;
  for (int point = 0; point <= kPoints; ++point) {
    SCOPED_TRACE("killed at " + std::to_string(point) + "/" + std::to_string(kPoints));
    killAfter(full * point / kPoints * 6 / 5);
  }
  // On a loaded machine the killed packs can run slower than the timed one,
  // so that every kill lands before the swap; later kills then show the new
  // build (a pack that has finished leaves it whatever the kill does).
  for (int times = 2; sawNew == 0 && times <= 16; times *= 2) {
    SCOPED_TRACE("killed after " + std::to_string(times) + " times the timed run");
    killAfter(full * times);
  }
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);

  ASSERT_EQ(RunProgram(packB).exitCode, 0);
  EXPECT_EQ(CheckedBuild(platform), buildB);
  for (const auto& item : fs::directory_iterator(out))
    EXPECT_EQ(item.path().filename(), "Standalones") << "left over: " << item.path();
}

}  // namespace
}  // namespace App::Testing
