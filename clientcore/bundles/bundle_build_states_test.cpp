#include "clientcore/bundles/bundle_build_states.h"

#include <gtest/gtest.h>

#include "clientcore/bundles/asset_bundle_states.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/log.h"

namespace Client {
namespace {

using Platform::LogLevel;

class BundleBuildStatesTest : public ::testing::Test {
 protected:
  Platform::CapturingLogSink log_;
  Platform::ScopedLogSink install_{log_};
  BundleBuildStates ledger_;
};

TEST_F(BundleBuildStatesTest, InitialVersionIsOneZeroZero) {
  struct Case {
    int main, sub, data;
    bool initial;
  };
  const Case cases[] = {
      {1, 0, 0, true}, {1, 0, 1, false}, {1, 1, 0, false}, {2, 0, 0, false}, {0, 0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.main << "." << c.sub << "." << c.data);
    ledger_.mainVersion = c.main;
    ledger_.subVersion = c.sub;
    ledger_.dataVersion = c.data;
    EXPECT_EQ(ledger_.IsInitialVersion(), c.initial);
  }
  EXPECT_TRUE(BundleBuildStates().IsInitialVersion());
}

TEST_F(BundleBuildStatesTest, ClearResetsVersionAndRecordsButKeepsBuildTime) {
  ledger_.mainVersion = 3;
  ledger_.dataVersion = 1;
  ledger_.lastBuildTimeUtc = 42;
  ledger_.UpdateBuildStates({"ui", 1, "d", 1});
  ledger_.Clear();
  EXPECT_TRUE(ledger_.IsInitialVersion());
  EXPECT_TRUE(ledger_.buildStates.empty());
  EXPECT_EQ(ledger_.GetLastBuildStates("ui"), AssetBundleState());
  EXPECT_EQ(ledger_.lastBuildTimeUtc, 42);
}

TEST_F(BundleBuildStatesTest, UpdateAppendsNewBundlesAndReplacesChangedOnesInPlace) {
  EXPECT_TRUE(ledger_.UpdateBuildStates({"a", 1, "d1", 1}));
  EXPECT_TRUE(ledger_.UpdateBuildStates({"b", 2, "d2", 2}));
  EXPECT_TRUE(ledger_.UpdateBuildStates({"c", 3, "d3", 3}));

  EXPECT_FALSE(ledger_.UpdateBuildStates({"b", 99, "d2", 99}));
  EXPECT_EQ(ledger_.GetLastBuildStates("b").size, 2);

  EXPECT_TRUE(ledger_.UpdateBuildStates({"b", 5, "d2'", 4}));
  const std::vector<AssetBundleState> expected = {
      {"a", 1, "d1", 1}, {"b", 5, "d2'", 4}, {"c", 3, "d3", 3}};
  EXPECT_EQ(ledger_.buildStates, expected);
  EXPECT_EQ(ledger_.GetLastBuildStates("b"), expected[1]);
}

TEST_F(BundleBuildStatesTest, AbsentDigestsCompareEqual) {
  EXPECT_TRUE(ledger_.UpdateBuildStates({"a", 1, std::nullopt, 1}));
  EXPECT_FALSE(ledger_.UpdateBuildStates({"a", 2, std::nullopt, 2}));
  EXPECT_TRUE(ledger_.UpdateBuildStates({"a", 2, "", 2}));
}

TEST_F(BundleBuildStatesTest, UnrecordedBundleLooksUpAsDefaults) {
  const AssetBundleState state = ledger_.GetLastBuildStates("missing");
  EXPECT_FALSE(state.bundleName.has_value());
  EXPECT_FALSE(state.md5.has_value());
  EXPECT_EQ(state.size, 0);
  EXPECT_EQ(state.compressedSize, 0);
}

TEST_F(BundleBuildStatesTest, ForceUpdateReplacesWhateverTheDigest) {
  ledger_.UpdateBuildStates({"a", 1, "d", 1});
  ledger_.UpdateBuildStates({"b", 1, "d", 1});
  ledger_.ForceUpdateBuildState({"a", 7, "d", 8});
  EXPECT_EQ(ledger_.buildStates.front(), AssetBundleState("a", 7, "d", 8));
  EXPECT_EQ(ledger_.GetLastBuildStates("a"), AssetBundleState("a", 7, "d", 8));
  EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(BundleBuildStatesTest, ForceUpdateOfUnrecordedBundleWarnsAndRecordsNothing) {
  ledger_.ForceUpdateBuildState({"ghost", 1, "d", 1});
  EXPECT_EQ(log_.Messages(LogLevel::Warning),
            std::vector<std::string>{"Asset bundle state ghost not exist!"});
  EXPECT_TRUE(ledger_.buildStates.empty());
  EXPECT_FALSE(ledger_.GetLastBuildStates("ghost").bundleName.has_value());
}

TEST_F(BundleBuildStatesTest, RemoveTwiceWarnsTheSecondTime) {
  ledger_.UpdateBuildStates({"a", 1, "d", 1});
  ledger_.UpdateBuildStates({"b", 2, "d", 2});
  ledger_.UpdateBuildStates({"c", 3, "d", 3});
  ledger_.RemoveBuildStates("b");
  EXPECT_TRUE(log_.Entries().empty());
  ledger_.RemoveBuildStates("b");
  EXPECT_EQ(log_.Messages(LogLevel::Warning),
            std::vector<std::string>{"Asset bundle state b is already removed!"});
  const std::vector<AssetBundleState> expected = {{"a", 1, "d", 1}, {"c", 3, "d", 3}};
  EXPECT_EQ(ledger_.buildStates, expected);
  EXPECT_TRUE(ledger_.UpdateBuildStates({"b", 2, "d", 2}));
}

TEST_F(BundleBuildStatesTest, InitIndexesAListFilledFromOutside) {
  ledger_.buildStates = {{"a", 1, "d1", 1}, {"b", 2, "d2", 2}};
  EXPECT_FALSE(ledger_.GetLastBuildStates("a").bundleName.has_value());
  ledger_.Init();
  EXPECT_EQ(ledger_.GetLastBuildStates("b"), AssetBundleState("b", 2, "d2", 2));
  EXPECT_FALSE(ledger_.UpdateBuildStates({"a", 5, "d1", 5}));
}

TEST_F(BundleBuildStatesTest, InitTwiceFailsAtTheFirstBundle) {
  ledger_.buildStates = {{"a", 1, "d1", 1}, {"b", 2, "d2", 2}};
  ledger_.Init();
  try {
    ledger_.Init();
    FAIL() << "expected a duplicate-key error";
  } catch (const Platform::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "An item with the same key has already been added. Key: a");
  }
}

TEST_F(BundleBuildStatesTest, InitWithADuplicateNameKeepsTheEntriesBeforeIt) {
  ledger_.buildStates = {{"a", 1, "d1", 1}, {"a", 2, "d2", 2}, {"c", 3, "d3", 3}};
  EXPECT_THROW(ledger_.Init(), Platform::ArgumentException);
  EXPECT_EQ(ledger_.GetLastBuildStates("a").size, 1);
  EXPECT_FALSE(ledger_.GetLastBuildStates("c").bundleName.has_value());
}

TEST_F(BundleBuildStatesTest, EditedListFailsReplaceAndRemoveBeforeAnyChange) {
  ledger_.UpdateBuildStates({"a", 1, "d1", 1});
  ledger_.buildStates.front().size = 100;  // edited directly, behind the index
  EXPECT_THROW(ledger_.UpdateBuildStates({"a", 1, "d2", 1}), Platform::ArgumentOutOfRangeException);
  EXPECT_THROW(ledger_.ForceUpdateBuildState({"a", 1, "d2", 1}),
               Platform::ArgumentOutOfRangeException);
  EXPECT_THROW(ledger_.RemoveBuildStates("a"), Platform::ArgumentOutOfRangeException);
  EXPECT_EQ(ledger_.GetLastBuildStates("a"), AssetBundleState("a", 1, "d1", 1));
  EXPECT_EQ(ledger_.buildStates.size(), 1u);
}

TEST_F(BundleBuildStatesTest, StateWithoutNameIsRefused) {
  EXPECT_THROW(ledger_.UpdateBuildStates({std::nullopt, 1, "d", 1}),
               Platform::ArgumentNullException);
  EXPECT_TRUE(ledger_.buildStates.empty());
}

TEST(AssetBundleStatesTest, DefaultsAndEquality) {
  const AssetBundleStates table;
  EXPECT_EQ(table.version, 0);
  EXPECT_EQ(table.defaultAssemblyDllState, AssetBundleState("", 0, "", 0));
  EXPECT_NE(table.defaultAssemblyDllState, AssetBundleState());
  EXPECT_TRUE(table.stateDic.empty());
  EXPECT_TRUE(table.newBundleList.empty());
  EXPECT_NE(AssetBundleState("a", 1, "d", 1), AssetBundleState("a", 1, "d", 2));
}

}  // namespace
}  // namespace Client
