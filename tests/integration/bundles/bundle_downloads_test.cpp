// The download manager on the real download backend (libcurl, with its
// on-disk cache) against an HTTP server on 127.0.0.1 in this process.
//
// The test server holds the bundles of a small build, a URL that always
// answers 500, and slow/ files that are held back until three requests are
// inside at once, so that the test sees three downloads run in parallel
// without measuring time.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "clientcore/bundles/bm_configer.h"
#include "clientcore/bundles/bm_urls.h"
#include "clientcore/bundles/bundle_build_state.h"
#include "clientcore/bundles/bundle_data_state.h"
#include "clientcore/bundles/download_manager.h"
#include "clientcore/platform/crc32.h"
#include "clientcore/platform/engine/asset_bundle.h"
#include "clientcore/platform/engine/asset_bundle_writer.h"
#include "clientcore/platform/engine/curl_download_backend.h"
#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/json_mapper.h"
#include "clientcore/platform/log.h"
#include "tests/support/fault_server.h"

namespace Client {
namespace {

using Strings = std::vector<std::string>;

// The payload letter follows from the length of the name: "child" has 5 characters and gets 4096
// times 'f'. "grand" gets the same payload, so it is the "name" text that tells such bundles
// apart.
std::vector<std::uint8_t> BundleBytes(const std::string& name) {
  Engine::AssetBundleWriter writer;
  EXPECT_TRUE(writer.AddText("name", name));
  EXPECT_TRUE(
      writer.AddText("payload", std::string(4096, static_cast<char>('a' + name.size() % 26))));
  return writer.Finish();
}

// The test server with the bundles of a small build under /file/bundles/Android/.
class BundleServer {
 public:
  static constexpr std::string_view kRoot = "/file/bundles/Android";

  // Both rules name full request paths, unlike Put. The 500 is expected to win even when a file is
  // stored under the same name, as the failing URL test does through Configure.
  BundleServer() {
    server_.Fail(std::string(kRoot) + "/broken.assetBundle", 500);
    server_.HoldUntilInside(std::string(kRoot) + "/slow/", 3);
  }

  void Put(const std::string& file, std::vector<std::uint8_t> bytes) {
    // substr(6) cuts "/file/" off kRoot, because the server stores files without that prefix:
    // "ui.assetBundle" is kept as "bundles/Android/ui.assetBundle". A change to kRoot has to keep
    // this length in step.
    server_.SetFile(std::string(kRoot.substr(6)) + "/" + file, std::move(bytes));
  }
  std::string Root() const { return server_.Url(kRoot); }
  // The files asked for, relative to the root, in arrival order.
  Strings Requests() const {
    Strings files;
    for (const std::string& path : server_.RequestLog()) {
      // The extra 1 skips the slash after the root, so the tests can compare with plain file
      // names.
      if (path.starts_with(kRoot)) files.push_back(path.substr(kRoot.size() + 1));
    }
    return files;
  }
  int PeakInside() const { return server_.PeakHeld(); }

 private:
  DownloadTesting::FaultServer server_;
};

// Both fields are names without the file extension; an empty parent marks a root.
struct Bundle {
  std::string name;
  std::string parent;
};

// A build of `bundles`: the bundle list, the build states (version 3, the
// CRC-32 and size of each file) and the bundle files by file name.
struct Build {
  BundleDataState list;
  std::vector<BundleBuildState> states;
  std::map<std::string, std::vector<std::uint8_t>> files;
};

Build MakeBuild(const std::vector<Bundle>& bundles) {
  Build build;
  for (const Bundle& b : bundles) {
    BundleData data;
    data.name = b.name;
    data.parent = b.parent;
    build.list.bundles.push_back(data);
    std::vector<std::uint8_t> bytes = BundleBytes(b.name);
    BundleBuildState state;
    state.bundleName = b.name;
    state.version = 3;
    // The checksum and size come from the very bytes that are served, and must be taken before
    // bytes is moved into files below. The list and the states use the bare name, while files is
    // keyed with ".assetBundle" added.
    state.crc = Platform::Crc32(bytes);
    state.size = static_cast<std::int64_t>(bytes.size());
    build.states.push_back(state);
    build.files[b.name + ".assetBundle"] = std::move(bytes);
  }
  return build;
}

// Members are destroyed in reverse order of declaration, so the server outlives the engine and the
// log sink. install_ refers to log_ and has to stay declared after it. The sink is in place before
// the constructor body starts the engine.
class BundleDownloadsTest : public ::testing::Test {
 protected:
  BundleDownloadsTest() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep runs in parallel out of each other's folder. Emptying it
    // first matters because the download cache must not carry over from an earlier run.
    folder_ = std::filesystem::temp_directory_path() /
              ("clientcore_bundle_downloads_" + std::to_string(::getpid()) + "_" + test->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    Engine::EngineOptions options;
    options.application.platform = Engine::RuntimePlatform::Android;
    options.application.persistentDataPath = folder_.string();
    engine_.emplace(options);
    Engine::CurlDownloadBackend::Install({});
    // The manual URL is set through a static call and the local root test sets one, so it is
    // cleared here before each test.
    DownloadManager::SetManualUrl("");
  }
  ~BundleDownloadsTest() override {
    // The engine has to go before the folder that serves as its persistent data path. The
    // error_code overload keeps a failed cleanup from throwing out of the destructor.
    engine_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Serves `bundles` and configures the built-in texts for them.
  DownloadManager& Configure(const std::vector<Bundle>& bundles, BMConfiger config) {
    BMUrls urls;
    // The key has to match the platform chosen in the fixture's constructor.
    urls.downloadUrls.InsertOrAssign("Android", server_.Root());
    Build build = MakeBuild(bundles);
    for (auto& [file, bytes] : build.files) server_.Put(file, std::move(bytes));
    auto& resources = (*engine_)->Resources();
    resources.Register("Urls", BMUrls::SerializeToString(urls));
    resources.Register("BundleData", Platform::Json::ToJson(build.list));
    resources.Register("BuildStates", Platform::Json::ToJson(build.states));
    resources.Register("BMConfiger", Platform::Json::ToJson(config));
    // Files and texts must be in place before this call, since the configuration is expected to be
    // loaded as soon as the instance is returned.
    DownloadManager& manager = DownloadManager::Instance();
    EXPECT_TRUE(manager.ConfigLoaded());
    return manager;
  }

  // Runs frames until `done` holds; a bound on frames keeps a broken run from
  // hanging the suite.
  template <typename Done>
  bool RunUntil(Done done) {
    // With 1 ms of sleep per frame the bound allows at least 30 seconds. The check after the loop
    // covers a condition that the last Tick made true.
    for (int frame = 0; frame < 30'000; ++frame) {
      if (done()) return true;
      (*engine_)->Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  std::string Url(const std::string& file) const { return server_.Root() + "/" + file; }

  BundleServer server_;
  Platform::CapturingLogSink log_;
  Platform::ScopedLogSink install_{log_};
  std::filesystem::path folder_;
  std::optional<Engine::ScopedEngine> engine_;
};

const std::vector<Bundle> kFamily = {{"grand", ""}, {"parent", "grand"}, {"child", "parent"}};

TEST_F(BundleDownloadsTest, BundleArrivesAfterItsParentAndGrandparentAndLoads) {
  BMConfiger config;
  config.useCRC = true;
  auto& manager = Configure(kFamily, config);
  // Names the child alone; the requests for its two ancestors must come from the parent links in
  // the bundle list.
  manager.StartDownload("child.assetBundle");
  ASSERT_TRUE(RunUntil([&] { return manager.IsLoaded("child.assetBundle"); }));

  // Compares the arrival order at the server, so it also shows that each file was asked for once.
  EXPECT_EQ(server_.Requests(),
            (Strings{"grand.assetBundle", "parent.assetBundle", "child.assetBundle"}));
  Engine::IDownloadHandle* child = manager.GetWWW("child.assetBundle");
  ASSERT_NE(child, nullptr);
  const auto bundle = child->GetAssetBundle();
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->LoadText("name"), "child");
  // GetWWW loaded the ancestors' bundles first.
  const auto grand = manager.GetWWW("grand.assetBundle")->GetAssetBundle();
  ASSERT_NE(grand, nullptr);
  EXPECT_EQ(grand->LoadText("name"), "grand");
  EXPECT_EQ(manager.ProgressOfBundles(Strings{"child.assetBundle"}), 1.0f);
  EXPECT_TRUE(log_.Messages(Platform::LogLevel::Error).empty());
}

TEST_F(BundleDownloadsTest, ProgressRisesToExactlyOne) {
  auto& manager = Configure(kFamily, BMConfiger());
  const Strings files = {"child.assetBundle"};
  manager.StartDownload("child.assetBundle");
  // Sampled before the first frame, which is why exactly 0 can be expected of it.
  std::vector<float> seen = {manager.ProgressOfBundles(files)};
  ASSERT_TRUE(RunUntil([&] {
    seen.push_back(manager.ProgressOfBundles(files));
    return manager.IsLoaded("child.assetBundle");
  }));
  // Inside the loop the sample is taken before IsLoaded is asked, so one more is needed to be sure
  // of a value from after the end.
  seen.push_back(manager.ProgressOfBundles(files));
  EXPECT_EQ(seen.front(), 0.0f);
  EXPECT_EQ(seen.back(), 1.0f);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
}

TEST_F(BundleDownloadsTest, ThreeDownloadsRunAtOnce) {
  BMConfiger config;
  // Matches the number of requests the server waits for under slow/. With five files, two have to
  // queue, so a peak of exactly 3 shows that the limit is both reached and kept.
  config.downloadThreadsCount = 3;
  auto& manager = Configure({}, config);
  const Strings files = {"slow/1.txt", "slow/2.txt", "slow/3.txt", "slow/4.txt", "slow/5.txt"};
  for (const auto& file : files) {
    // Each file holds its own path as content, so a mix-up between parallel downloads would show
    // in the comparison below.
    server_.Put(file, std::vector<std::uint8_t>(file.begin(), file.end()));
    manager.StartDownload(file);
  }
  ASSERT_TRUE(RunUntil([&] {
    for (const auto& file : files) {
      if (!manager.IsLoaded(file)) return false;
    }
    return true;
  }));
  EXPECT_EQ(server_.PeakInside(), 3);
  for (const auto& file : files) {
    SCOPED_TRACE(file);
    ASSERT_NE(manager.GetWWW(file), nullptr);
    const auto& bytes = manager.GetWWW(file)->Bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), file);
  }
}

TEST_F(BundleDownloadsTest, UrlThatKeepsFailingIsRetriedThenFiledAsFailed) {
  auto& manager = Configure({{"broken", ""}}, BMConfiger());
  manager.StartDownload("broken.assetBundle");
  // IsLoaded turns true for a download that was given up as well, so GetError and GetWWW are what
  // tell failure from success.
  ASSERT_TRUE(RunUntil([&] { return manager.IsLoaded("broken.assetBundle"); }));
  // Parentheses matter: this is a list of three equal entries, one for each attempt, where braces
  // would mean something else.
  EXPECT_EQ(server_.Requests(), Strings(3, "broken.assetBundle"));
  EXPECT_EQ(log_.Messages(Platform::LogLevel::Error),
            Strings{"Download " + Url("broken.assetBundle") +
                    " failed for 3 times.\nError: HTTP status 500"});
  EXPECT_EQ(manager.GetError("broken.assetBundle"), "HTTP status 500");
  EXPECT_EQ(manager.GetWWW("broken.assetBundle"), nullptr);
  EXPECT_EQ(manager.ProgressOfBundles(Strings{"broken.assetBundle"}), 0.0f);
}

TEST_F(BundleDownloadsTest, CachedBundleIsServedAgainWithoutTheNetwork) {
  auto& manager = Configure({{"ui", ""}}, BMConfiger());
  manager.StartDownload("ui.assetBundle");
  ASSERT_TRUE(RunUntil([&] { return manager.IsLoaded("ui.assetBundle"); }));
  // Drops the finished download, so that the next StartDownload has to obtain the bundle again
  // instead of finding it loaded.
  manager.DisposeWWW("ui.assetBundle");
  manager.StartDownload("ui.assetBundle");
  ASSERT_TRUE(RunUntil([&] { return manager.IsLoaded("ui.assetBundle"); }));
  // Two downloads but one request in the log: the second was answered from the disk cache.
  EXPECT_EQ(server_.Requests(), Strings{"ui.assetBundle"});
  EXPECT_EQ(manager.GetWWW("ui.assetBundle")->GetAssetBundle()->LoadText("name"), "ui");
}

TEST_F(BundleDownloadsTest, LocalRootReadsBMDataAndDownloadsFileUrls) {
  const std::filesystem::path root = folder_ / "local" / "Android";
  std::filesystem::create_directories(root);
  const Build build = MakeBuild(kFamily);
  for (const auto& [file, bytes] : build.files) {
    // The temporary stream closes at the end of the statement, so each file is complete on disk
    // before the manager reads it.
    std::ofstream(root / file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // Carries the three texts that Configure otherwise registers as built-in resources.
  Engine::AssetBundleWriter bmData;
  EXPECT_TRUE(bmData.AddText("BundleData", Platform::Json::ToJson(build.list)));
  EXPECT_TRUE(bmData.AddText("BuildStates", Platform::Json::ToJson(build.states)));
  EXPECT_TRUE(bmData.AddText("BMConfiger", Platform::Json::ToJson(BMConfiger())));
  bmData.WriteToFile(root / "BM.data");

  // The placeholders expand to the fixture's folder and "Android", which gives the path in root.
  // This has to be set before Instance() is called below.
  DownloadManager::SetManualUrl("$(PersistentDataPath)/local/$(Platform)");
  (*engine_)->Resources().Register("Urls", BMUrls::SerializeToString(BMUrls()));
  auto& manager = DownloadManager::Instance();
  ASSERT_TRUE(manager.ConfigLoaded());
  EXPECT_TRUE(log_.Messages(Platform::LogLevel::Warning).empty());  // no built-in texts

  manager.StartDownload("child.assetBundle");
  ASSERT_TRUE(RunUntil([&] { return manager.IsLoaded("child.assetBundle"); }));
  // Needed besides IsLoaded, which would also hold after a failure.
  EXPECT_EQ(manager.GetError("child.assetBundle"), std::nullopt);
  EXPECT_EQ(manager.GetWWW("child.assetBundle")->Url(),
            "file://" + (root / "child.assetBundle").string());
  EXPECT_EQ(manager.GetWWW("child.assetBundle")->GetAssetBundle()->LoadText("name"), "child");
  EXPECT_EQ(manager.LoadAssetBundle("parent")->LoadText("name"), "parent");
  // Read as a path, this would lead to the same file as "parent". The null result shows that the
  // argument is matched as a bundle name and not resolved as a path.
  EXPECT_EQ(manager.LoadAssetBundle("../Android/parent"), nullptr);
}

}  // namespace
}  // namespace Client
