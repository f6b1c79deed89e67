// Size-weighted progress of bundles with their ancestors.
#include <gtest/gtest.h>

#include "clientcore/bundles/download_manager.h"
#include "clientcore/bundles/download_manager_fixture.h"

namespace Client {
namespace {

using testing_support::BundleRow;
using testing_support::DownloadManagerTest;
using Strings = std::vector<std::string>;

// Checks the fraction the manager reports for a list of bundle files: the size already downloaded
// over the total size of those bundles and their ancestors. Each test configures one shared bundle
// family, requests some of it and steers the transfers through the scripted backend, where a
// finish or failure reaches the manager at the next frame. The family's sizes all differ, so a
// bundle that is missed or counted twice changes the quotient.
class ProgressTest : public DownloadManagerTest {
 protected:
  // With no retries a single failure is final. The odd size of left makes a half-done transfer end
  // on a fraction, and nostate has a configuration row but no build state, hence no size to weigh.
  DownloadManager& Family(std::int32_t threads = 2) {
    BMConfiger config;
    config.downloadThreadsCount = threads;
    config.downloadRetryTime = 0;
    return Configure({{"base", "", 0, 300},
                      {"left", "base", 0, 101},
                      {"right", "base", 0, 50},
                      {"main", "", 0, 40},
                      {"nostate", "", 0, 10, false}},
                     config);
  }
  // Downloads a bundle without parents to the end.
  void DownloadAlone(DownloadManager& manager, const std::string& name) {
    manager.StartDownload(name + ".assetBundle");
    Frame();
    Finish(BundleUrl(name));
    Frame();
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_NE(manager.GetWWW(name + ".assetBundle"), nullptr);
  }
};

TEST_F(ProgressTest, NothingToWeighGivesZero) {
  auto& manager = Family();
  EXPECT_EQ(manager.ProgressOfBundles(Strings{}), 0.0f);
  log_.Clear();
  // The parent walk and the size lookup both miss the name, and each logs its own error, in this
  // order.
  EXPECT_EQ(manager.ProgressOfBundles(Strings{"ghost.assetBundle"}), 0.0f);
  EXPECT_EQ(Errors(),
            (Strings{"Cannot find parent bundle [ghost], Please check your bundle config.",
                     "Cannot get progress of [ghost]. It's not such bundle in bundle build states "
                     "list."}));
}

TEST_F(ProgressTest, FinishedParentAndHalfDoneChild) {
  auto& manager = Family();
  manager.StartDownload("left.assetBundle");
  Frame();
  Finish(BundleUrl("base"));
  Frame();
  // left is already running here, because the frame that filed base also gave left its slot.
  backend_->Latest(BundleUrl("left")).SetProgress(0.5f);
  Frame();
  // base 300 done, left 101 at half: trunc(50.5) = 50.
  EXPECT_FLOAT_EQ(manager.ProgressOfBundles(Strings{"left.assetBundle"}), 350.0f / 401.0f);
  Finish(BundleUrl("left"));
  Frame();
  EXPECT_EQ(manager.ProgressOfBundles(Strings{"left.assetBundle"}), 1.0f);
}

TEST_F(ProgressTest, SharedParentAndRepeatedEntriesCountOnce) {
  auto& manager = Family();
  DownloadAlone(manager, "base");
  // base adds its 300 once although both children need it. left and right were never requested, so
  // their 101 and 50 count in the total alone.
  EXPECT_FLOAT_EQ(manager.ProgressOfBundles(
                      Strings{"left.assetBundle", "right.assetBundle", "left.assetBundle"}),
                  300.0f / 451.0f);
}

TEST_F(ProgressTest, EntriesAreBundleFileNamesWithBuildStates) {
  struct Case {
    const char* name;
    Strings files;
    Strings warnings;
    Strings errors;
  };
  const Case cases[] = {
      {"directories are dropped", {"ui/main.assetBundle"}, {}, {}},
      {"other files are passed over",
       {"config.json", "main.assetBundle"},
       {"ProgressOfBundles only accept bundle files. config.json is not a bundle file."},
       {}},
      {"bundles without build state are left out",
       {"nostate.assetBundle", "main.assetBundle"},
       {},
       {"Cannot get progress of [nostate]. It's not such bundle in bundle build states list."}},
  };
  auto& manager = Family();
  DownloadAlone(manager, "main");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    // nostate is missing from both sides of the quotient, so main alone gives 40 / 40.
    EXPECT_EQ(manager.ProgressOfBundles(c.files), 1.0f);
    EXPECT_EQ(Warnings(), c.warnings);
    EXPECT_EQ(Errors(), c.errors);
  }
}

TEST_F(ProgressTest, WaitingAndFailedBundlesCountNothing) {
  auto& manager = Family(1);
  manager.StartDownload("main.assetBundle");
  manager.StartDownload("right.assetBundle");
  EXPECT_EQ(manager.ProgressOfBundles(Strings{"main.assetBundle"}), 0.0f);
  Frame();
  Fail(BundleUrl("main"), "gone");
  Frame();
  Finish(BundleUrl("base"));
  Frame();
  Finish(BundleUrl("right"));
  Frame();
  // The single slot ran main, base and right in turn. The failed main adds 0 of its 40, base and
  // right add 300 + 50.
  EXPECT_FLOAT_EQ(manager.ProgressOfBundles(Strings{"main.assetBundle", "right.assetBundle"}),
                  350.0f / 390.0f);
}

}  // namespace
}  // namespace Client
