// The download plan: what a fetch would transfer, from the configuration, the
// build states and the cache, without downloading.
#include "clientcore/bundles/download_plan.h"

#include <gtest/gtest.h>

#include "clientcore/bundles/download_manager.h"
#include "clientcore/bundles/download_manager_fixture.h"

namespace Client {
namespace {

using testing_support::DownloadManagerTest;
using State = Engine::CacheStatus::State;
using Strings = std::vector<std::string>;

class DownloadPlanTest : public DownloadManagerTest {
 protected:
  // base <- ui <- icons, and audio alone; versions 1..4, CRCs 1001..1004.
  DownloadManager& Family(const BMConfiger& config = {}) {
    return Configure({{"base", "", 0, 1000},
                      {"ui", "base", 0, 400},
                      {"icons", "ui", 0, 50},
                      {"audio", "", 0, 700},
                      {"nostate", "", 0, 10, false}},
                     config);
  }
  void Cache(const std::string& name, std::uint32_t version, Engine::CacheStatus status) {
    backend_->SetCacheStatus(BundleUrl(name), version, 1000u + version, status);
  }
  static Strings Names(const DownloadPlan& plan) {
    Strings names;
    for (const auto& bundle : plan.bundles) names.push_back(bundle.name);
    return names;
  }
};

TEST_F(DownloadPlanTest, ListsChainsFarthestFirstWithWhatTheCacheHolds) {
  auto& manager = Family();
  Cache("base", 1, {State::kComplete, 1000});
  Cache("ui", 2, {State::kPartial, 150});
  const DownloadPlan plan = manager.PlanDownload(Strings{"icons", "audio", "ui"});
  EXPECT_EQ(Names(plan), (Strings{"base", "ui", "icons", "audio"}));
  ASSERT_EQ(plan.bundles.size(), 4u);
  EXPECT_EQ(plan.bundles[0].cache.state, State::kComplete);
  EXPECT_EQ(plan.bundles[0].bytesToDownload, 0);
  EXPECT_EQ(plan.bundles[1].cache, (Engine::CacheStatus{State::kPartial, 150}));
  EXPECT_EQ(plan.bundles[1].bytesToDownload, 250);
  EXPECT_EQ(plan.bundles[2].cache.state, State::kNone);
  EXPECT_EQ(plan.bundles[2].size, 50);
  EXPECT_EQ(plan.bytesToDownload, 250 + 50 + 700);
  EXPECT_TRUE(plan.problems.empty());
  EXPECT_TRUE(backend_->Transfers().empty()) << "a plan downloads nothing";
}

// The cache key is the one the download uses: another CRC or version is
// another entry.
TEST_F(DownloadPlanTest, OnlyTheEntryUnderTheConfiguredVersionAndCrcCounts) {
  auto& manager = Family();
  backend_->SetCacheStatus(BundleUrl("audio"), 4, 9999, {State::kComplete, 700});
  backend_->SetCacheStatus(BundleUrl("audio"), 3, 1004, {State::kComplete, 700});
  EXPECT_EQ(manager.PlanDownload(Strings{"audio"}).bytesToDownload, 700);
  Cache("audio", 4, {State::kComplete, 700});
  EXPECT_EQ(manager.PlanDownload(Strings{"audio"}).bytesToDownload, 0);
}

TEST_F(DownloadPlanTest, WithoutTheCacheEverythingIsToDownload) {
  BMConfiger config;
  config.useCache = false;
  auto& manager = Family(config);
  Cache("audio", 4, {State::kComplete, 700});
  const DownloadPlan plan = manager.PlanDownload(Strings{"audio"});
  ASSERT_EQ(plan.bundles.size(), 1u);
  EXPECT_EQ(plan.bundles[0].cache.state, State::kNone);
  EXPECT_EQ(plan.bytesToDownload, 700);
}

TEST_F(DownloadPlanTest, BundlesAFetchWouldRefuseAreNamedAsProblems) {
  auto& manager =
      Configure({{"a"}, {"b", "a"}, {"c", "", 0, 5, false}, {"d", "c"}, {"x", "y"}, {"y", "x"}});
  const DownloadPlan plan = manager.PlanDownload(Strings{"ghost", "c", "d", "x", "b"});
  EXPECT_EQ(Names(plan), (Strings{"a", "b"}));
  ASSERT_EQ(plan.problems.size(), 4u);
  EXPECT_EQ(plan.problems[0].reason, "not in the bundle list");
  EXPECT_EQ(plan.problems[1].reason, "no build state for c");
  EXPECT_EQ(plan.problems[2].reason, "no build state for c");
  EXPECT_EQ(plan.problems[3].reason, "its parent links loop");
  EXPECT_EQ(plan.bytesToDownload, 200);
}

TEST_F(DownloadPlanTest, AnUnknownSizeCountsNothing) {
  auto& manager = Configure({{"a", "", 0, -1}});
  const DownloadPlan plan = manager.PlanDownload(Strings{"a"});
  ASSERT_EQ(plan.bundles.size(), 1u);
  EXPECT_EQ(plan.bundles[0].size, -1);
  EXPECT_EQ(plan.bytesToDownload, 0);
}

}  // namespace
}  // namespace Client
