#include <gtest/gtest.h>

#include <filesystem>

#include "app/program_runner_test_util.h"
#include "clientcore/platform/engine/asset_bundle.h"

namespace App::Testing {
namespace {

namespace fs = std::filesystem;

const fs::path kExampleAssets = fs::path(CLIENTCORE_EXAMPLES) / "assets";

TEST(PackCommandTest, WritesBundlesConfigurationAndShippedTexts) {
  TempFolder out("clientcore-app-test");
  ProgramResult result =
      RunProgram({"pack", kExampleAssets.string(), "--out", out.path().string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("base new version 1"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("packed 6 bundles into"), std::string::npos) << result.out;

  const fs::path platform = out / "Standalones";
  for (const char* name : {"base", "ui", "ui_icons", "level_forest", "level_forest_night", "audio"})
    EXPECT_TRUE(fs::is_regular_file(platform / (std::string(name) + ".assetBundle"))) << name;
  for (const char* text : {"Urls", "BundleData", "BuildStates", "BMConfiger"})
    EXPECT_TRUE(fs::is_regular_file(platform / "resources" / (std::string(text) + ".json")))
        << text;

  auto data = Engine::AssetBundle::LoadFromFile(platform / "BM.data");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->AssetNames(),
            (std::vector<std::string>{"BundleData", "BuildStates", "BMConfiger"}));
  EXPECT_EQ(data->LoadText("BMConfiger"), ReadAll(platform / "resources" / "BMConfiger.json"));
  EXPECT_NE(data->LoadText("BundleData")->find(R"("name":"ui_icons")"), std::string::npos);

  auto ui = Engine::AssetBundle::LoadFromFile(platform / "ui.assetBundle");
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->LoadText("layouts/mail.json"),
            ReadAll(kExampleAssets / "ui" / "layouts" / "mail.json"));
}

TEST(PackCommandTest, RepackRaisesTheVersionOfChangedBundlesOnly) {
  TempFolder work("clientcore-app-test");
  fs::copy(kExampleAssets, work / "assets", fs::copy_options::recursive);
  const std::vector<std::string> pack = {"pack",       (work / "assets").string(),
                                         "--out",      (work / "out").string(),
                                         "--platform", "Android"};
  ASSERT_EQ(RunProgram(pack).exitCode, 0);
  const std::string firstStates =
      ReadAll(work / "out" / "Android" / "resources" / "BuildStates.json");

  ProgramResult again = RunProgram(pack);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.out.find(" changed "), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("ui unchanged version 1"), std::string::npos) << again.out;
  EXPECT_EQ(ReadAll(work / "out" / "Android" / "resources" / "BuildStates.json"), firstStates);

  std::ofstream(work / "assets" / "ui" / "layouts" / "mail.json", std::ios::app) << " ";
  ProgramResult changed = RunProgram(pack);
  ASSERT_EQ(changed.exitCode, 0) << changed.err;
  EXPECT_NE(changed.out.find("ui changed version 2"), std::string::npos) << changed.out;
  EXPECT_NE(changed.out.find("ui_icons unchanged version 1"), std::string::npos) << changed.out;
  EXPECT_NE(changed.out.find("base unchanged version 1"), std::string::npos) << changed.out;
}

TEST(PackCommandTest, RefusesBadInputBeforeWritingAnything) {
  struct Case {
    const char* label;
    const char* manifest;  // nullptr: no bundles.json
    std::vector<std::string> folders;
    const char* message;
  };
  const Case cases[] = {
      {"no manifest", nullptr, {"a"}, "bundles.json"},
      {"malformed", R"({"bundles": [)", {"a"}, "Malformed JSON"},
      {"wrong type", R"({"bundles": [{"name": 3}]})", {"a"}, "bundles[0].name"},
      {"missing parent", R"({"bundles": [{"name": "a", "parent": "ghost"}]})", {"a"}, "ghost"},
      {"cycle",
       R"({"bundles": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})",
       {"a", "b"},
       "parent cycle: a -> b -> a"},
      {"escaping name", R"({"bundles": [{"name": "../a"}]})", {"a"}, "not a plain relative name"},
      {"absolute name", R"({"bundles": [{"name": "/tmp/a"}]})", {"a"}, "not a plain relative name"},
      {"duplicate", R"({"bundles": [{"name": "a"}, {"name": "a"}]})", {"a"}, "listed twice"},
      {"missing folder", R"({"bundles": [{"name": "a"}, {"name": "b"}]})", {"a"}, "has no folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder work("clientcore-app-test");
    for (const auto& folder : c.folders) {
      fs::create_directories(work / "assets" / folder);
      std::ofstream(work / "assets" / folder / "file.txt") << "x";
    }
    if (c.manifest) std::ofstream(work / "assets" / "bundles.json") << c.manifest;
    ProgramResult result =
        RunProgram({"pack", (work / "assets").string(), "--out", (work / "out").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(work / "out"));
  }
  ProgramResult missing = RunProgram({"pack", "/nonexistent/assets", "--out", "/tmp/never"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("does not exist"), std::string::npos);
}

}  // namespace
}  // namespace App::Testing
