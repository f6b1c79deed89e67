#include "clientcore/bundles/bm_utility.h"

#include <gtest/gtest.h>

#include <limits>

#include "clientcore/bundles/bm_urls.h"
#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/log.h"

namespace Client {
namespace {

using Platform::LogLevel;

Engine::EngineOptions TestPaths() {
  Engine::EngineOptions options;
  options.application.dataPath = "/app/data";
  options.application.persistentDataPath = "/home/u/persist";
  options.application.streamingAssetsPath = "/app/data/StreamingAssets";
  return options;
}

class BMUtilityTest : public ::testing::Test {
 protected:
  Engine::ScopedEngine engine_{TestPaths()};
  Platform::CapturingLogSink log_;
  Platform::ScopedLogSink install_{log_};
};

TEST_F(BMUtilityTest, ExpandsPathVariables) {
  struct Case {
    const char* path;
    BuildPlatform platform;
    const char* expected;
  };
  const Case cases[] = {
      {"$(PersistentDataPath)/$(Platform)", BuildPlatform::Android, "/home/u/persist/Android"},
      {"$(DataPath)/b", BuildPlatform::WebPlayer, "/app/data/b"},
      {"$(StreamingAssetsPath)/$(Platform)", BuildPlatform::WP8, "/app/data/StreamingAssets/WP8"},
      {"$(Platform)-$(Platform)", BuildPlatform::IOS, "IOS-IOS"},
      {"http://cdn.example.com/$(Platform)", BuildPlatform::Standalones,
       "http://cdn.example.com/Standalones"},
      {"no variables here", BuildPlatform::IOS, "no variables here"},
      {"$() and $(a-b)", BuildPlatform::IOS, "$() and $(a-b)"},
      {"$($(Platform))", BuildPlatform::IOS, "$(IOS)"},
      {"$(Platform", BuildPlatform::IOS, "$(Platform"},
      {"", BuildPlatform::IOS, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(BMUtility::InterpretPath(c.path, c.platform), c.expected);
  }
  EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(BMUtilityTest, ValuesHoldingVariablesAreNotExpandedAgain) {
  engine_->Application().dataPath = "/x/$(StreamingAssetsPath)";
  EXPECT_EQ(BMUtility::InterpretPath("$(DataPath)/$(Platform)", BuildPlatform::IOS),
            "/x/$(StreamingAssetsPath)/IOS");
  // A token that the input itself holds is replaced wherever it stands by then.
  engine_->Application().dataPath = "/x/$(Platform)";
  EXPECT_EQ(BMUtility::InterpretPath("$(DataPath)/$(Platform)", BuildPlatform::IOS), "/x/IOS/IOS");
  EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(BMUtilityTest, UnknownVariableExpandsToEmptyWithAnError) {
  struct Case {
    const char* path;
    const char* expected;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"$(Foo)/x", "/x", {"Cannot solve enviroment var Foo"}},
      {"$(platform)/x", "/x", {"Cannot solve enviroment var platform"}},
      {"$(Foo)$(Foo)", "", {"Cannot solve enviroment var Foo", "Cannot solve enviroment var Foo"}},
      {"$(\u00dcber)/x", "/x", {"Cannot solve enviroment var \u00dcber"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    log_.Clear();
    EXPECT_EQ(BMUtility::InterpretPath(c.path, BuildPlatform::Android), c.expected);
    EXPECT_EQ(log_.Messages(LogLevel::Error), c.errors);
  }
}

TEST(BMUtilityIntegers, SplitsAndJoinsHalves) {
  struct Case {
    std::int64_t value;
    std::int32_t low, high;
  };
  const Case cases[] = {
      {0, 0, 0},
      {1, 1, 0},
      {-1, -1, -1},
      {0x100000000LL, 0, 1},
      {0x1FFFFFFFFLL, -1, 1},
      {std::numeric_limits<std::int64_t>::min(), 0, std::numeric_limits<std::int32_t>::min()},
      {std::numeric_limits<std::int64_t>::max(), -1, std::numeric_limits<std::int32_t>::max()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const auto halves = BMUtility::long2doubleInt(c.value);
    EXPECT_EQ(halves[0], c.low);
    EXPECT_EQ(halves[1], c.high);
    EXPECT_EQ(BMUtility::doubleInt2long(c.low, c.high), c.value);
  }
}

TEST_F(BMUtilityTest, UrlTableEntriesAreInterpretedPerPlatform) {
  BMUrls urls;
  urls.downloadUrls.InsertOrAssign("Android", "$(PersistentDataPath)/$(Platform)");
  urls.outputs.InsertOrAssign("Android", "$(DataPath)/out/$(Platform)");
  EXPECT_EQ(urls.GetInterpretedDownloadUrl(BuildPlatform::Android), "/home/u/persist/Android");
  EXPECT_EQ(urls.GetInterpretedOutputPath(BuildPlatform::Android), "/app/data/out/Android");
  EXPECT_EQ(urls.GetInterpretedDownloadUrl(BuildPlatform::IOS), "");
  urls.downloadUrls.Erase("IOS");
  EXPECT_THROW(urls.GetInterpretedDownloadUrl(BuildPlatform::IOS), Platform::KeyNotFoundException);
  EXPECT_THROW(urls.GetInterpretedOutputPath(static_cast<BuildPlatform>(9)),
               Platform::KeyNotFoundException);
}

}  // namespace
}  // namespace Client
