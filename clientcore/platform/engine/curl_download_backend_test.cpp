/*
 * Runs the backend against file URLs in a temporary folder, so no server is needed, and checks
 * results, cache contents and error texts. Most tests run once per driver. They follow one
 * pattern: write a source file, start a download, pump until the handle is done, then compare the
 * handle's answers and the files in the cache folder. Rewriting a source under the same name keeps
 * its URL while changing its bytes, which is how a test tells a cache hit from a fresh download.
 */
#include "clientcore/platform/engine/curl_download_backend.h"

#include <chrono>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "clientcore/platform/engine/asset_bundle.h"
#include "clientcore/platform/engine/asset_bundle_writer.h"
#include "clientcore/platform/engine/download_cache.h"
#include "clientcore/platform/engine/downloads.h"
#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/engine/testing/download_files.h"
#include "clientcore/platform/log.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Driver = CurlDownloadBackend::Driver;
using test_support::Crc32Of;
using test_support::FilesUnder;
using test_support::PatternBytes;
using test_support::WriteWholeFile;

// Runs on both drivers: the worker thread and pumping inside Pump().
class CurlDownloadBackendTest : public testing::TestWithParam<Driver> {
 protected:
  void SetUp() override { Reopen(); }

  // Destroys the old backend before building the new one. Assigning alone would construct the new
  // one first, and two backends would have the same cache folder open for a moment.
  void Reopen() {
    backend_.reset();
    backend_ = std::make_unique<CurlDownloadBackend>(
        CurlDownloadBackend::Settings{.cacheFolder = CacheFolder(), .driver = GetParam()});
  }

  // Source files lie beside this folder, not in it, so whatever FilesUnder finds here was left by
  // the cache.
  fs::path CacheFolder() const { return folder_.path() / "cache"; }

  // A file:// URL of a source file holding `bytes`.
  std::string Source(const std::string& name, const Bytes& bytes) {
    // The same name gives the same path, so a second call replaces the content behind an unchanged
    // URL.
    const fs::path path = folder_.path() / name;
    WriteWholeFile(path, bytes);
    return "file://" + path.string();
  }

  // Pumps frame by frame until the handle is done. The bound only turns a
  // hang into a failure.
  void Finish(IDownloadHandle& handle) {
    // With a sleep of at least 1 ms for each unfinished frame, 60,000 frames give a download a
    // minute or more before the test fails.
    for (int frame = 0; frame < 60'000 && !handle.IsDone(); ++frame) {
      backend_->Pump();
      if (!handle.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A failed ASSERT returns from this helper only; the calling test goes on with the unfinished
    // handle.
    ASSERT_TRUE(handle.IsDone()) << handle.Url();
  }

  std::unique_ptr<IDownloadHandle> Fetch(const std::string& url) {
    auto handle = backend_->Download(url);
    Finish(*handle);
    return handle;
  }

  // Goes through Begin, which can store a body under a CRC without checking it. Several tests use
  // this to plant an entry whose bytes do not match its key.
  std::unique_ptr<IDownloadHandle> FetchWith(const std::string& url,
                                             const DownloadOptions& options) {
    auto handle = backend_->Begin(url, options);
    Finish(*handle);
    return handle;
  }

  std::unique_ptr<IDownloadHandle> FetchCached(const std::string& url, std::uint32_t version,
                                               std::optional<std::uint32_t> crc = std::nullopt) {
    auto handle = backend_->DownloadCached(url, version, crc);
    Finish(*handle);
    return handle;
  }

  // Declared before the backend and so destroyed after it: the backend shuts down while its cache
  // folder still exists.
  test_support::TempFolder folder_{"curl_download_backend_test"};
  std::unique_ptr<CurlDownloadBackend> backend_;
};

INSTANTIATE_TEST_SUITE_P(Drivers, CurlDownloadBackendTest,
                         testing::Values(Driver::kWorkerThread, Driver::kFramePump),
                         [](const auto& info) {
                           // Becomes part of the test name, which may hold only letters, digits
                           // and underscores.
                           return std::string(CurlDownloadBackend::DriverName(info.param));
                         });

TEST_P(CurlDownloadBackendTest, PlainDownloadYieldsTheWholeFile) {
  // The empty file must count as a success with progress 1, although no byte ever arrives. Three
  // million bytes are more than libcurl passes on in one piece, so that body has to be put
  // together from many.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{3'000'000}}) {
    SCOPED_TRACE(size);
    const Bytes content = PatternBytes(size);
    auto handle = Fetch(Source("plain.bin", content));
    EXPECT_EQ(handle->Error(), "");
    EXPECT_EQ(handle->Bytes(), content);
    EXPECT_EQ(handle->Progress(), 1.0f);
  }
}

TEST_P(CurlDownloadBackendTest, AnswersNothingBeforeTheFirstFrame) {
  auto handle = backend_->Download(Source("early.bin", PatternBytes(10)));
  EXPECT_FALSE(handle->IsDone());
  EXPECT_EQ(handle->Error(), "");
  EXPECT_EQ(handle->Progress(), 0.0f);
  EXPECT_TRUE(handle->Bytes().empty());
  // Asking for the bundle early answers null; it does not wait for the download.
  EXPECT_EQ(handle->GetAssetBundle(), nullptr);
}

// The worker may have finished the transfer long before the next frame; the
// handle still shows nothing of it, progress included, until Pump().
TEST_P(CurlDownloadBackendTest, AnswersChangeOnlyAtAFrame) {
  auto handle = backend_->Download(Source("quick.bin", PatternBytes(10)));
  // Gives the worker time to finish. Under the pump driver nothing runs during the pause, so there
  // the checks hold without a race.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(handle->IsDone());
  EXPECT_EQ(handle->Progress(), 0.0f);
  Finish(*handle);
  EXPECT_EQ(handle->Progress(), 1.0f);
  EXPECT_EQ(handle->Bytes(), PatternBytes(10));
}

TEST_P(CurlDownloadBackendTest, UnreachableOrRefusedUrlsAreErrors) {
  const std::vector<std::string> urls = {
      "file://" + (folder_.path() / "missing.bin").string(),
      "ftp://127.0.0.1/file.bin",
      "gopher://127.0.0.1/",
      "no scheme at all",
      "",
  };
  // Even text that is no URL gets a handle. The failure arrives through Error() after pumping, not
  // as an exception from Download.
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    auto handle = Fetch(url);
    EXPECT_NE(handle->Error(), "");
    EXPECT_TRUE(handle->Bytes().empty());
    EXPECT_EQ(handle->GetAssetBundle(), nullptr);
  }
}

TEST_P(CurlDownloadBackendTest, CachedHitIsServedFromTheCacheNotTheSource) {
  const std::string url = Source("bundle.bin", PatternBytes(5000, 1));
  EXPECT_EQ(FetchCached(url, 1)->Bytes(), PatternBytes(5000, 1));
  Source("bundle.bin", PatternBytes(7000, 2));  // the source changes

  // Only the cache still holds the 5000 old bytes, so getting them proves that the source was not
  // read.
  auto hit = FetchCached(url, 1);
  EXPECT_EQ(hit->Error(), "");
  EXPECT_EQ(hit->Bytes(), PatternBytes(5000, 1));
  EXPECT_EQ(hit->Progress(), 1.0f);
  // Version 2 is another key and therefore a miss, which fetches the 7000 new bytes.
  EXPECT_EQ(FetchCached(url, 2)->Bytes(), PatternBytes(7000, 2));
}

TEST_P(CurlDownloadBackendTest, CachedEntriesSurviveANewBackend) {
  const std::string url = Source("kept.bin", PatternBytes(100, 3));
  FetchCached(url, 5);
  // With the source gone, the bytes can only come from what the first backend left on disk.
  fs::remove(folder_.path() / "kept.bin");
  Reopen();
  EXPECT_EQ(FetchCached(url, 5)->Bytes(), PatternBytes(100, 3));
}

TEST_P(CurlDownloadBackendTest, MatchingCrcIsStoredWrongCrcIsAnErrorAndStoresNothing) {
  const Bytes content = PatternBytes(4096);
  const std::string url = Source("checked.bin", content);
  const std::uint32_t good = Crc32Of(content);

  // Flipping the lowest bit gives a CRC that is certain to be wrong, while `good` stays the value
  // the error text must report as received.
  auto wrong = FetchCached(url, 1, good ^ 0x1u);
  EXPECT_EQ(wrong->Error(),
            fmt::format("CRC-32 mismatch: expected 0x{:08x}, got 0x{:08x}", good ^ 0x1u, good));
  EXPECT_TRUE(wrong->Bytes().empty());
  // Neither an entry nor a partial file may remain: bytes that failed their check are of no use to
  // a later attempt.
  EXPECT_TRUE(FilesUnder(CacheFolder()).empty());

  // The same version succeeds at once with the right CRC, so the failure before it is not
  // remembered.
  auto right = FetchCached(url, 1, good);
  EXPECT_EQ(right->Error(), "");
  EXPECT_EQ(right->Bytes(), content);
  EXPECT_EQ(backend_->Cache()->Read({url, 1, good})->payload, content);
}

TEST_P(CurlDownloadBackendTest, HitFailingItsCrcIsEvictedAndDownloadedOnceMore) {
  const std::string url = Source("changing.bin", PatternBytes(2000, 1));
  const Bytes fresh = PatternBytes(3000, 2);
  // The CRC of bytes the source does not hold yet: the first download stores 2000 others under it,
  // and only the later source matches.
  const std::uint32_t crc = Crc32Of(fresh);
  // Stored unchecked under the configured CRC, with other bytes.
  FetchWith(url, {.cacheVersion = 1, .crc = crc});
  Source("changing.bin", fresh);

  // The hit is read and its 2000 bytes fail the check; the entry is evicted and the source
  // fetched, whose 3000 bytes pass.
  auto again = FetchCached(url, 1, crc);
  EXPECT_EQ(again->Error(), "");
  EXPECT_EQ(again->Bytes(), fresh);
  EXPECT_EQ(backend_->Cache()->Read({url, 1, crc})->payload, fresh);
}

TEST_P(CurlDownloadBackendTest, HitAndSourceBothFailingTheCrcLeaveNothingCached) {
  const std::string url = Source("bad.bin", PatternBytes(2000, 1));
  FetchWith(url, {.cacheVersion = 1, .crc = 0xdeadbeef});
  // The hit fails, and so does the one new download. The handle then reports the error instead of
  // trying for ever.
  auto handle = FetchCached(url, 1, 0xdeadbeef);
  EXPECT_NE(handle->Error().find("CRC-32 mismatch: expected 0xdeadbeef"), std::string::npos);
  // The evicted entry stays gone, so the bad bytes cannot be served by a later unchecked request.
  EXPECT_FALSE(backend_->Cache()->Read({url, 1, 0xdeadbeef}).has_value());
}

TEST_P(CurlDownloadBackendTest, AReusedVersionWithAnotherCrcNeverGetsTheOldBytes) {
  const std::string url = Source("reused.bin", PatternBytes(2000, 1));
  EXPECT_EQ(FetchWith(url, {.cacheVersion = 1, .crc = Crc32Of(PatternBytes(2000, 1))})->Bytes(),
            PatternBytes(2000, 1));
  Source("reused.bin", PatternBytes(2000, 2));  // version 1 again, other content
  // Unchecked, as with the CRC check switched off: the key alone keeps them apart.
  auto handle = FetchWith(url, {.cacheVersion = 1, .crc = Crc32Of(PatternBytes(2000, 2))});
  EXPECT_EQ(handle->Error(), "");
  EXPECT_EQ(handle->Bytes(), PatternBytes(2000, 2));
}

// Bodies whose length differs from the expected size fail; nothing is stored.
TEST_P(CurlDownloadBackendTest, BodyOfAnotherLengthThanExpectedFails) {
  struct Case {
    std::size_t actual;
    std::uint64_t expected;
    std::string error;
  };
  // One body too short, one five bytes too long and one empty. The error names the length that
  // arrived, so 2053 appears in full.
  const std::vector<Case> cases = {
      {2000, 2048, "body of 2000 bytes where 2048 are expected"},
      {2053, 2048, "body of 2053 bytes where 2048 are expected"},
      {0, 1, "body of 0 bytes where 1 are expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actual);
    const std::string url = Source("sized.bin", PatternBytes(c.actual));
    for (bool cached : {false, true}) {
      SCOPED_TRACE(cached);
      // Without a version this is a plain download, so the size check is tested both for bodies
      // kept in memory and for those streamed to the cache.
      auto handle = FetchWith(
          url, {.cacheVersion = cached ? std::optional(7u) : std::nullopt, .size = c.expected});
      EXPECT_EQ(handle->Error(), c.error);
      EXPECT_TRUE(handle->Bytes().empty());
    }
    EXPECT_TRUE(FilesUnder(CacheFolder()).empty());
  }
  const std::string url = Source("sized.bin", PatternBytes(2048));
  // Version 7 failed three times above, yet a body of the right length is accepted under the same
  // key.
  EXPECT_EQ(FetchWith(url, {.cacheVersion = 7, .size = 2048})->Bytes(), PatternBytes(2048));
}

TEST_P(CurlDownloadBackendTest, BodyPastTheLimitIsCutOff) {
  // Built by hand, because Reopen() keeps the default limit. The old backend goes first so that
  // the cache folder has one user.
  backend_.reset();
  backend_ = std::make_unique<CurlDownloadBackend>(CurlDownloadBackend::Settings{
      .cacheFolder = CacheFolder(), .maxBodySize = 100'000, .driver = GetParam()});
  // One byte past the limit. The file of exactly 100,000 bytes at the end passes, so the limit
  // itself is still allowed.
  const std::string url = Source("huge.bin", PatternBytes(100'001));
  EXPECT_EQ(Fetch(url)->Error(), "body longer than the limit of 100000 bytes: cut off");
  EXPECT_EQ(FetchCached(url, 1)->Error(), "body longer than the limit of 100000 bytes: cut off");
  EXPECT_TRUE(FilesUnder(CacheFolder()).empty());
  // An expected size takes the place of the limit.
  EXPECT_EQ(FetchWith(url, {.size = 100'001})->Error(), "");
  EXPECT_EQ(Fetch(Source("fits.bin", PatternBytes(100'000)))->Error(), "");
}

TEST_P(CurlDownloadBackendTest, DamagedEntryOnDiskIsDownloadedAgain) {
  const std::string url = Source("damaged.bin", PatternBytes(2000, 1));
  FetchCached(url, 1);
  // Cuts the entry short but leaves the file in place. No CRC is passed in this test, so the cache
  // has to notice the damage from the entry itself.
  fs::resize_file(backend_->Cache()->EntryPath({url, 1}), 1000);
  // Other bytes of the same length: the result shows whether the source was read again.
  Source("damaged.bin", PatternBytes(2000, 9));

  auto handle = FetchCached(url, 1);
  EXPECT_EQ(handle->Error(), "");
  EXPECT_EQ(handle->Bytes(), PatternBytes(2000, 9));
}

TEST_P(CurlDownloadBackendTest, ACachedDownloadRemovesTheOtherVersionsOfItsUrl) {
  const std::string url = Source("versions.bin", PatternBytes(10));
  const std::string other = Source("other.bin", PatternBytes(10));
  FetchCached(other, 1);
  // Each success removes the versions before it, so after the third only version 3 is left. The
  // entry of the other URL must not be touched.
  for (std::uint32_t version : {1u, 2u, 3u}) FetchCached(url, version);
  EXPECT_FALSE(backend_->Cache()->Read({url, 1}).has_value());
  EXPECT_FALSE(backend_->Cache()->Read({url, 2}).has_value());
  EXPECT_TRUE(backend_->Cache()->Read({url, 3}).has_value());
  EXPECT_TRUE(backend_->Cache()->Read({other, 1}).has_value());
  // A hit clears as well: another process may have stored an older version.
  auto writer = backend_->Cache()->BeginWrite({url, 1});
  writer.Append(PatternBytes(10));
  writer.Commit();
  // Served from the cache, and still the version 1 written directly above is removed.
  EXPECT_EQ(FetchCached(url, 3)->Error(), "");
  EXPECT_FALSE(backend_->Cache()->Read({url, 1}).has_value());
  EXPECT_TRUE(backend_->Cache()->Read({url, 3}).has_value());
  // Version 2 is not in the cache, and keeping it does not require it to be: version 3 is the one
  // entry removed, and the second call finds nothing.
  EXPECT_EQ(backend_->ClearOtherVersions(url, 2), 1u);
  EXPECT_EQ(backend_->ClearOtherVersions(url, 2), 0u);
}

TEST_P(CurlDownloadBackendTest, DisposeBeforeTheEndStopsTheDownload) {
  // Large enough that the transfer is probably still under way when the next line disposes of it.
  auto handle = backend_->DownloadCached(Source("big.bin", PatternBytes(20'000'000)), 1, {});
  handle->Dispose();
  // Dispose settles the handle by itself; no Pump is needed in between.
  EXPECT_TRUE(handle->IsDone());
  EXPECT_EQ(handle->Error(), "download disposed");
  // Gives a late result the chance to arrive. It must not replace the error or bring bytes back.
  for (int frame = 0; frame < 20; ++frame) backend_->Pump();
  EXPECT_EQ(handle->Error(), "download disposed");
  EXPECT_TRUE(handle->Bytes().empty());
  EXPECT_EQ(handle->GetAssetBundle(), nullptr);
  handle.reset();
  // Shutting down before the folder is listed ends the worker and the disk work, so no file can
  // appear or vanish during the check.
  backend_.reset();
  // The transfer may have ended before the worker saw the cancel; either way
  // no temporary file is left behind.
  for (const fs::path& file : FilesUnder(CacheFolder())) EXPECT_NE(file.extension(), ".part");
}

TEST_P(CurlDownloadBackendTest, DisposeAfterTheEndKeepsTheAnswersAndFreesTheBytes) {
  auto handle = Fetch(Source("done.bin", PatternBytes(100)));
  handle->Dispose();
  // A second Dispose must change nothing.
  handle->Dispose();
  EXPECT_TRUE(handle->IsDone());
  EXPECT_EQ(handle->Error(), "");
  // Only the memory is given up: the handle still counts as finished without an error.
  EXPECT_TRUE(handle->Bytes().empty());
}

TEST_P(CurlDownloadBackendTest, AssetBundleIsLoadedFromTheBytesOnFirstRequest) {
  AssetBundleWriter writer;
  EXPECT_TRUE(writer.AddText("greeting.txt", "hello"));
  const Bytes zip = writer.Finish();
  auto handle = Fetch(Source("ui.bundle", zip));
  std::shared_ptr<AssetBundle> bundle = handle->GetAssetBundle();
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->LoadText("greeting.txt"), "hello");
  // The second request answers the same object, so the bytes are parsed once and callers share one
  // bundle.
  EXPECT_EQ(handle->GetAssetBundle(), bundle);
  EXPECT_EQ(handle->Bytes(), zip);
}

TEST_P(CurlDownloadBackendTest, BytesThatAreNoBundleYieldNoBundle) {
  Platform::CapturingLogSink log;
  Platform::ScopedLogSink scoped(log);
  auto handle = Fetch(Source("text.bin", PatternBytes(100)));
  EXPECT_EQ(handle->GetAssetBundle(), nullptr);
  // A failed load stays failed when asked again, and the raw bytes remain readable.
  EXPECT_EQ(handle->GetAssetBundle(), nullptr);
  EXPECT_EQ(handle->Bytes(), PatternBytes(100));
}

TEST(CurlDownloadBackendEngineTest, InstalledBackendCachesUnderPersistentDataAndTicks) {
  test_support::TempFolder folder("curl_download_backend_test");
  EngineOptions options;
  // Set before the engine is built, because the default cache folder is derived from the engine's
  // data path.
  options.application.persistentDataPath = (folder.path() / "persistent").string();
  ScopedEngine engine(options);
  // Empty settings: the default folder and the worker thread driver are what is tested here.
  auto backend = CurlDownloadBackend::Install({});
  EXPECT_EQ(backend->GetSettings().cacheFolder, folder.path() / "persistent" / "DownloadCache");
  EXPECT_EQ(&engine->DownloadBackend(), backend.get());

  WriteWholeFile(folder.path() / "file.bin", PatternBytes(5000));
  const std::string url = "file://" + (folder.path() / "file.bin").string();
  auto handle = Downloads::DownloadCached(url, 1, Crc32Of(PatternBytes(5000)));
  for (int frame = 0; frame < 60'000 && !handle->IsDone(); ++frame) {
    // Nothing calls Pump() directly, so the download can only finish if the engine pumps the
    // installed backend.
    engine->Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(handle->Error(), "");
  EXPECT_EQ(handle->Bytes(), PatternBytes(5000));
  EXPECT_TRUE(backend->Cache()->Read({url, 1, Crc32Of(PatternBytes(5000))}).has_value());
}

TEST(CurlDownloadBackendLifetimeTest, HandlesOutlivingTheBackendReportItsShutdown) {
  test_support::TempFolder folder("curl_download_backend_test");
  WriteWholeFile(folder.path() / "file.bin", PatternBytes(10));
  // The pump driver makes the outcome certain: without a Pump() nothing is transferred, whereas a
  // worker might finish ten bytes before the shutdown.
  auto backend = std::make_unique<CurlDownloadBackend>(CurlDownloadBackend::Settings{
      .cacheFolder = folder.path() / "cache", .driver = Driver::kFramePump});
  auto handle = backend->Download("file://" + (folder.path() / "file.bin").string());
  backend.reset();
  EXPECT_TRUE(handle->IsDone());
  EXPECT_EQ(handle->Error(), "download backend shut down");
  // The handle shares ownership of its state and the inbox, so disposing of it works without the
  // backend.
  handle->Dispose();
}

TEST(CurlDownloadBackendCacheTest, UnusableCacheStillDownloadsCheckedBytes) {
  test_support::TempFolder folder("curl_download_backend_test");
  const Bytes content = PatternBytes(300'000);
  // A regular file where a folder is needed makes opening the cache below it fail. The same file
  // also serves as the download source.
  WriteWholeFile(folder.path() / "not-a-folder", content);
  const std::string url = "file://" + (folder.path() / "not-a-folder").string();
  Platform::CapturingLogSink log;
  // Must be in place before the backend is built, since the constructor logs the error.
  Platform::ScopedLogSink scoped(log);
  CurlDownloadBackend backend(
      {.cacheFolder = folder.path() / "not-a-folder" / "cache", .driver = Driver::kFramePump});
  ASSERT_EQ(log.Messages(Platform::LogLevel::Error).size(), 1u);
  EXPECT_EQ(log.Messages(Platform::LogLevel::Error)[0].rfind("download cache unavailable: ", 0),
            0u);
  EXPECT_EQ(backend.Cache(), nullptr);

  auto good = backend.DownloadCached(url, 1, Crc32Of(content));
  auto wrong = backend.DownloadCached(url, 1, 0x1234u);
  // No sleep is needed, because with this driver the transfers advance inside Pump() itself.
  for (int frame = 0; frame < 1000 && !(good->IsDone() && wrong->IsDone()); ++frame) {
    backend.Pump();
  }
  EXPECT_EQ(good->Error(), "");
  EXPECT_EQ(good->Bytes(), content);
  // The CRC is printed with eight digits, so 0x1234 appears as 0x00001234.
  EXPECT_EQ(wrong->Error().rfind("CRC-32 mismatch: expected 0x00001234", 0), 0u);
  EXPECT_EQ(backend.ClearOtherVersions(url, 1), 0u);
}

TEST_P(CurlDownloadBackendTest, EntryTheDiskRefusesIsDeliveredWithAWarning) {
  Platform::CapturingLogSink log;
  Platform::ScopedLogSink scoped(log);
  const Bytes content = PatternBytes(200'000);
  const std::string url = Source("refused.bin", content);
  // The cache was opened in SetUp, so it is present but has lost its folder. That differs from a
  // cache that never opened, where there is nothing to store into and no warning per download.
  fs::remove_all(CacheFolder());  // every new entry now fails to open

  // The CRC is still checked although the bytes cannot be stored.
  auto handle = FetchCached(url, 1, Crc32Of(content));
  EXPECT_EQ(handle->Error(), "");
  EXPECT_EQ(handle->Bytes(), content);
  ASSERT_EQ(log.Messages(Platform::LogLevel::Warning).size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this compares the prefix
  // and leaves out the path and the system's reason, which vary.
  EXPECT_EQ(log.Messages(Platform::LogLevel::Warning)[0].rfind(
                "download of " + url + " not stored in the cache: cannot create ", 0),
            0u);
}

}  // namespace
}  // namespace Engine
