// A process downloading into the cache is killed (SIGKILL) again and again;
// after each kill, reopening the cache leaves only complete, verified entries.
#include <signal.h>
#include <sys/wait.h>

#include <map>
#include <random>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "clientcore/platform/engine/download_cache.h"
#include "clientcore/platform/engine/testing/download_files.h"
#include "tests/integration/downloads/kill_test_content.h"
#include "tests/support/fault_server.h"
#include "tests/support/test_processes.h"

namespace DownloadTesting {
namespace {

namespace fs = std::filesystem;
using Engine::DownloadCache;
using Engine::test_support::FilesUnder;
using Engine::test_support::TempFolder;

struct Key {
  int file;
  std::uint32_t version;
};

class KillTest : public testing::Test {
 protected:
  void SetUp() override {
    for (int file = 0; file < kKillFiles; ++file) {
      for (std::uint32_t version = 1; version <= kKillVersions; ++version) {
        server_.SetFile(KillFileName(file, version), KillFileBytes(file, version));
      }
    }
  }

  std::string BaseUrl() const { return server_.Url(""); }
  fs::path CacheFolder() const { return folder_.path() / "cache"; }
  std::string Url(const Key& key) const {
    return BaseUrl() + "/file/" + KillFileName(key.file, key.version);
  }

  pid_t StartChild(int rounds) {
    return Spawn({DOWNLOAD_KILL_CHILD, CacheFolder().string(), BaseUrl(), std::to_string(rounds)},
                 folder_.path() / "child.log");
  }

  // Files of `extension` under `folder`: ".part" for the unresumable
  // temporary files, ".partial" for the kept bytes of broken-off transfers.
  static std::size_t FilesOf(const fs::path& folder, std::string_view extension) {
    std::size_t count = 0;
    if (!fs::exists(folder)) return 0;
    for (const fs::path& file : FilesUnder(folder)) count += file.extension() == extension;
    return count;
  }

  static DownloadCache::Key CacheKey(const std::string& url, const Key& key) {
    return {url, key.version, Engine::test_support::Crc32Of(KillFileBytes(key.file, key.version))};
  }

  // Opens the cache as a restarted client would and checks that every file in
  // it is a whole entry with the right bytes, or the kept bytes of a transfer
  // the kill broke off; the number of entries.
  std::size_t VerifyCache() {
    auto cache = DownloadCache::Open(CacheFolder());
    std::map<fs::path, Key> expected;
    std::set<fs::path> partials;
    for (int file = 0; file < kKillFiles; ++file) {
      for (std::uint32_t version = 1; version <= kKillVersions; ++version) {
        const Key key{file, version};
        const std::string url = Url(key);
        expected.emplace(cache->EntryPath(CacheKey(url, key)), key);
        partials.insert(cache->PartialPath(CacheKey(url, key)));
      }
    }
    std::size_t entries = 0;
    for (const fs::path& path : FilesUnder(CacheFolder())) {
      SCOPED_TRACE(path.string());
      if (partials.contains(path)) continue;  // its own check runs when it is resumed
      auto found = expected.find(path);
      if (found == expected.end()) {
        ADD_FAILURE() << "a file that is no entry";
        continue;
      }
      const Key& key = found->second;
      const std::string url = Url(key);
      auto entry = cache->Read(CacheKey(url, key));
      if (!entry) {
        ADD_FAILURE() << "a damaged entry";
        continue;
      }
      EXPECT_EQ(entry->payload, KillFileBytes(key.file, key.version));
      ++entries;
    }
    return entries;
  }

  FaultServer server_;
  TempFolder folder_{"download_kill_test"};
};

TEST_F(KillTest, CacheHoldsOnlyCompleteVerifiedEntriesAfterEveryKill) {
  constexpr int kKills = 30;
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> delayMs(30, 400);
  std::size_t killsWithStrays = 0;
  std::size_t entriesSeen = 0;

  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE(kill);
    const pid_t child = StartChild(0);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself; see child.log";

    killsWithStrays += FilesOf(CacheFolder(), ".part") + FilesOf(CacheFolder(), ".partial") > 0;
    entriesSeen += VerifyCache();
    EXPECT_EQ(FilesOf(CacheFolder(), ".part"), 0u);
  }
  // The kills really hit running downloads and the cache really filled.
  EXPECT_GT(killsWithStrays, 0u);
  EXPECT_GT(entriesSeen, 0u);
  // The restarted clients went on from the bytes their killed predecessors kept.
  EXPECT_GT(server_.RangeRequests(), 0);

  // After all that, a client that runs to its end finds and stores everything.
  const pid_t child = StartChild(1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see " << (folder_.path() / "child.log");
  EXPECT_EQ(VerifyCache(), static_cast<std::size_t>(kKillFiles) * kKillVersions);
}

}  // namespace
}  // namespace DownloadTesting
