/*
 * Checks platform names in both directions, the desktop defaults against the host, and that the
 * Application functions report the settings of the current engine. Only the last test needs an
 * engine, which it installs through ScopedEngine.
 */
#include "clientcore/platform/engine/application.h"

#include <gtest/gtest.h>

#include "clientcore/platform/engine/headless_engine.h"

namespace Engine {
namespace {

TEST(ApplicationTest, EveryPlatformHasAnEngineNameThatReadsBack) {
  struct Case {
    RuntimePlatform platform;
    const char* name;
  };
  // Spells the names out again instead of using PlatformNames, so a changed name or a lost row
  // fails here. Each row names Case because a range-for cannot deduce the type of nested braces.
  for (const Case& c :
       {Case{RuntimePlatform::Windows, "Windows"}, Case{RuntimePlatform::MacOS, "macOS"},
        Case{RuntimePlatform::Linux, "Linux"}, Case{RuntimePlatform::IPhone, "iPhone"},
        Case{RuntimePlatform::Android, "Android"}, Case{RuntimePlatform::WebGL, "WebGL"},
        Case{RuntimePlatform::Other, "Other"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlatformName(c.platform), c.name);
    EXPECT_EQ(PlatformFromName(c.name), c.platform);
  }
  EXPECT_EQ(PlatformFromName("IPHONE"), RuntimePlatform::IPhone);
  // Unknown and empty names give no platform; they do not turn into Other.
  EXPECT_EQ(PlatformFromName("Standalones"), std::nullopt);
  EXPECT_EQ(PlatformFromName(""), std::nullopt);
}

TEST(ApplicationTest, DesktopDefaultsDescribeTheHost) {
  ApplicationInfo info = ApplicationInfo::DesktopDefaults();
  EXPECT_EQ(info.platform, HostPlatform());
  EXPECT_FALSE(info.isEditor);
  EXPECT_FALSE(info.dataPath.empty());
  // The folders differ between machines, so the paths are checked by how they relate, not by fixed
  // text.
  EXPECT_EQ(info.streamingAssetsPath, info.dataPath + "/StreamingAssets");
  EXPECT_TRUE(info.persistentDataPath.ends_with("/clientcore"));
  EXPECT_NE(info.dataPath.back(), '/');
}

TEST(ApplicationTest, FunctionsReadTheCurrentEngineSettings) {
  EngineOptions options;
  options.application.dataPath = "/app/data";
  options.application.persistentDataPath = "/app/persistent";
  options.application.streamingAssetsPath = "/app/data/StreamingAssets";
  // Android and true differ from the field defaults Other and false, so a getter that ignored the
  // options would fail.
  options.application.platform = RuntimePlatform::Android;
  options.application.isEditor = true;
  ScopedEngine engine(options);
  EXPECT_EQ(Application::DataPath(), "/app/data");
  EXPECT_EQ(Application::PersistentDataPath(), "/app/persistent");
  EXPECT_EQ(Application::StreamingAssetsPath(), "/app/data/StreamingAssets");
  EXPECT_EQ(Application::Platform(), RuntimePlatform::Android);
  EXPECT_TRUE(Application::IsEditor());
  // Changes the setting after the engine was created: the getter must read the live value, not a
  // copy taken at the start.
  engine->Application().platform = RuntimePlatform::IPhone;
  EXPECT_EQ(Application::Platform(), RuntimePlatform::IPhone);
}

}  // namespace
}  // namespace Engine
