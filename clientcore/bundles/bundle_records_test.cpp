// The configuration records and their JSON texts.
#include <gtest/gtest.h>

#include <sstream>

#include "clientcore/bundles/bm_configer.h"
#include "clientcore/bundles/bm_urls.h"
#include "clientcore/bundles/build_platform.h"
#include "clientcore/bundles/bundle_build_state.h"
#include "clientcore/bundles/bundle_data.h"
#include "clientcore/bundles/bundle_data_state.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/json_mapper.h"

namespace Client {
namespace {

using Platform::Json::FromJson;
using Platform::Json::ToJson;

TEST(BuildPlatformTest, NamesAndNumbers) {
  struct Case {
    BuildPlatform platform;
    const char* name;
  };
  // The value 7 has no name of its own and covers the fallback: such a platform is named by its
  // number.
  const Case cases[] = {{BuildPlatform::WebPlayer, "WebPlayer"},
                        {BuildPlatform::Standalones, "Standalones"},
                        {BuildPlatform::IOS, "IOS"},
                        {BuildPlatform::Android, "Android"},
                        {BuildPlatform::WP8, "WP8"},
                        {static_cast<BuildPlatform>(7), "7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BuildPlatformName(c.platform), c.name);
  }
  // Stored texts write a platform as its number ("bundleTarget":3), so renumbering the values
  // would change what existing texts mean.
  EXPECT_EQ(static_cast<int>(BuildPlatform::Android), 3);
}

TEST(BMConfigerTest, MissingMembersKeepTheirDefaults) {
  // Only the suffix is given, so the values checked below have to come from the defaults of the
  // record itself.
  const auto config = FromJson<BMConfiger>(R"({"bundleSuffix":"ab"})");
  EXPECT_EQ(config.bundleSuffix, "ab");
  EXPECT_TRUE(config.useCache);
  EXPECT_FALSE(config.useCRC);
  EXPECT_EQ(config.downloadThreadsCount, 1);
  EXPECT_EQ(config.downloadRetryTime, 2);
  EXPECT_TRUE(config.compress);
  EXPECT_FALSE(config.deterministicBundle);
  EXPECT_EQ(config.buildOutputPath, "");
  EXPECT_EQ(config.bmVersion, 0);
  EXPECT_EQ(FromJson<BMConfiger>("{}"), BMConfiger());
  EXPECT_EQ(BMConfiger().bundleSuffix, "assetBundle");
}

TEST(BMConfigerTest, WrongTypeNamesTheMember) {
  try {
    FromJson<BMConfiger>(R"({"downloadThreadsCount":"three"})");
    // Reached only when nothing was thrown. An exception of another type passes the handler below
    // and fails the test as well.
    FAIL() << "expected a format error";
  } catch (const Platform::FormatException& e) {
    EXPECT_NE(std::string(e.what()).find("downloadThreadsCount"), std::string::npos) << e.what();
  }
}

TEST(BundleBuildStateTest, MissingVersionAndSizeHoldMinusOne) {
  // The crc 4294967295 is the largest unsigned 32-bit value; a reader going through a signed
  // 32-bit number would lose it. Each record leaves out members the other one gives.
  const auto states = FromJson<std::vector<BundleBuildState>>(
      R"([{"bundleName":"ui","crc":4294967295,"md5":"abc"},{"bundleName":"map","version":3,"size":12}])");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0].version, -1);
  EXPECT_EQ(states[0].size, -1);
  EXPECT_EQ(states[0].crc, 4294967295u);
  EXPECT_EQ(states[0].changeTime, -1);
  EXPECT_FALSE(states[0].lastBuildDependencies.has_value());
  EXPECT_EQ(states[1].version, 3);
  EXPECT_EQ(states[1].size, 12);
}

TEST(BundleBuildStateTest, LastBuildDependenciesIsNoArrayUntilGiven) {
  // The unset list is written as null, neither dropped nor turned into [], so a reader can tell
  // "not given" from "given and empty".
  EXPECT_EQ(ToJson(BundleBuildState()),
            R"({"bundleName":"","version":-1,"crc":0,"size":-1,"md5":"","changeTime":-1,)"
            R"("lastBuildDependencies":null})");
  const auto state = FromJson<BundleBuildState>(R"({"lastBuildDependencies":["a","b"]})");
  EXPECT_EQ(state.lastBuildDependencies, (std::vector<std::string>{"a", "b"}));
}

TEST(BundleDataTest, ParentAbsentOrEmptyMeansNoParent) {
  // The three bundles cover an empty parent, an absent one and a named one. The first two must
  // read alike, because the manager tests only for an empty string.
  const auto list = FromJson<BundleDataState>(
      R"({"bundles":[{"name":"a","parent":""},{"name":"b"},{"name":"c","parent":"a"}]})");
  ASSERT_EQ(list.bundles.size(), 3u);
  EXPECT_EQ(list.bundles[0].parent, "");
  EXPECT_EQ(list.bundles[1].parent, "");
  EXPECT_EQ(list.bundles[2].parent, "a");
}

TEST(BundleDataTest, MemberNamesAreThoseOfTheStoredTexts) {
  BundleData bundle;
  bundle.name = "ui/main";
  bundle.includs = {"Assets/a.prefab"};
  bundle.isVedioBundle = true;
  bundle.priority = 5;
  // Comparing the whole text pins the order of the members as well as their spelling; both come
  // from the BOOST_DESCRIBE_STRUCT list.
  EXPECT_EQ(
      ToJson(bundle),
      R"({"name":"ui/main","includs":["Assets/a.prefab"],"dependAssets":[],"includeGUIDs":[],)"
      R"("dependGUIDs":[],"sceneBundle":false,"priority":5,"parent":"","children":[],)"
      R"("dependencyList":[],"dependencyDepth":0,"isVedioBundle":true,"isEncrypted":false})");
  // BundleData's defaulted operator== compares every field, so one lost on the way through the
  // text shows here.
  EXPECT_EQ(FromJson<BundleData>(ToJson(bundle)), bundle);
}

TEST(BundleDataStateTest, ClearRestoresDefaults) {
  // All three members start away from their defaults, so a member that Clear() forgot would be
  // noticed.
  auto state = FromJson<BundleDataState>(
      R"({"maxDependencyDepth":4,"bundles":[{"name":"a"}],"password":"s3cret"})");
  EXPECT_EQ(state.maxDependencyDepth, 4);
  EXPECT_EQ(state.password, "s3cret");
  state.Clear();
  EXPECT_EQ(state.maxDependencyDepth, 0);
  EXPECT_TRUE(state.bundles.empty());
  EXPECT_EQ(state.password, "");
}

TEST(BundleDataStateTest, PrintingNeverShowsThePassword) {
  BundleDataState state;
  state.bundles.resize(2);
  state.password = "s3cret";
  std::ostringstream out;
  out << state;
  EXPECT_EQ(out.str(), "BundleDataState{maxDependencyDepth=0, bundles=2, password=***}");
  // GoogleTest prints values this way in failure messages, so the masking has to hold there too
  // and not only for a direct operator<<.
  EXPECT_EQ(testing::PrintToString(state).find("s3cret"), std::string::npos);
}

TEST(BundleDataStateTest, WrongTypedPasswordErrorDoesNotQuoteIt) {
  try {
    // The text sits inside the value of the wrong type, the very part an error message would be
    // tempted to quote.
    FromJson<BundleDataState>(R"({"password":["s3cret"]})");
    FAIL() << "expected a format error";
  } catch (const Platform::FormatException& e) {
    EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
  }
}

TEST(BMUrlsTest, DefaultTableRoundTrips) {
  const std::string text = BMUrls::SerializeToString(BMUrls());
  EXPECT_EQ(
      text,
      R"({"downloadUrls":{"WebPlayer":"","Standalones":"","IOS":"","Android":"","WP8":""},)"
      R"("outputs":{"WebPlayer":"","Standalones":"","IOS":"","Android":"","WP8":""},)"
      R"("bundleTarget":1,"useEditorTarget":false,"downloadFromOutput":false,"offlineCache":false})");
  const auto urls = FromJson<BMUrls>(text);
  // This is the order of the platform numbers, not the alphabetical one, which would put "Android"
  // first. A map that sorted its keys would fail here.
  const std::vector<std::string> keys = {"WebPlayer", "Standalones", "IOS", "Android", "WP8"};
  for (const auto* map : {&urls.downloadUrls, &urls.outputs}) {
    std::vector<std::string> seen;
    for (const auto& [key, value] : *map) {
      seen.push_back(key);
      EXPECT_EQ(value, "");
    }
    EXPECT_EQ(seen, keys);
  }
  EXPECT_EQ(urls.bundleTarget, BuildPlatform::Standalones);
  EXPECT_FALSE(urls.useEditorTarget);
  EXPECT_FALSE(urls.downloadFromOutput);
  EXPECT_FALSE(urls.offlineCache);
  EXPECT_EQ(urls, BMUrls());
}

TEST(BMUrlsTest, ReadsPlatformAsNumberAndMapsInTextOrder) {
  // The text lists Android before IOS, the reverse of the default table, so the first key shows
  // whose order was kept.
  const auto urls = FromJson<BMUrls>(
      R"({"downloadUrls":{"Android":"http://cdn/a","IOS":"http://cdn/i"},"bundleTarget":3})");
  EXPECT_EQ(urls.bundleTarget, BuildPlatform::Android);
  ASSERT_EQ(urls.downloadUrls.size(), 2u);
  EXPECT_EQ(urls.downloadUrls.begin()->first, "Android");
  // The map that was given replaces its default whole and has two keys, not five; the map left out
  // keeps its five default keys.
  EXPECT_EQ(urls.outputs.size(), 5u);
}

}  // namespace
}  // namespace Client
