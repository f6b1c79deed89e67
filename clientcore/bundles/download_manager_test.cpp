// The manager's instance, set-up, addressing and unconfigured state.
#include "clientcore/bundles/download_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "clientcore/bundles/download_manager_fixture.h"
#include "clientcore/platform/engine/asset_bundle_writer.h"
#include "clientcore/platform/engine/scene.h"
#include "clientcore/platform/errors.h"

namespace Client {
namespace {

using Platform::LogLevel;
using testing_support::BundleRow;
using testing_support::DownloadManagerTest;
using Strings = std::vector<std::string>;

using InstanceTest = DownloadManagerTest;

// The manager is compared by address, so a second object with equal contents would fail. Its owner
// object must also lead back to it through GetComponent.
TEST_F(InstanceTest, OneManagerOnAKeptObjectNamedDownloadManager) {
  Configure({{"a"}});
  DownloadManager& first = DownloadManager::Instance();
  DownloadManager& second = DownloadManager::Instance();
  EXPECT_EQ(&first, &second);
  const Engine::SceneObject owner = first.Owner();
  EXPECT_EQ(owner.GetName(), "Download Manager");
  EXPECT_TRUE(owner.IsKeptAcrossSceneLoads());
  EXPECT_EQ(owner.GetComponent<DownloadManager>().Get(), &first);
  // The whole list of warnings is compared, so one extra warning fails the test. This message goes
  // with set-up from the built-in texts; set-up from a bundle file under the root logs no warning.
  EXPECT_EQ(Warnings(), Strings{"Init bundle data by original config."});

  // The scene load puts the kept flag to the test: the same address afterwards means that the
  // manager was neither destroyed nor built again.
  EXPECT_TRUE(Engine::SceneManager::LoadScene(0));
  EXPECT_EQ(&DownloadManager::Instance(), &first);
}

TEST_F(InstanceTest, DestroyedManagerIsReplacedWithTheManualRootCurrentThen) {
  Configure({{"a"}});
  // Destroy has to come before SetManualUrl, which is refused while a manager lives. Nothing is
  // configured again afterwards, so the next manager must complete its set-up with what Configure
  // left in place.
  DownloadManager::Instance().Owner().Destroy();
  DownloadManager::SetManualUrl("http://other.test/$(Platform)");
  DownloadManager& next = DownloadManager::Instance();
  EXPECT_EQ(next.DownloadRootUrl(), "http://other.test/Android");
  EXPECT_TRUE(next.ConfigLoaded());
  // Even an empty URL counts as a call and is refused. The total of one error also shows that the
  // earlier SetManualUrl, made between the two managers, was accepted silently.
  DownloadManager::SetManualUrl("");
  EXPECT_EQ(Errors().size(), 1u);  // refused while the new manager lives
}

TEST_F(InstanceTest, BuiltBundlesAreTheManagersOwnRecordsInListOrder) {
  // A row reads name, parent, priority: the second one is bundle "a" with parent "b" and priority
  // 3. The parent is listed first, and the order of the rows must survive.
  auto& manager = Configure({{"b"}, {"a", "b", 3}});
  const auto bundles = manager.BuiltBundles();
  ASSERT_TRUE(bundles.has_value());
  // ASSERT stops the test here, because the lines below index the list and would read past its end
  // if it were shorter.
  ASSERT_EQ(bundles->size(), 2u);
  EXPECT_EQ((*bundles)[0]->name, "b");
  EXPECT_EQ((*bundles)[1]->parent, "b");
  EXPECT_EQ((*bundles)[1]->priority, 3);
  // The elements are reached through ->, so this compares handles and not record contents: a
  // second call must give the same record again, not a fresh copy.
  EXPECT_EQ(manager.BuiltBundles()->front(), bundles->front());
  EXPECT_TRUE(manager.HasAssetBundle("a"));
  EXPECT_FALSE(manager.HasAssetBundle("c"));
}

// One of the three built-in texts is missing in each case. The results show the order of the
// set-up: BundleData is read first, so its absence leaves no bundle list, while a missing
// BMConfiger or BuildStates leaves a readable list in a manager that still counts as unconfigured.
TEST_F(InstanceTest, MissingBuiltInTextsStopTheSetUp) {
  struct Case {
    const char* missing;
    Strings warnings;
    Strings errors;
    bool bundleListRead;
  };
  const Case cases[] = {
      {"BMConfiger",
       {"Init bundle data by original config.", "Failed to load text asset: BMConfiger"},
       {"Load BMConfiger failed."},
       true},
      {"BuildStates",
       {"Init bundle data by original config.", "Failed to load text asset: BuildStates"},
       {"Load BuildStates failed."},
       true},
      {"BundleData",
       {"Init bundle data by original config.", "Failed to load text asset: BundleData"},
       {"Load BundleData failed."},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    // A manager sets itself up once, so each case needs a restart to get a new one.
    Restart();
    SetBundles({{"a"}});
    SetConfig({});
    // The two setters above put the full set of texts in place first, so that just the text under
    // test is absent. The log is cleared after that, which leaves only the messages of the set-up
    // itself.
    Resources().Unregister(c.missing);
    log_.Clear();
    auto& manager = DownloadManager::Instance();
    EXPECT_EQ(Warnings(), c.warnings);
    EXPECT_EQ(Errors(), c.errors);
    EXPECT_FALSE(manager.ConfigLoaded());
    EXPECT_EQ(manager.BuiltBundles().has_value(), c.bundleListRead);
    EXPECT_EQ(manager.HasAssetBundle("a"), c.bundleListRead);
  }
}

// These texts are present but unusable, and each case ends in one logged exception instead of the
// "Load ... failed." error of a missing text.
TEST_F(InstanceTest, InconsistentConfigurationEndsTheSetUpUnconfigured) {
  struct Case {
    const char* name;
    std::string bundleData;
    std::string buildStates;
  };
  // Each row spoils one text and keeps the other well formed, so the failure has a single cause.
  // In the third row the name is a number where a text is expected; in the last one the JSON
  // breaks off after "[{".
  const Case cases[] = {
      {"bundle named twice", testing_support::BundleDataText({{"a"}, {"a"}}),
       testing_support::BuildStatesText({{"a"}})},
      {"build state named twice", testing_support::BundleDataText({{"a"}}),
       testing_support::BuildStatesText({{"a"}, {"a"}})},
      {"unmappable text", R"({"bundles":[{"name":5}]})", "[]"},
      {"malformed text", testing_support::BundleDataText({{"a"}}), "[{"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Resources().Register("BundleData", c.bundleData);
    Resources().Register("BuildStates", c.buildStates);
    SetConfig({});
    log_.Clear();
    auto& manager = DownloadManager::Instance();
    EXPECT_FALSE(manager.ConfigLoaded());
    EXPECT_EQ(log_.Messages(LogLevel::Exception).size(), 1u);
    // A failed set-up does not discard the manager: the next Instance call returns the same
    // unconfigured object and does not try again.
    EXPECT_EQ(&DownloadManager::Instance(), &manager);
  }
}

TEST_F(InstanceTest, RootSetUpFailureLeavesTheManagerUnconfiguredForGood) {
  SetUrls(BMUrls());  // every root is ""
  SetBundles({{"a"}});
  SetConfig({});
  auto& manager = DownloadManager::Instance();
  EXPECT_FALSE(manager.ConfigLoaded());
  EXPECT_FALSE(manager.DownloadRootUrl().has_value());
  // The path is the root text with a slash added, so an empty root gives "/" although the root URL
  // has no value at all.
  EXPECT_EQ(manager.DownloadRootPath(), "/");
  EXPECT_FALSE(manager.BuiltBundles().has_value());  // nothing read
  EXPECT_EQ(log_.Messages(LogLevel::Exception).size(), 1u);
  // Running a few frames shows that no later update takes the set-up up again.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_FALSE(manager.ConfigLoaded());
}

// Unlike the other built-in texts, a missing Urls text ends the set-up with an exception, since no
// root can be worked out without it.
TEST_F(InstanceTest, MissingUrlsTextLeavesTheManagerUnconfigured) {
  Resources().Unregister("Urls");
  SetBundles({{"a"}});
  SetConfig({});
  EXPECT_FALSE(DownloadManager::Instance().ConfigLoaded());
  EXPECT_EQ(log_.Messages(LogLevel::Exception).size(), 1u);
}

TEST_F(InstanceTest, SetManualUrlAfterInstanceIsRefused) {
  Configure({});
  DownloadManager::SetManualUrl("http://elsewhere.test");
  EXPECT_EQ(Errors(), Strings{"Cannot use SetManualUrl after accessed DownloadManager.Instance. "
                              "Make sure call SetManualUrl before access to "
                              "DownloadManager.Instance."});
  // The refusal must also have no effect: the root is still the one the manager was set up with.
  EXPECT_EQ(DownloadManager::Instance().DownloadRootUrl(), testing_support::kRootUrl);
}

// Runs the root set-up once per table row and returns what it produced, so the tests can compare
// platform, path and URL without handling the manager themselves.
class RootTest : public DownloadManagerTest {
 protected:
  // Holds plain values and no reference to the manager, so a result stays usable after the next
  // restart.
  struct Outcome {
    BuildPlatform platform;
    std::string rootPath;
    std::string rootUrl;
  };

  // The manager of a fresh engine with `app`, `urls` and the manual root.
  Outcome RootFor(const Engine::ApplicationInfo& app, const BMUrls& urls,
                  const std::string& manual = "") {
    Engine::EngineOptions options;
    options.application = app;
    Restart(options);
    // This must stand between Restart and Instance: earlier a living manager could refuse it,
    // later the new one would. An empty text leaves the choice of root to the table.
    DownloadManager::SetManualUrl(manual);
    SetUrls(urls);
    // Empty but present bundle texts and a configuration let the set-up run through without errors
    // of its own, which matters because the tests compare the complete error list.
    SetBundles({});
    SetConfig({});
    auto& manager = DownloadManager::Instance();
    // An absent root becomes "none", which matches no expected value, so it shows up as a plain
    // comparison failure.
    return {manager.CurPlatform(), manager.DownloadRootPath().value_or("none"),
            manager.DownloadRootUrl().value_or("none")};
  }

  // Fills a row for each platform key that a default BMUrls has, so the table follows the real set
  // of keys.
  static BMUrls Table() {
    BMUrls urls;
    // The range is a data member of a temporary, and the loop's reference to it keeps the whole
    // temporary alive until the loop ends. A getter returning a reference would not give that
    // guarantee.
    for (const auto& [key, value] : BMUrls().downloadUrls) {
      // The key is written into the URL so that a test can tell from the root which row was
      // chosen. The output keeps $(Platform) unexpanded, so that row tests the expansion as well.
      urls.downloadUrls.InsertOrAssign(key, "http://cdn.test/" + key);
      urls.outputs.InsertOrAssign(key, "/build/out/$(Platform)");
    }
    // Differs from Standalones, so an editor case can show that the build target was used and not
    // the platform the editor runs on.
    urls.bundleTarget = BuildPlatform::Android;
    return urls;
  }
};

// A player's platform follows from where it runs; a Windows or macOS editor takes the table's
// bundle target instead. Linux and WebGL log an error and fall back to Standalones, and for Linux
// this holds in the editor too, where the target is ignored.
TEST_F(RootTest, PlatformComesFromThePlayerOrTheEditorTarget) {
  struct Case {
    const char* name;
    Engine::RuntimePlatform running;
    bool editor;
    BuildPlatform expected;
    Strings errors;
  };
  const Case cases[] = {
      {"Windows player", Engine::RuntimePlatform::Windows, false, BuildPlatform::Standalones, {}},
      {"macOS player", Engine::RuntimePlatform::MacOS, false, BuildPlatform::Standalones, {}},
      {"iPhone player", Engine::RuntimePlatform::IPhone, false, BuildPlatform::IOS, {}},
      {"Android player", Engine::RuntimePlatform::Android, false, BuildPlatform::Android, {}},
      {"Linux player",
       Engine::RuntimePlatform::Linux,
       false,
       BuildPlatform::Standalones,
       {"Platform Linux is not supported by DownloadManager."}},
      {"WebGL player",
       Engine::RuntimePlatform::WebGL,
       false,
       BuildPlatform::Standalones,
       {"Platform WebGL is not supported by DownloadManager."}},
      {"Windows editor", Engine::RuntimePlatform::Windows, true, BuildPlatform::Android, {}},
      {"macOS editor", Engine::RuntimePlatform::MacOS, true, BuildPlatform::Android, {}},
      {"Linux editor",
       Engine::RuntimePlatform::Linux,
       true,
       BuildPlatform::Standalones,
       {"Platform Linux is not supported by DownloadManager."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::ApplicationInfo app = testing_support::AndroidPlayer().application;
    app.platform = c.running;
    app.isEditor = c.editor;
    log_.Clear();
    const Outcome outcome = RootFor(app, Table());
    EXPECT_EQ(outcome.platform, c.expected);
    // Ties the URL to the platform: a manager that reports Android but reads another row of the
    // table would fail here.
    EXPECT_EQ(outcome.rootUrl, "http://cdn.test/" + BuildPlatformName(c.expected));
    EXPECT_EQ(Errors(), c.errors);
  }
}

TEST_F(RootTest, RootTextComesFromTheTableOrTheManualUrl) {
  struct Case {
    const char* name;
    const char* manual;
    bool fromOutput;
    const char* rootPath;
    const char* rootUrl;
  };
  const Case cases[] = {
      {"download URL", "", false, "http://cdn.test/Android/", "http://cdn.test/Android"},
      {"build output", "", true, "/build/out/Android/", "file:///build/out/Android"},
      {"manual URL", "http://manual.test/x", false, "http://manual.test/x/",
       "http://manual.test/x"},
      {"manual URL over output", "http://manual.test/x", true, "http://manual.test/x/",
       "http://manual.test/x"},
      {"manual URL with variables", "$(PersistentDataPath)/$(Platform)", false,
       "/app/persistent/Android/", "file:///app/persistent/Android"},
      {"root ending in a slash", "http://manual.test/x/", false, "http://manual.test/x//",
       "http://manual.test/x/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BMUrls urls = Table();
    urls.downloadFromOutput = c.fromOutput;
    const Outcome outcome = RootFor(testing_support::AndroidPlayer().application, urls, c.manual);
    EXPECT_EQ(outcome.rootPath, c.rootPath);
    EXPECT_EQ(outcome.rootUrl, c.rootUrl);
  }
  EXPECT_TRUE(Errors().empty());
}

using AddressingTest = DownloadManagerTest;

TEST_F(AddressingTest, RequestsBecomeCanonicalAbsoluteUrls) {
  auto& manager = Configure({});
  const DownloadManagerPeer peer(manager);
  struct Case {
    const char* request;
    std::string expected;
  };
  // Relative requests are joined to the root, and "." and ".." segments are resolved: in
  // "x/../y.txt" the ".." cancels "x". Scheme and host are lowered, so differently written
  // requests for one file end up as one URL. An absolute path skips the root and becomes a file
  // URL.
  const Case cases[] = {
      {"ui/main.assetBundle", Url("ui/main.assetBundle")},
      {"./ui/./main.assetBundle", Url("ui/main.assetBundle")},
      {"ui/../main.assetBundle", Url("main.assetBundle")},
      {"HTTP://CDN.test/a", "http://cdn.test/a"},
      {"http://other.test/x/../y.txt", "http://other.test/y.txt"},
      {"/abs/file.txt", "file:///abs/file.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(peer.formatUrl(c.request), c.expected);
  }
}

TEST_F(AddressingTest, RootEndingInASlashDoublesItInRelativeRequests) {
  DownloadManager::SetManualUrl("http://cdn.test/x/");
  auto& manager = Configure({});
  EXPECT_EQ(DownloadManagerPeer(manager).formatUrl("a.txt"), "http://cdn.test/x//a.txt");
}

TEST_F(AddressingTest, BundleUrlsEndInThePointAndSuffixIgnoringCase) {
  auto& manager = Configure({});
  const DownloadManagerPeer peer(manager);
  struct Case {
    std::string url;
    bool bundle;
  };
  // The suffix has to end the whole URL, so a query or fragment after it makes the URL an ordinary
  // file, as does a suffix on a folder. "assetBundle" alone fails for want of the point before it.
  const Case cases[] = {
      {Url("a.ASSETBUNDLE"), true},      {Url("a.assetBundle"), true},
      {Url("dir.assetBundle/a"), false}, {Url("a.assetBundle?x=1"), false},
      {Url("a.assetBundle#top"), false}, {Url("a.txt"), false},
      {Url("assetBundle"), false},       {Url("a."), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(peer.isBundleUrl(c.url), c.bundle);
  }
  EXPECT_EQ(peer.stripBundleSuffix("ui/main.assetBundle"), "ui/main");
  // The suffix is matched without regard to case, but the name that remains keeps its own.
  EXPECT_EQ(peer.stripBundleSuffix("UI/MAIN.ASSETBUNDLE"), "UI/MAIN");
}

TEST_F(AddressingTest, OtherSuffixesAreHonoured) {
  BMConfiger config;
  // The suffix is configured without its point; the manager adds the point when matching, so "ab"
  // accepts "x.AB" and "ui/main.ab".
  config.bundleSuffix = "ab";
  auto& manager = Configure({{"ui/main"}}, config);
  const DownloadManagerPeer peer(manager);
  EXPECT_TRUE(peer.isBundleUrl(Url("x.AB")));
  EXPECT_FALSE(peer.isBundleUrl(Url("x.assetBundle")));
  EXPECT_EQ(peer.stripBundleSuffix("ui/main.ab"), "ui/main");
  manager.StartDownload("ui/main.ab");
  // No frame has run since StartDownload, so the request is still waiting, listed under its
  // absolute URL.
  EXPECT_EQ(DownloadManagerPeer(manager).WaitingUrls(), Strings{Url("ui/main.ab")});
}

TEST_F(AddressingTest, FormatPathJoinsRootNameAndSuffix) {
  auto& manager = Configure({});
  EXPECT_EQ(DownloadManagerPeer(manager).FormatPath("ui/main"),
            "http://cdn.test/bundles/Android/ui/main.assetBundle");
}

// A name is judged by where its segments lead: "a/../../secret" goes down one folder and up two,
// which ends above the root. Absolute paths, drive letters, backslash forms and embedded null
// characters are refused as well.
TEST_F(AddressingTest, NamesLeavingTheRootNeverReachTheFileSystem) {
  auto& manager = Configure({});
  const DownloadManagerPeer peer(manager);
  // The length argument of std::string("a\0b", 3) is needed; without it the text would end at the
  // null character and the case would test plain "a".
  for (const std::string& name :
       Strings{"../secret", "a/../../secret", "..", "/etc/passwd", "\\server\\x", "C:/x",
               std::string("a\0b", 3), "..\\secret"}) {
    SCOPED_TRACE(name);
    log_.Clear();
    EXPECT_EQ(peer.FormatPath(name), std::nullopt);
    EXPECT_EQ(manager.LoadAssetBundle(name), nullptr);
    // One error comes from FormatPath and one from LoadAssetBundle, so each call reports the bad
    // name itself.
    EXPECT_EQ(Errors().size(), 2u);
  }
  // The log is cleared for each name, so this last entry belongs to the final name in the list,
  // "..\secret".
  EXPECT_EQ(Errors().back(),
            "Bundle name [..\\secret] leaves the download root; it is not loaded.");
  // Only a segment that is exactly ".." climbs. Points inside a longer segment, such as "a..b" or
  // "...", are part of the name, and "./a" stays under the root.
  for (const char* name : {"a..b", "..a/b", "a/.../b", "./a"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(peer.FormatPath(name).has_value());
  }
}

// The fixture's root is an http URL, where there is no local file to open. That is an ordinary
// outcome: the result is null, and nothing is logged at any level.
TEST_F(AddressingTest, LoadAssetBundleOnAServerRootFindsNothing) {
  auto& manager = Configure({{"a"}});
  log_.Clear();
  EXPECT_EQ(manager.LoadAssetBundle("a"), nullptr);
  EXPECT_TRUE(log_.Entries().empty());
}

using UnconfiguredTest = DownloadManagerTest;

// Without a root no absolute URL can be formed, so requests are kept under the text as given.
// "a.txt" and "./a.txt" are therefore two requests here, though a configured manager would resolve
// both to one URL.
TEST_F(UnconfiguredTest, RequestsAreParkedByTheirTextAndNeverStarted) {
  Resources().Unregister("Urls");
  auto& manager = DownloadManager::Instance();
  ASSERT_FALSE(manager.ConfigLoaded());
  manager.StartDownload("a.txt");
  // Repeats a parked request with a priority. The single StopDownload further down must be enough
  // to remove it, so the repeat may not leave a second entry.
  manager.StartDownload("a.txt", 5);
  manager.StartDownload("./a.txt");
  manager.StartDownload("b.assetBundle");
  EXPECT_TRUE(manager.IsUrlRequested("a.txt"));
  EXPECT_TRUE(manager.IsUrlRequested("./a.txt"));
  EXPECT_FALSE(manager.IsUrlRequested("c.txt"));
  EXPECT_FALSE(manager.IsLoaded("a.txt"));
  EXPECT_EQ(manager.GetWWW("a.txt"), nullptr);
  EXPECT_EQ(manager.GetError("a.txt"), std::nullopt);
  EXPECT_EQ(manager.ProgressOfBundles(Strings{"b.assetBundle"}), 0.0f);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_TRUE(backend_->Transfers().empty());

  // Each way of giving up a request has to work on parked ones: StopDownload and DisposeWWW remove
  // just the text they are given, and StopAll clears what is left.
  manager.StopDownload("a.txt");
  EXPECT_FALSE(manager.IsUrlRequested("a.txt"));
  EXPECT_TRUE(manager.IsUrlRequested("./a.txt"));
  manager.DisposeWWW("./a.txt");
  EXPECT_FALSE(manager.IsUrlRequested("./a.txt"));
  manager.StopAll();
  EXPECT_FALSE(manager.IsUrlRequested("b.assetBundle"));
}

TEST_F(UnconfiguredTest, WaitRoutineWaitsUntilStopped) {
  Resources().Unregister("Urls");
  auto& manager = DownloadManager::Instance();
  // Exists only to host the routine, because StartRoutine is called on a component.
  class Waiter : public Engine::Component {};
  auto waiter = Engine::SceneObject::Create("Waiter").AddComponent<Waiter>();
  const auto wait = waiter->StartRoutine(manager.WaitDownload("a.txt"));
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(wait.IsRunning());
  // Waiting does not itself request the file. Nothing will ever complete it here, so the routine
  // runs until its host stops it.
  EXPECT_FALSE(manager.IsUrlRequested("a.txt"));
  waiter->StopRoutine(wait);
  EXPECT_FALSE(wait.IsRunning());
}

TEST_F(UnconfiguredTest, DependListNeedsAConfiguredManager) {
  // The bundle list is supplied, so the refusal below comes from the unfinished set-up and not
  // from an unknown bundle.
  SetBundles({{"a"}});  // no BMConfiger
  auto& manager = DownloadManager::Instance();
  // Drops the errors of the failed set-up, leaving only the message of the call under test.
  log_.Clear();
  EXPECT_EQ(DownloadManagerPeer(manager).getDependList("a"), std::nullopt);
  EXPECT_EQ(Errors(), Strings{"getDependList() should be call after download manger inited"});
}

// A download root in a fresh local folder, with the manual root pointing at it.
class LocalRootTest : public DownloadManagerTest {
 protected:
  // Runs before the test body, so the manual root is in place before the first Instance call. The
  // seed and the test name keep the folders of different tests apart, and anything left by an
  // earlier run under the same name is removed first.
  LocalRootTest() {
    root_ =
        std::filesystem::temp_directory_path() /
        ("clientcore_bundles_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    DownloadManager::SetManualUrl(root_.string());
  }
  ~LocalRootTest() override {
    // With an error code remove_all reports failure instead of throwing, which matters because an
    // exception leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Writes a bundle of named texts at a path relative to the root. A name with a folder in it
  // needs that folder to exist already, so callers create it first.
  void WriteBundle(const std::string& name,
                   const std::vector<std::pair<std::string, std::string>>& texts) {
    Engine::AssetBundleWriter writer;
    for (const auto& [asset, text] : texts) EXPECT_TRUE(writer.AddText(asset, text));
    writer.WriteToFile(root_ / name);
  }

  std::filesystem::path root_;
};

TEST_F(LocalRootTest, ConfigurationComesFromTheBundleFileUnderTheRoot) {
  BMConfiger config;
  config.bundleSuffix = "ab";
  WriteBundle("BM.data", {{"BundleData", testing_support::BundleDataText({{"from_file"}})},
                          {"BuildStates", testing_support::BuildStatesText({{"from_file"}})},
                          {"BMConfiger", Platform::Json::ToJson(config)}});
  SetBundles({{"built_in"}});  // must stay untouched
  auto& manager = DownloadManager::Instance();
  ASSERT_TRUE(manager.ConfigLoaded());
  EXPECT_TRUE(manager.HasAssetBundle("from_file"));
  EXPECT_FALSE(manager.HasAssetBundle("built_in"));
  EXPECT_EQ(manager.DownloadRootPath(), root_.string() + "/");
  EXPECT_EQ(manager.DownloadRootUrl(), "file://" + root_.string());
  EXPECT_TRUE(Warnings().empty());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(LocalRootTest, UnreadableBundleFileStopsTheSetUpWithoutFallback) {
  std::ofstream(root_ / "BM.data") << "not a zip archive";
  // A complete built-in configuration is on offer, so the unconfigured result proves that it is
  // not used once a bundle file exists, even an unreadable one.
  SetBundles({{"built_in"}});
  SetConfig({});
  auto& manager = DownloadManager::Instance();
  EXPECT_FALSE(manager.ConfigLoaded());
  EXPECT_FALSE(manager.BuiltBundles().has_value());
  EXPECT_EQ(Errors(), std::vector<std::string>{"Load BMData failed."});
  EXPECT_TRUE(Warnings().empty());
}

// BMConfiger is left out of the file. The bundle list has been read by then and remains usable,
// but the manager stays unconfigured, and the gap is logged as an exception, not as the error a
// missing built-in text gives.
TEST_F(LocalRootTest, BundleFileLackingATextEndsTheSetUp) {
  WriteBundle("BM.data", {{"BundleData", testing_support::BundleDataText({{"a"}})},
                          {"BuildStates", testing_support::BuildStatesText({{"a"}})}});
  auto& manager = DownloadManager::Instance();
  EXPECT_FALSE(manager.ConfigLoaded());
  EXPECT_TRUE(manager.HasAssetBundle("a"));
  EXPECT_EQ(log_.Messages(LogLevel::Exception).size(), 1u);
}

TEST_F(LocalRootTest, LoadAssetBundleReadsTheFileUnderTheRoot) {
  Configure({{"ui/main"}});
  std::filesystem::create_directories(root_ / "ui");
  WriteBundle("ui/main.assetBundle", {{"hello", "world"}});
  const auto bundle = DownloadManager::Instance().LoadAssetBundle("ui/main");
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->LoadText("hello"), "world");
  // Everything after this must leave the log empty: a missing file and a file that is no archive
  // both give null without a message, unlike a name that leaves the root.
  log_.Clear();
  EXPECT_EQ(DownloadManager::Instance().LoadAssetBundle("ui/missing"), nullptr);
  std::ofstream(root_ / "ui" / "broken.assetBundle") << "not a zip archive";
  EXPECT_EQ(DownloadManager::Instance().LoadAssetBundle("ui/broken"), nullptr);
  EXPECT_TRUE(log_.Entries().empty());
}

}  // namespace
}  // namespace Client
