/*
 * Exercises the resource store against real files in a temporary folder, and through the free
 * function of the current engine. The fixture writes a small set of files before each test and
 * removes them afterwards, while a log recorder lets the tests tell silent misses from logged
 * refusals. Most tests build their own store on that folder or on a path below it.
 */
#include "clientcore/platform/engine/resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/testing/log_recorder.h"

namespace Engine {
namespace {

using ::testing::IsEmpty;

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ctest runs the tests of this file in parallel: one folder each.
    folder = std::filesystem::path(::testing::TempDir()) /
             ("resources_test_" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
              std::to_string(::getpid()));
    // Clears leftovers of an earlier run that had the same test name and process id, since extra
    // files could change which one a lookup picks.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "ui");
    Write("Urls.json", R"({"downloadUrls": {}})");
    Write("BundleData.txt", "from folder");
    Write("ui/strings.txt", "hello");
    // The file that must lose is written first, so creation order cannot explain a correct result.
    Write("twice.b", "b");
    Write("twice.a", "a");
    Write("plain", "no extension");
    // A directory whose stem is "Folder", to show that only regular files count as assets.
    std::filesystem::create_directories(folder / "Folder.asset");
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder / name) << text;
  }

  std::filesystem::path folder;
  Platform::Testing::LogRecorder log;
};

TEST_F(ResourcesTest, FindsFilesByPathWithoutExtension) {
  ResourceStore store(folder);
  struct Case {
    const char* name;
    std::optional<std::string> text;
  };
  for (const Case& c : {
           // Besides the plain hits, the table covers a name given with its extension, a name in
           // the wrong case, a file in a subfolder asked for without its path, and a directory.
           Case{"Urls", R"({"downloadUrls": {}})"},
           Case{"ui/strings", "hello"},
           Case{"twice", "a"},  // first file name in byte order
           Case{"plain", "no extension"},
           Case{"Urls.json", std::nullopt},
           Case{"urls", std::nullopt},
           Case{"strings", std::nullopt},
           Case{"Folder", std::nullopt},
           Case{"Missing", std::nullopt},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(store.LoadText(c.name), c.text);
  }
  // A name that is merely absent is a normal outcome and must not log.
  EXPECT_THAT(log.Entries(), IsEmpty());
}

TEST_F(ResourcesTest, RegisteredTextsComeFirst) {
  ResourceStore store(folder);
  store.Register("BundleData", "from memory");
  EXPECT_EQ(store.LoadText("BundleData"), "from memory");
  EXPECT_TRUE(store.Unregister("BundleData"));
  EXPECT_FALSE(store.Unregister("BundleData"));
  // With the registered text gone, the same name falls through to BundleData.txt.
  EXPECT_EQ(store.LoadText("BundleData"), "from folder");
}

TEST_F(ResourcesTest, MemoryOnlyStoreNeedsNoFolder) {
  ResourceStore store;
  store.Register("BMConfiger", "{}");
  EXPECT_EQ(store.LoadText("BMConfiger"), "{}");
  EXPECT_EQ(store.LoadText("Urls"), std::nullopt);
  EXPECT_THAT(log.Entries(), IsEmpty());
}

// The store is rooted at "inner" while secret.txt lies one level above it, so the file really
// exists where "../secret" points. "a/../../secret" reaches the same place: into a, back to inner,
// then up once more.
TEST_F(ResourcesTest, NamesThatLeaveTheFolderFindNothing) {
  std::filesystem::create_directories(folder / "inner");
  Write("secret.txt", "secret");
  ResourceStore store(folder / "inner");
  for (const char* name : {"../secret", "a/../../secret", "/etc/passwd", "..\\secret"}) {
    SCOPED_TRACE(name);
    // Cleared for each name so that the count below shows exactly one error per refusal.
    log.Clear();
    EXPECT_EQ(store.LoadText(name), std::nullopt);
    EXPECT_EQ(log.Messages(Platform::LogLevel::Error).size(), 1u);
  }
}

TEST_F(ResourcesTest, MissingFolderLogsOnceAndFindsNothing) {
  ResourceStore store(folder / "does-not-exist");
  EXPECT_EQ(log.Messages(Platform::LogLevel::Error).size(), 1u);
  EXPECT_EQ(store.LoadText("Urls"), std::nullopt);
  // Still one entry: the error came from setting the folder, and the failed lookup added none.
  EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(ResourcesTest, FilesWrittenAfterSetupAreFound) {
  ResourceStore store(folder);
  // Written after the store was built, so a listing cached at construction would miss it.
  Write("Late.json", "late");
  EXPECT_EQ(store.LoadText("Late"), "late");
}

TEST_F(ResourcesTest, FreeFunctionUsesTheCurrentEngine) {
  EngineOptions options;
  options.resourcesFolder = folder;
  // Makes this engine the current one, which is where the free function looks for its store.
  ScopedEngine engine(options);
  EXPECT_EQ(Resources::LoadText("ui/strings"), "hello");
  engine->Resources().Register("Extra", "x");
  EXPECT_EQ(Resources::LoadText("Extra"), "x");
}

}  // namespace
}  // namespace Engine
