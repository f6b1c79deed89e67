/*
 * Runs the pack command through RunProgram on scratch folders and checks exit codes, messages and
 * the files left on disk. The first three tests prepare their own folders, while the later ones
 * build their input with PackFixture's Manifest and Asset, run Pack and read the shipped versions
 * back with States. Repeated packs within a test share one output folder, so each run starts from
 * the ledger and states the last successful run published. The order of the steps in such a test
 * therefore decides the expected versions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <fmt/format.h>

#include "app/program_runner_test_util.h"
#include "clientcore/bundles/bm_configer.h"
#include "clientcore/bundles/bundle_build_state.h"
#include "clientcore/platform/engine/asset_bundle.h"
#include "clientcore/platform/json_mapper.h"

namespace App::Testing {
namespace {

namespace fs = std::filesystem;

TEST(PackCommandTest, WritesBundlesConfigurationAndShippedTexts) {
  TempFolder out("clientcore-app-test");
  ProgramResult result =
      RunProgram({"pack", kExampleAssets.string(), "--out", out.path().string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The output folder starts without a build, so no version is on record and the first one is 0 +
  // 1.
  EXPECT_NE(result.out.find("base new version 1"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("packed 6 bundles into"), std::string::npos) << result.out;

  // No --platform is given, so the default of PackOptions names the folder.
  const fs::path platform = out / "Standalones";
  for (const char* name : {"base", "ui", "ui_icons", "level_forest", "level_forest_night", "audio"})
    EXPECT_TRUE(fs::is_regular_file(platform / (std::string(name) + ".assetBundle"))) << name;
  for (const char* text : {"Urls", "BundleData", "BuildStates", "BMConfiger"})
    EXPECT_TRUE(fs::is_regular_file(platform / "resources" / (std::string(text) + ".json")))
        << text;

  auto data = Engine::AssetBundle::LoadFromFile(platform / "BM.data");
  // ASSERT rather than EXPECT: the lines below dereference the pointer.
  ASSERT_NE(data, nullptr);
  // The order is the one in which WriteConfiguration adds the texts.
  EXPECT_EQ(data->AssetNames(),
            (std::vector<std::string>{"BundleData", "BuildStates", "BMConfiger"}));
  EXPECT_EQ(data->LoadText("BMConfiger"), ReadAll(platform / "resources" / "BMConfiger.json"));
  EXPECT_NE(data->LoadText("BundleData")->find(R"("name":"ui_icons")"), std::string::npos);

  auto ui = Engine::AssetBundle::LoadFromFile(platform / "ui.assetBundle");
  ASSERT_NE(ui, nullptr);
  // Assets are looked up by their path relative to the bundle's folder, with '/' between the
  // parts.
  EXPECT_EQ(ui->LoadText("layouts/mail.json"),
            ReadAll(kExampleAssets / "ui" / "layouts" / "mail.json"));
}

TEST(PackCommandTest, RepackRaisesTheVersionOfChangedBundlesOnly) {
  TempFolder work("clientcore-app-test");
  // The test edits an asset further down, so it works on a copy of the example folder.
  fs::copy(kExampleAssets, work / "assets", fs::copy_options::recursive);
  const std::vector<std::string> pack = {"pack",       (work / "assets").string(),
                                         "--out",      (work / "out").string(),
                                         "--platform", "Android"};
  ASSERT_EQ(RunProgram(pack).exitCode, 0);
  const std::string firstStates =
      ReadAll(work / "out" / "Android" / "resources" / "BuildStates.json");

  ProgramResult again = RunProgram(pack);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  // The leading space matters: without it the search would also hit "unchanged".
  EXPECT_EQ(again.out.find(" changed "), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("ui unchanged version 1"), std::string::npos) << again.out;
  // Comparing the whole text also covers changeTime, which has to be carried over and not taken
  // from the clock again.
  EXPECT_EQ(ReadAll(work / "out" / "Android" / "resources" / "BuildStates.json"), firstStates);

  // One appended space is enough to change the bundle's bytes. The temporary stream closes at the
  // end of the statement, so the byte is in the file before the next pack reads it.
  std::ofstream(work / "assets" / "ui" / "layouts" / "mail.json", std::ios::app) << " ";
  ProgramResult changed = RunProgram(pack);
  ASSERT_EQ(changed.exitCode, 0) << changed.err;
  // Only ui had an asset edited, so it alone moves from 1 to 2.
  EXPECT_NE(changed.out.find("ui changed version 2"), std::string::npos) << changed.out;
  EXPECT_NE(changed.out.find("ui_icons unchanged version 1"), std::string::npos) << changed.out;
  EXPECT_NE(changed.out.find("base unchanged version 1"), std::string::npos) << changed.out;
}

TEST(PackCommandTest, RefusesBadInputBeforeWritingAnything) {
  struct Case {
    const char* label;
    const char* manifest;  // nullptr: no bundles.json
    std::vector<std::string> folders;
    // A fragment that stderr must contain.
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
      {"unknown bundle member",
       R"({"bundles": [{"name": "a", "prioirty": 3}]})",
       {"a"},
       "unknown member \"prioirty\" in bundles[0]"},
      {"unknown members",
       R"({"sufix": "x", "bundles": [{"name": "a"}], "thread": 2})",
       {"a"},
       "unknown members \"sufix\", \"thread\""},
      {"no threads",
       R"({"threads": 0, "bundles": [{"name": "a"}]})",
       {"a"},
       "threads is 0; it must be at least 1"},
      {"negative retries",
       R"({"retries": -1, "bundles": [{"name": "a"}]})",
       {"a"},
       "retries is -1; it must be 0 or more"},
      {"NUL in a name",
       R"({"bundles": [{"name": "a\u0000../../etc"}]})",
       {"a"},
       "bundle name \"a\\u0000../../etc\" is not a plain relative name"},
      {"NUL in a parent",
       R"({"bundles": [{"name": "a", "parent": "b\u0000c"}]})",
       {"a"},
       "has parent \"b\\u0000c\", which is not in the list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder work("clientcore-app-test");
    // Each listed folder gets a file, so that a case fails for the reason its label gives and not
    // for a missing folder; "missing folder" leaves out b on purpose.
    for (const auto& folder : c.folders) {
      fs::create_directories(work / "assets" / folder);
      std::ofstream(work / "assets" / folder / "file.txt") << "x";
    }
    if (c.manifest) std::ofstream(work / "assets" / "bundles.json") << c.manifest;
    ProgramResult result =
        RunProgram({"pack", (work / "assets").string(), "--out", (work / "out").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // ReadPackManifest throws before RunPack makes a staging folder, so not even the output folder
    // may appear.
    EXPECT_FALSE(fs::exists(work / "out"));
  }
  // Kept out of the table because the loop creates an assets folder for its cases.
  ProgramResult missing = RunProgram({"pack", "/nonexistent/assets", "--out", "/tmp/never"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("does not exist"), std::string::npos);
}

namespace fsx = std::filesystem;

// A scratch assets folder with a bundles.json and one folder per bundle.
class PackFixture : public ::testing::Test {
 protected:
  fs::path Assets() const { return work_ / "assets"; }
  fs::path Out() const { return work_ / "out"; }
  // Pack passes no --platform, so builds land in the default folder. This function does not hide
  // the Platform namespace in States: a name before :: is looked up among namespaces and types,
  // not functions.
  fs::path Platform() const { return Out() / "Standalones"; }

  // Replaces an earlier manifest, so a test can change the list between packs.
  void Manifest(const std::string& json) {
    fs::create_directories(Assets());
    std::ofstream(Assets() / "bundles.json") << json;
  }
  // The file may name sub-folders, as in "common/c.txt"; they are created as needed. An existing
  // file is overwritten, which is how tests change a bundle.
  void Asset(const std::string& bundle, const std::string& file, const std::string& text) {
    fs::create_directories((Assets() / bundle / file).parent_path());
    std::ofstream(Assets() / bundle / file, std::ios::binary) << text;
  }
  ProgramResult Pack() { return RunProgram({"pack", Assets().string(), "--out", Out().string()}); }
  // Reads the published build, so after a refused pack it still shows the last successful one.
  std::map<std::string, Client::BundleBuildState> States() const {
    std::map<std::string, Client::BundleBuildState> states;
    for (auto& state : Platform::Json::FromJson<std::vector<Client::BundleBuildState>>(
             ReadAll(Platform() / "resources" / "BuildStates.json")))
      states[state.bundleName] = state;
    return states;
  }

  // GoogleTest constructs a new fixture object for each test, so no build carries over from one
  // test to the next.
  TempFolder work_{"clientcore-pack-test"};
};

using PackVersionTest = PackFixture;

// A bundle removed from the list and listed again later must not start over
// at version 1: a cache keyed by version would serve its old bytes as OK.
TEST_F(PackVersionTest, ABundleListedAgainNeverReusesAVersion) {
  Asset("a", "x.txt", "first");
  Asset("b", "y.txt", "kept");
  Manifest(R"({"bundles": [{"name": "a"}, {"name": "b"}]})");
  ASSERT_EQ(Pack().exitCode, 0);
  // Other bytes under the same name: version 1 is on record, so this pack gives 2.
  Asset("a", "x.txt", "second");
  ASSERT_EQ(Pack().exitCode, 0);
  ASSERT_EQ(States().at("a").version, 2);

  // Dropping "a" removes its ledger state, but its last version, 2, stays recorded.
  Manifest(R"({"bundles": [{"name": "b"}]})");
  ASSERT_EQ(Pack().exitCode, 0);
  EXPECT_FALSE(States().contains("a"));
  EXPECT_FALSE(fs::exists(Platform() / "a.assetBundle")) << "a dropped bundle goes with the swap";

  Asset("a", "x.txt", "third, other bytes");
  Manifest(R"({"bundles": [{"name": "a"}, {"name": "b"}]})");
  ProgramResult again = Pack();
  ASSERT_EQ(again.exitCode, 0) << again.err;
  // The bundle counts as "new" because the previous states no longer list it, yet its version is 2
  // + 1 and not 1.
  EXPECT_NE(again.out.find("a new version 3"), std::string::npos) << again.out;
  // b kept its bytes through all four packs, so its version never moved.
  EXPECT_EQ(States().at("b").version, 1);
}

TEST_F(PackVersionTest, ShippedSettingsCheckTheCrcUnlessBundlesJsonSaysOtherwise) {
  Asset("a", "x.txt", "x");
  // The first manifest leaves useCRC out and so tests the default. The second pack goes into the
  // same output folder and must replace the setting shipped there.
  for (const auto& [manifest, useCRC] : std::vector<std::pair<std::string, bool>>{
           {R"({"bundles": [{"name": "a"}]})", true},
           {R"({"useCRC": false, "bundles": [{"name": "a"}]})", false}}) {
    SCOPED_TRACE(manifest);
    Manifest(manifest);
    ASSERT_EQ(Pack().exitCode, 0);
    const auto configer = Platform::Json::FromJson<Client::BMConfiger>(
        ReadAll(Platform() / "resources" / "BMConfiger.json"));
    EXPECT_EQ(configer.useCRC, useCRC);
  }
}

// The ledger's name starts with '.', which no bundle name can.
TEST_F(PackVersionTest, ABundleNamedLikeTheOldLedgerKeepsItsBytes) {
  Asset("BuildLedger", "x.txt", "mine");
  // With the suffix "json" this bundle's file becomes BuildLedger.json, one leading dot away from
  // the ledger's own name.
  Manifest(R"({"suffix": "json", "bundles": [{"name": "BuildLedger"}]})");
  ASSERT_EQ(Pack().exitCode, 0);
  // The second run has to read the ledger of the first with the bundle file beside it; the version
  // staying at 1 shows that it found its records.
  ASSERT_EQ(Pack().exitCode, 0);
  auto bundle = Engine::AssetBundle::LoadFromFile(Platform() / "BuildLedger.json");
  ASSERT_NE(bundle, nullptr) << "the bundle file was overwritten";
  EXPECT_EQ(bundle->LoadText("x.txt"), "mine");
  EXPECT_TRUE(fs::is_regular_file(Platform() / ".BuildLedger.json"));
  EXPECT_EQ(States().at("BuildLedger").version, 1);
}

using PackInputTest = PackFixture;

TEST_F(PackInputTest, LinksInsideTheAssetsFolderAreFollowedAndLinksOutOfItRefused) {
  Asset("a", "own.txt", "own");
  Asset("shared", "common/c.txt", "common");
  Manifest(R"({"bundles": [{"name": "a"}, {"name": "shared"}]})");
  fs::create_symlink(Assets() / "shared" / "common", Assets() / "a" / "linked_folder");
  // A relative target is resolved from the folder that holds the link: a/../shared/common/c.txt is
  // still inside the assets folder.
  fs::create_symlink("../shared/common/c.txt", Assets() / "a" / "linked_file.txt");
  ProgramResult ok = Pack();
  ASSERT_EQ(ok.exitCode, 0) << ok.err;
  auto bundle = Engine::AssetBundle::LoadFromFile(Platform() / "a.assetBundle");
  ASSERT_NE(bundle, nullptr);
  // Linked files are listed under the link's path, not under the target's.
  EXPECT_EQ(bundle->AssetNames(),
            (std::vector<std::string>{"linked_file.txt", "linked_folder/c.txt", "own.txt"}));
  EXPECT_EQ(bundle->LoadText("linked_folder/c.txt"), "common");

  TempFolder outside("clientcore-pack-outside");
  std::ofstream(outside / "secret.txt") << "secret";
  struct Case {
    const char* label;
    fs::path target;
    fs::path link;
    const char* message;
  };
  // Each case adds one link to an input that packs without error, and the error must name that
  // link.
  const Case cases[] = {
      {"file out", "/etc/hostname", Assets() / "a" / "host", "leads out of the assets folder"},
      {"folder out", outside.path(), Assets() / "a" / "outside", "leads out of the assets folder"},
      {"bundle folder out", outside.path(), Assets() / "b", "leads out of the assets folder"},
      {"broken", Assets() / "nothing", Assets() / "a" / "dangling", "is broken"},
      {"loop", Assets() / "a", Assets() / "a" / "self", "leads back into a folder it sits in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::create_symlink(c.target, c.link);
    // Only a listed bundle has its folder checked, so b joins the manifest for this case. The
    // std::string makes this a comparison of text and not of pointers.
    if (std::string(c.label) == "bundle folder out")
      Manifest(R"({"bundles": [{"name": "a"}, {"name": "shared"}, {"name": "b"}]})");
    ProgramResult refused = Pack();
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find(c.link.string()), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
    // Removes the link itself and not its target. Together with the restored manifest this keeps
    // one case from failing the next.
    fs::remove(c.link);
    Manifest(R"({"bundles": [{"name": "a"}, {"name": "shared"}]})");
  }
  // The three names come from the successful pack at the top; the refused runs ended before
  // PublishFolder.
  EXPECT_EQ(Engine::AssetBundle::LoadFromFile(Platform() / "a.assetBundle")->AssetNames().size(),
            3u)
      << "a refused pack leaves the published build as it was";
}

TEST_F(PackInputTest, OutputInsideTheAssetsFolderIsAUsageError) {
  Asset("a", "x.txt", "x");
  Manifest(R"({"bundles": [{"name": "a"}]})");
  // The last path detours through "a/.." and still ends up in the assets folder, as "built".
  for (const fs::path& out : {Assets() / "out", Assets(), Assets() / "a" / ".." / "built"}) {
    SCOPED_TRACE(out.string());
    ProgramResult result = RunProgram({"pack", Assets().string(), "--out", out.string()});
    // A usage error exits with 2, whereas refused input exits with 1.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("lies inside the assets folder"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(Assets() / "out"));
    EXPECT_FALSE(fs::exists(Assets() / "built"));
  }
}

TEST_F(PackInputTest, ALongParentChainIsCheckedAndACycleAtItsEndFound) {
  // Long enough to make a check that recursed per link or walked the whole chain again for each
  // bundle stand out.
  constexpr int kChain = 10'000;
  std::string bundles;
  for (int i = 0; i < kChain; ++i) {
    // Doubled braces are fmt's escape for single ones. The entries run from b0 with parent b1 to
    // b9999 with an empty parent, which makes b9999 the root.
    bundles += (i ? "," : "") + fmt::format(R"({{"name": "b{}", "parent": "{}"}})", i,
                                            i + 1 < kChain ? fmt::format("b{}", i + 1) : "");
  }
  // Only b0 gets a folder. CheckFolders runs after CheckCycles, so an error about b1's folder
  // proves that the chain itself was accepted.
  Asset("b0", "x.txt", "x");
  Manifest(R"({"bundles": [)" + bundles + "]}");
  ProgramResult result = Pack();
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("bundle \"b1\" has no folder"), std::string::npos) << result.err;

  // The last link closes the chain into a loop.
  const std::string closed =
      bundles.substr(0, bundles.rfind("\"parent\": \"\"")) + R"("parent": "b0"}]})";
  // The closed text already ends with "]}", so nothing is appended here.
  Manifest(R"({"bundles": [)" + closed);
  result = Pack();
  EXPECT_EQ(result.exitCode, 1);
  // The walk starts at the first bundle listed, so the reported loop starts at b0. The message
  // names ten thousand bundles, hence the cut in the failure output.
  EXPECT_NE(result.err.find("parent cycle: b0 -> b1 -> b2"), std::string::npos)
      << result.err.substr(0, 200);
  EXPECT_NE(result.err.find("b9999 -> b0"), std::string::npos);
}

}  // namespace
}  // namespace App::Testing
