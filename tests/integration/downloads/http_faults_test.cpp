// The real download backend against an in-process HTTP server on 127.0.0.1
// that injects faults.
#include <algorithm>
#include <chrono>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "clientcore/platform/engine/curl_download_backend.h"
#include "clientcore/platform/engine/download_cache.h"
#include "clientcore/platform/engine/testing/download_files.h"
#include "tests/support/fault_server.h"
#include "tests/support/frame_pump.h"
#include "tests/support/test_processes.h"

namespace DownloadTesting {
namespace {

namespace fs = std::filesystem;
using Engine::CurlDownloadBackend;
using Engine::IDownloadHandle;
using Engine::test_support::Crc32Of;
using Engine::test_support::FilesUnder;
using Engine::test_support::PatternBytes;
using Engine::test_support::TempFolder;
using Driver = CurlDownloadBackend::Driver;
using namespace std::chrono_literals;

// Each TEST_P runs once per driver, with its own server and an initially empty cache folder.
// Open() may be called again within a test to change settings; what the cache holds on disk stays.
class HttpFaultsTest : public testing::TestWithParam<Driver> {
 protected:
  void SetUp() override { Open({}); }

  void Open(CurlDownloadBackend::Settings settings) {
    // The old backend goes first, so that two backends never work on the same cache folder at
    // once.
    backend_.reset();
    // Folder and driver are overwritten whatever the caller passed, so tests name only the
    // settings they care about.
    settings.cacheFolder = CacheFolder();
    settings.driver = GetParam();
    backend_ = std::make_unique<CurlDownloadBackend>(settings);
  }

  fs::path CacheFolder() const { return folder_.path() / "cache"; }
  // Reaches through backend_, so it must not be called after backend_.reset().
  const Engine::DownloadCache& Cache() const { return *backend_->Cache(); }

  // Downloads without the cache and returns only when the handle is done, whether it succeeded or
  // failed.
  std::unique_ptr<IDownloadHandle> Fetch(const std::string& path) {
    auto handle = backend_->Download(server_.Url(path));
    PumpUntilDone(*backend_, *handle);
    return handle;
  }

  // Like Fetch, but through the cache. A test that later looks the entry up must use the same url,
  // version and crc, as together they make the key.
  std::unique_ptr<IDownloadHandle> FetchCached(const std::string& path, std::uint32_t version,
                                               std::optional<std::uint32_t> crc = {}) {
    auto handle = backend_->DownloadCached(server_.Url(path), version, crc);
    PumpUntilDone(*backend_, *handle);
    return handle;
  }

  // Both kinds of download of `path` fail with exactly `error`, yield no
  // bytes and leave nothing in the cache.
  void ExpectFailure(const std::string& path, const std::string& error) {
    auto plain = Fetch(path);
    EXPECT_EQ(plain->Error(), error);
    EXPECT_TRUE(plain->Bytes().empty());
    EXPECT_EQ(plain->GetAssetBundle(), nullptr);
    auto cached = FetchCached(path, 1);
    EXPECT_EQ(cached->Error(), error);
    EXPECT_TRUE(cached->Bytes().empty());
    // Looks at the whole cache folder, so this helper only works while no earlier download of the
    // test has stored anything.
    EXPECT_TRUE(FilesUnder(CacheFolder()).empty());
  }

  // Members are destroyed in reverse order: the backend goes first, while its cache folder and the
  // server still exist.
  FaultServer server_;
  TempFolder folder_{"http_faults_test"};
  std::unique_ptr<CurlDownloadBackend> backend_;
};

INSTANTIATE_TEST_SUITE_P(Drivers, HttpFaultsTest,
                         testing::Values(Driver::kWorkerThread, Driver::kFramePump),
                         [](const auto& info) {
                           // The name becomes part of the test name, where googletest accepts only
                           // letters, digits and underscores.
                           return std::string(CurlDownloadBackend::DriverName(info.param));
                         });

TEST_P(HttpFaultsTest, WholeBodiesArrive) {
  // The empty body is the edge case: it must still finish without error and show a progress of 1,
  // though no byte ever arrives.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{2'500'000}}) {
    SCOPED_TRACE(size);
    auto handle = Fetch(fmt::format("/bytes/{}", size));
    EXPECT_EQ(handle->Error(), "");
    EXPECT_EQ(handle->Bytes(), PatternBytes(size));
    EXPECT_EQ(handle->Progress(), 1.0f);
  }
}

TEST_P(HttpFaultsTest, ErrorStatusesNameTheStatusAndNeverYieldTheBody) {
  for (int status : {400, 403, 404, 410, 500, 503}) {
    SCOPED_TRACE(status);
    // The route sends a short text with every status, so the check for empty bytes shows that an
    // error page is not passed off as the download.
    ExpectFailure(fmt::format("/status/{}", status), fmt::format("HTTP status {}", status));
  }
}

TEST_P(HttpFaultsTest, ConnectionClosedMidBodyIsAnError) {
  struct Case {
    std::string path;
    std::string error;
  };
  // With an announced length the error can compare received and expected bytes. A chunked body has
  // no total, so only the missing end gives it away and the error names just the bytes received.
  const std::vector<Case> cases = {
      {"/cut/100000/30000", "body shorter than announced: 30000 of 100000 bytes"},
      {"/cut/100000/0", "body shorter than announced: 0 of 100000 bytes"},
      {"/cut-chunked/30000", "body cut short: the connection closed after 30000 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ExpectFailure(c.path, c.error);
  }
}

TEST_P(HttpFaultsTest, StalledBodyFailsWithoutStoringAnything) {
  // After 1000 bytes the server stays silent but connected, so only this timeout can end the
  // transfer. The error gives it in seconds, 300 ms as 0.3 s.
  Open({.stallTimeout = 300ms});
  ExpectFailure("/stall/100000/1000", "transfer stalled: no data for 0.3 s");
}

TEST_P(HttpFaultsTest, SlowBodyThatKeepsComingCompletes) {
  // 29 pauses of 80 ms come to 2.32 s, more than the timeout, yet each one is far below it. A
  // limit on the whole transfer would fail here; a limit on silence does not.
  Open({.stallTimeout = 2s});
  auto handle = FetchCached("/slow/30/1000/80", 1);  // thirty short pauses, longer than 2 s in all
  EXPECT_EQ(handle->Error(), "");
  EXPECT_EQ(handle->Bytes(), PatternBytes(30'000));
  EXPECT_EQ(Cache().Read({server_.Url("/slow/30/1000/80"), 1})->payload, PatternBytes(30'000));
}

TEST_P(HttpFaultsTest, ProgressRisesFromZeroToOne) {
  // Ten chunks with nine pauses of 30 ms take at least 270 ms, which leaves the 1 ms polling below
  // ample time to see a value between 0 and 1.
  auto handle = backend_->Download(server_.Url("/slow/10/10000/30"));
  float last = 0.0f;
  bool sawPart = false;
  // Nothing has been pumped yet, so progress must still be 0 with both drivers, even if a worker
  // thread is already receiving.
  EXPECT_EQ(handle->Progress(), 0.0f);
  while (!handle->IsDone()) {
    backend_->Pump();
    const float progress = handle->Progress();
    // Equal values are fine, as many polls fall between two chunks; only a step back is an error.
    EXPECT_GE(progress, last);
    EXPECT_LE(progress, 1.0f);
    sawPart = sawPart || (progress > 0.0f && progress < 1.0f);
    last = progress;
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(handle->Error(), "");
  EXPECT_TRUE(sawPart);
  EXPECT_EQ(handle->Progress(), 1.0f);
}

TEST_P(HttpFaultsTest, WrongCrcNamesBothValuesAndStoresNothing) {
  struct Case {
    std::string path;
    std::size_t size;
  };
  // Small and large bodies of announced length are written to the cache
  // while they arrive; a chunked one has no length to plan for.
  for (const Case& c : {Case{"/bytes/5000", 5000}, Case{"/bytes/3000000", 3'000'000},
                        Case{"/chunked/3000000", 3'000'000}}) {
    SCOPED_TRACE(c.path);
    // Worked out from the expected bytes, so the error text is checked for the true checksum as
    // well as the demanded one, both as eight lower-case hex digits.
    const std::uint32_t actual = Crc32Of(PatternBytes(c.size));
    auto handle = FetchCached(c.path, 1, 0x0badf00d);
    EXPECT_EQ(handle->Error(),
              fmt::format("CRC-32 mismatch: expected 0x0badf00d, got 0x{:08x}", actual));
    EXPECT_TRUE(handle->Bytes().empty());
    EXPECT_TRUE(FilesUnder(CacheFolder()).empty());
  }
}

TEST_P(HttpFaultsTest, BodiesOfUnknownLengthAreStored) {
  for (std::size_t size : {5000u, 3'000'000u}) {
    SCOPED_TRACE(size);
    const std::string url = server_.Url(fmt::format("/chunked/{}", size));
    const std::uint32_t crc = Crc32Of(PatternBytes(size));
    auto handle = backend_->DownloadCached(url, 1, crc);
    PumpUntilDone(*backend_, *handle);
    EXPECT_EQ(handle->Error(), "");
    // Compared inside EXPECT_TRUE so that a failure does not print millions of bytes.
    EXPECT_TRUE(handle->Bytes() == PatternBytes(size));
    // The crc given to the download is part of the key, so the lookup has to repeat it.
    const auto entry = Cache().Read({url, 1, crc});
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->payload == PatternBytes(size));
  }
}

TEST_P(HttpFaultsTest, RedirectsAreFollowedOnlyToHttpAndHttps) {
  // An absolute http url on the same server, so this part shows that an allowed redirect really
  // delivers the target's body.
  const std::string target = server_.Url("/bytes/1000");
  auto followed = Fetch("/redirect?to=" + target);
  EXPECT_EQ(followed->Error(), "");
  EXPECT_EQ(followed->Bytes(), PatternBytes(1000));

  // Neither location may be opened at all: the error must name the refused location, not a failure
  // to read or reach it.
  for (std::string location : {"file:///etc/hostname", "ftp://127.0.0.1/x"}) {
    SCOPED_TRACE(location);
    ExpectFailure("/redirect?to=" + location,
                  "redirect refused: only http and https may be followed (" + location + ")");
  }
}

TEST_P(HttpFaultsTest, EndlessRedirectsStopAtTheLimit) {
  Open({.maxRedirects = 3});
  auto handle = Fetch("/redirect-loop");
  // The wording comes from libcurl, so only the part with the limit is compared.
  EXPECT_NE(handle->Error().find("Maximum (3) redirects followed"), std::string::npos)
      << handle->Error();
  // The first request plus the three redirects followed make four.
  EXPECT_EQ(server_.Requests("/redirect-loop"), 4);
}

TEST_P(HttpFaultsTest, RefusedConnectionIsAnError) {
  // A port on which nothing is expected to listen, so the connection is refused rather than timed
  // out.
  const int port = FreeLoopbackPort();
  auto handle = backend_->Download(fmt::format("http://127.0.0.1:{}/x", port));
  PumpUntilDone(*backend_, *handle);
  // Leaves out the first letter so that both "Connect" and "connect" match.
  EXPECT_NE(handle->Error().find("onnect"), std::string::npos) << handle->Error();
  EXPECT_TRUE(handle->Bytes().empty());
}

TEST_P(HttpFaultsTest, HitsAreServedWithoutTheNetwork) {
  // The second argument picks a different pattern of the same length, which lets tests tell one
  // body from another.
  server_.SetFile("ui", PatternBytes(3000, 1));
  FetchCached("/file/ui", 4);
  auto hit = FetchCached("/file/ui", 4);
  EXPECT_EQ(hit->Bytes(), PatternBytes(3000, 1));
  // Still one request after two fetches: the second was answered from the cache without asking the
  // server.
  EXPECT_EQ(server_.Requests("/file/ui"), 1);
}

TEST_P(HttpFaultsTest, CachedFileTruncatedOnDiskIsDownloadedAgain) {
  const std::string url = server_.Url("/file/ui");
  server_.SetFile("ui", PatternBytes(3000, 1));
  FetchCached("/file/ui", 4);
  // 2000 bytes cannot hold the 3000 byte payload, so the entry is certainly incomplete, while its
  // file still exists under the right name.
  fs::resize_file(Cache().EntryPath({url, 4}), 2000);

  auto again = FetchCached("/file/ui", 4);
  EXPECT_EQ(again->Error(), "");
  EXPECT_EQ(again->Bytes(), PatternBytes(3000, 1));
  // The damage causes one new request and no error for the caller; the check below shows that the
  // entry was replaced by a whole one.
  EXPECT_EQ(server_.Requests("/file/ui"), 2);
  EXPECT_EQ(Cache().Read({url, 4})->payload, PatternBytes(3000, 1));
}

TEST_P(HttpFaultsTest, HitFailingTheCrcIsDownloadedOnceMore) {
  server_.SetFile("ui", PatternBytes(3000, 1));
  FetchCached("/file/ui", 4);
  // From here the server and the cache disagree under the same url and version. Only the crc asked
  // for next tells the old bytes from the new.
  server_.SetFile("ui", PatternBytes(3000, 2));

  auto again = FetchCached("/file/ui", 4, Crc32Of(PatternBytes(3000, 2)));
  EXPECT_EQ(again->Error(), "");
  EXPECT_EQ(again->Bytes(), PatternBytes(3000, 2));
  // One request for the first fetch and one for the replacement: bytes that fail the crc are
  // fetched again once, not handed out.
  EXPECT_EQ(server_.Requests("/file/ui"), 2);
}

TEST_P(HttpFaultsTest, DisposeStopsARunningTransferAndRemovesItsTemporaryFile) {
  auto handle = backend_->DownloadCached(server_.Url("/stall/100000/1000"), 1, {});
  // Waits for the first bytes, so that Dispose() meets a transfer in progress. The route then
  // stalls at 1000 of 100000 bytes, so it cannot complete in the meantime.
  while (handle->Progress() == 0.0f) {
    backend_->Pump();
    std::this_thread::sleep_for(1ms);
  }
  handle->Dispose();
  EXPECT_EQ(handle->Error(), "download disposed");
  // The folder is checked only after the backend is gone, when no transfer of its own can still be
  // writing there.
  backend_.reset();
  EXPECT_TRUE(FilesUnder(CacheFolder()).empty());
}

TEST_P(HttpFaultsTest, ParallelDownloadsEachGetTheirOwnBytes) {
  std::vector<std::unique_ptr<IDownloadHandle>> handles;
  std::vector<IDownloadHandle*> all;
  for (std::size_t i = 0; i < 24; ++i) {
    // Sizes run from 1000 to 461253 bytes and no two are equal, so a body delivered to the wrong
    // handle shows up. Odd ones bypass the cache, even ones go through it.
    const std::string path = fmt::format("/bytes/{}", 1000 + i * 20011);
    handles.push_back(i % 2 ? backend_->Download(server_.Url(path))
                            : backend_->DownloadCached(server_.Url(path), 1, {}));
    // The pump helper takes plain pointers; ownership stays with handles, which must outlive the
    // call.
    all.push_back(handles.back().get());
  }
  PumpUntilDone(*backend_, all);
  for (std::size_t i = 0; i < handles.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(handles[i]->Error(), "");
    EXPECT_EQ(handles[i]->Bytes(), PatternBytes(1000 + i * 20011));
  }
}

// ---- Resume of broken-off cached transfers ----

constexpr std::size_t kResumeSize = 100'000;
// What a first attempt on a /resume path of kResumeSize bytes is expected to report: it breaks off
// after half.
const std::string kShortError = "body shorter than announced: 50000 of 100000 bytes";

// Adding the comparison counts 1 for each match. Complete entries have another extension and are
// left out.
std::size_t PartialFiles(const fs::path& folder) {
  std::size_t count = 0;
  for (const fs::path& file : FilesUnder(folder)) count += file.extension() == ".partial";
  return count;
}

TEST_P(HttpFaultsTest, BrokenOffTransferResumesWithARangeRequestOnTheValidator) {
  using State = Engine::CacheStatus::State;
  const std::uint32_t crc = Crc32Of(PatternBytes(kResumeSize));
  for (std::string mode : {"etag", "date"}) {
    SCOPED_TRACE(mode);
    const std::string path = fmt::format("/resume/{}/{}", mode, kResumeSize);
    const std::string url = server_.Url(path);
    const Engine::DownloadCache::Key key{url, 1, crc};
    EXPECT_EQ(FetchCached(path, 1, crc)->Error(), kShortError);
    // The failed attempt leaves its 50000 bytes under the same key that the next attempt uses.
    EXPECT_EQ(Cache().Query(key), (Engine::CacheStatus{State::kPartial, kResumeSize / 2}));

    // Version and crc must equal those of the first attempt, or the key differs and the kept half
    // is not found.
    auto handle = backend_->Begin(
        server_.Url(path), {.cacheVersion = 1, .crc = crc, .checkCrc = true, .size = kResumeSize});
    // The kept half counts as done from the first progress shown.
    while (!handle->IsDone()) {
      backend_->Pump();
      const float progress = handle->Progress();
      // Progress may read 0 before the transfer shows anything, but must never show a value
      // between 0 and the kept half.
      if (progress > 0.0f) {
        EXPECT_GE(progress, 0.5f);
      }
      std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(handle->Error(), "");
    EXPECT_EQ(handle->Bytes(), PatternBytes(kResumeSize));
    // Offsets count from 0, so with bytes 0 to 49999 kept the request starts at 50000 and is
    // open-ended.
    EXPECT_EQ(server_.LastRange(path), "bytes=50000-");
    EXPECT_EQ(server_.Requests(path), 2);
    EXPECT_EQ(Cache().Query(key), (Engine::CacheStatus{State::kComplete, kResumeSize}));
    EXPECT_EQ(PartialFiles(CacheFolder()), 0u);
  }
}

TEST_P(HttpFaultsTest, ResumeStartsOverWhenTheServerSendsTheWholeBody) {
  struct Case {
    std::string mode;
    std::uint8_t seed;  // of the bytes the second attempt gets
  };
  // "ignore": ranges are not served; "change": the ETag changed between attempts.
  for (const Case& c : {Case{"ignore", 1}, Case{"change", 2}}) {
    SCOPED_TRACE(c.mode);
    const std::string path = fmt::format("/resume/{}/{}", c.mode, kResumeSize);
    EXPECT_EQ(FetchCached(path, 1)->Error(), kShortError);
    auto again = FetchCached(path, 1);
    EXPECT_EQ(again->Error(), "");
    // Had the whole body been appended to the kept half, or halves of two patterns been joined,
    // this comparison would fail.
    EXPECT_EQ(again->Bytes(), PatternBytes(kResumeSize, c.seed));
    // A range was asked for all the same; it is the answer that makes the transfer start over.
    EXPECT_EQ(server_.LastRange(path), "bytes=50000-");
    EXPECT_EQ(Cache().Read({server_.Url(path), 1})->payload, PatternBytes(kResumeSize, c.seed));
    EXPECT_EQ(PartialFiles(CacheFolder()), 0u);
  }
}

TEST_P(HttpFaultsTest, APartialFileFailingItsOwnCheckIsNotResumed) {
  const std::string path = fmt::format("/resume/etag/{}", kResumeSize);
  EXPECT_EQ(FetchCached(path, 1)->Error(), kShortError);
  const fs::path partial = Cache().PartialPath({server_.Url(path), 1});
  auto bytes = Engine::test_support::ReadWholeFile(partial);
  bytes[50] ^= 0x01;  // inside the stored url
  Engine::test_support::WriteWholeFile(partial, bytes);
  // The same error again shows a start from zero: a request without a range is once more broken
  // off after half, where a resumed one would have completed.
  EXPECT_EQ(FetchCached(path, 1)->Error(), kShortError);
  EXPECT_EQ(server_.RangeRequests(), 0);
}

TEST_P(HttpFaultsTest, ResumedBodyIsCheckedWholeAgainstTheCrc) {
  const std::string path = fmt::format("/resume/etag/{}", kResumeSize);
  // The wrong crc is given from the start, so both attempts share one key. The first fails on its
  // length, before a checksum of the whole body could be made.
  EXPECT_EQ(FetchCached(path, 1, 0x0badf00du)->Error(), kShortError);
  auto again = FetchCached(path, 1, 0x0badf00du);
  // The value reported is that of all 100000 bytes, kept and new together, not of the second half
  // alone.
  EXPECT_EQ(again->Error(), fmt::format("CRC-32 mismatch: expected 0x0badf00d, got 0x{:08x}",
                                        Crc32Of(PatternBytes(kResumeSize))));
  EXPECT_EQ(server_.LastRange(path), "bytes=50000-");
  // Neither an entry nor a partial file may remain, or the next attempt would resume from bytes
  // already known to be wrong.
  EXPECT_TRUE(FilesUnder(CacheFolder()).empty());
}

TEST_P(HttpFaultsTest, KeptBytesSurviveANewBackendAndGoWithTheUrlsOldVersions) {
  const std::string path = fmt::format("/resume/etag/{}", kResumeSize);
  EXPECT_EQ(FetchCached(path, 1)->Error(), kShortError);
  Open({});  // as a later run of the program
  EXPECT_EQ(Cache().Query({server_.Url(path), 1}).bytes, kResumeSize / 2);
  // Another version of the url arrives: the kept bytes of version 1 go.
  server_.SetFile("v2", PatternBytes(10));
  // Version 2 does not pick up the half kept for version 1: it starts from zero and is broken off
  // itself. The next fetch completes it.
  EXPECT_EQ(FetchCached(path, 2)->Error(), kShortError);
  EXPECT_EQ(FetchCached(path, 2)->Error(), "");
  // Equality with a default status means that nothing at all is kept for version 1, not even a
  // partial file.
  EXPECT_EQ(Cache().Query({server_.Url(path), 1}), Engine::CacheStatus{});
  EXPECT_EQ(PartialFiles(CacheFolder()), 0u);
}

TEST_P(HttpFaultsTest, LargeBrokenOffBodyKeepsExactlyTheBytesReceivedAndResumes) {
  constexpr std::size_t kSize = 3'000'000;
  const std::vector<std::uint8_t> whole = PatternBytes(kSize);
  const std::string path = fmt::format("/resume/etag/{}", kSize);
  const std::string url = server_.Url(path);
  const std::uint32_t crc = Crc32Of(whole);
  EXPECT_EQ(FetchCached(path, 1, crc)->Error(),
            "body shorter than announced: 1500000 of 3000000 bytes");
  {
    // Opens the kept half directly to compare its bytes. The block ends the writer's life before
    // the fetch below needs the same partial file.
    auto partial = Cache().Resume({url, 1, crc});
    ASSERT_TRUE(partial);
    EXPECT_TRUE(partial->payload == std::vector(whole.begin(), whole.begin() + kSize / 2));
    // Leaves the partial file in place for the fetch that follows.
    partial->writer.Keep();
  }
  auto again = FetchCached(path, 1, crc);
  EXPECT_EQ(again->Error(), "");
  EXPECT_TRUE(again->Bytes() == whole);
  EXPECT_EQ(server_.LastRange(path), "bytes=1500000-");
  const auto entry = Cache().Read({url, 1, crc});
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->payload == whole);
  EXPECT_EQ(PartialFiles(CacheFolder()), 0u);
}

// Large bodies arrive side by side; half of them are disposed while their
// bytes are being written to the cache. Those send half their body and then
// stall, so they are still running when disposed however slow the machine.
TEST_P(HttpFaultsTest, TransfersDisposedWhileWritingLeaveNothingAndTheOthersAreStored) {
  constexpr int kTransfers = 8;
  // Equals the 40 chunks of 50000 bytes that the slow route sends, 2000000 in all, so one checksum
  // serves every transfer.
  const std::vector<std::uint8_t> whole = PatternBytes(40 * 50'000);
  std::vector<std::string> urls;
  std::vector<std::unique_ptr<IDownloadHandle>> handles;
  for (int i = 0; i < kTransfers; ++i) {
    const bool disposed = i % 2 == 1;
    // The routes ignore the query, but it makes each url different, so each transfer gets a cache
    // entry of its own.
    urls.push_back(
        server_.Url(disposed ? fmt::format("/stall/{}/{}?n={}", whole.size(), whole.size() / 2, i)
                             : fmt::format("/slow/40/50000/5?n={}", i)));
    handles.push_back(backend_->DownloadCached(urls.back(), 1, Crc32Of(whole)));
  }
  std::vector<IDownloadHandle*> kept;
  for (int i = 0; i < kTransfers; i += 2) kept.push_back(handles[i].get());
  for (int i = 1; i < kTransfers; i += 2) {
    // A stalling transfer stops at half, so it passes 0.25 but never completes. The IsDone() test
    // ends the loop if it fails early, and the check below then reports it.
    while (handles[i]->Progress() < 0.25f && !handles[i]->IsDone()) {
      backend_->Pump();
      std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(handles[i]->IsDone());
    handles[i]->Dispose();
  }
  PumpUntilDone(*backend_, kept);
  std::vector<fs::path> entries;
  for (int i = 0; i < kTransfers; i += 2) {
    SCOPED_TRACE(i);
    EXPECT_EQ(handles[i]->Error(), "");
    EXPECT_TRUE(handles[i]->Bytes() == whole);
    // Entry paths are collected now because Cache() is gone once the backend is reset.
    entries.push_back(Cache().EntryPath({urls[i], 1, Crc32Of(whole)}));
  }
  backend_.reset();
  auto files = FilesUnder(CacheFolder());
  // Both lists are sorted so that the comparison does not depend on the order in which files are
  // listed.
  std::sort(files.begin(), files.end());
  std::sort(entries.begin(), entries.end());
  // Equality covers both directions: no kept entry is missing, and no disposed transfer has left a
  // file behind.
  EXPECT_EQ(files, entries);
}

TEST_P(HttpFaultsTest, LengthOtherThanExpectedFailsAndEndlessBodiesAreCutOff) {
  // Passes an expected size without a crc, so the length alone decides between success and
  // failure.
  auto sized = [&](const std::string& path, std::uint64_t size) {
    auto handle = backend_->Begin(server_.Url(path), {.cacheVersion = 1, .size = size});
    PumpUntilDone(*backend_, *handle);
    return handle;
  };
  EXPECT_EQ(sized("/bytes/5005", 5000)->Error(), "body of 5005 bytes where 5000 are expected");
  EXPECT_EQ(sized("/bytes/4000", 5000)->Error(), "body of 4000 bytes where 5000 are expected");
  EXPECT_EQ(sized("/bytes/5000", 5000)->Error(), "");
  // A chunked body announces nothing: it is cut off once it passes the size.
  EXPECT_EQ(sized("/endless", 300'000)->Error(),
            "body longer than the expected 300000 bytes: cut off");
  // Reopens on the same folder, so the entry stored for /bytes/5000 is still there for the last
  // check.
  Open({.maxBodySize = 1'000'000});
  EXPECT_EQ(Fetch("/endless")->Error(), "body longer than the limit of 1000000 bytes: cut off");
  EXPECT_EQ(FetchCached("/endless", 1)->Error(),
            "body longer than the limit of 1000000 bytes: cut off");
  // Only the body of the right length was stored.
  EXPECT_EQ(FilesUnder(CacheFolder()),
            std::vector<fs::path>{Cache().EntryPath({server_.Url("/bytes/5000"), 1})});
}

// The server's folder route, as the program's tests use it.
TEST(FaultServerSiteTest, ServesAFolderWithFailingAndStallingPaths) {
  TempFolder folder("fault_server_site_test");
  fs::create_directories(folder.path() / "site" / "a");
  Engine::test_support::WriteWholeFile(folder.path() / "site" / "a" / "ok.bin", PatternBytes(300));
  Engine::test_support::WriteWholeFile(folder.path() / "site" / "bad.bin", PatternBytes(10));
  Engine::test_support::WriteWholeFile(folder.path() / "site" / "slow.bin", PatternBytes(10));
  FaultServer server({.folder = folder.path() / "site"});
  // Paths given to Fail() and Stall() are relative to the served folder, without the /site/ prefix
  // used in urls.
  server.Fail("bad.bin", 503);
  server.Stall("slow.bin");
  CurlDownloadBackend backend({.cacheFolder = folder.path() / "cache", .stallTimeout = 300ms});
  auto fetch = [&](const std::string& path) {
    auto handle = backend.Download(server.Url(path));
    PumpUntilDone(backend, *handle);
    return handle;
  };
  EXPECT_EQ(fetch("/site/a/ok.bin")->Bytes(), PatternBytes(300));
  EXPECT_EQ(fetch("/site/bad.bin")->Error(), "HTTP status 503");
  EXPECT_EQ(fetch("/site/slow.bin")->Error(), "transfer stalled: no data for 0.3 s");
  // Each fetch finishes before the next begins, so the order is fixed. One line per path also
  // shows that failures are not retried.
  EXPECT_EQ(server.RequestLog(),
            (std::vector<std::string>{"/site/a/ok.bin", "/site/bad.bin", "/site/slow.bin"}));
}

// A request the server never answers holds back no other transfer to the
// same host (libcurl must not wait to learn whether that connection could
// be shared).
void ExpectAStalledRequestHoldsNothingBack(std::optional<TlsFiles> tls, const fs::path& caFile,
                                           const std::string& host) {
  TempFolder folder("fault_server_stall_test");
  Engine::test_support::WriteWholeFile(folder.path() / "ok.bin", PatternBytes(300));
  Engine::test_support::WriteWholeFile(folder.path() / "stuck.bin", PatternBytes(10));
  FaultServer server({.tls = std::move(tls), .folder = folder.path()});
  server.Stall("stuck.bin");
  CurlDownloadBackend backend({.cacheFolder = folder.path() / "cache", .caFile = caFile});
  auto stuck = backend.DownloadCached(server.Url("/site/stuck.bin", host), 1, std::nullopt);
  // Gives the first request about 50 ms to connect and reach the server, so that the second one
  // really starts while the first is stuck.
  for (int frame = 0; frame < 50; ++frame) {
    backend.Pump();
    std::this_thread::sleep_for(1ms);
  }
  auto ok = backend.DownloadCached(server.Url("/site/ok.bin", host), 1, std::nullopt);
  PumpUntilDone(backend, *ok);
  EXPECT_EQ(ok->Error(), "");
  EXPECT_EQ(ok->Bytes(), PatternBytes(300));
  // Proves that the second transfer overtook the first instead of waiting for it to end.
  EXPECT_FALSE(stuck->IsDone());
}

TEST(HttpStalledRequestTest, HoldsNoOtherTransferBack) {
  ExpectAStalledRequestHoldsNothingBack(std::nullopt, {}, "127.0.0.1");
}

// The stall clock starts when the transfer starts, not when the handle is
// made: with the frame-pumped driver nothing starts before the first frame.
TEST(HttpStallClockTest, StartsWhenTheTransferReallyStarts) {
  FaultServer server;
  TempFolder folder("http_faults_test");
  CurlDownloadBackend backend(
      {.cacheFolder = folder.path(), .stallTimeout = 1s, .driver = Driver::kFramePump});
  auto handle = backend.Download(server.Url("/slow/4/1000/20"));
  // Longer than the 1 s timeout, with no Pump() meanwhile. A clock started by Download() would
  // have run out before the first frame; the route's own pauses of 20 ms stay far below it.
  std::this_thread::sleep_for(1500ms);
  PumpUntilDone(backend, *handle);
  EXPECT_EQ(handle->Error(), "");
  EXPECT_EQ(handle->Bytes(), PatternBytes(4000));
}

// HTTPS against a server with a self-signed certificate for "localhost".
class HttpsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string whyNot;
    tls_ = MakeSelfSignedCertificate(folder_.path(), "DNS:localhost", whyNot);
    // A skip in SetUp keeps the test body from running, so the tests may use tls_ and server_
    // without checking them.
    if (!tls_) GTEST_SKIP() << "no TLS test certificate: " << whyNot;
    server_ = std::make_unique<FaultServer>(tls_);
  }

  // The backend ends with this call while the handle is returned, so a finished handle must keep
  // its error and bytes by itself.
  std::unique_ptr<IDownloadHandle> Fetch(const fs::path& caFile, const std::string& host) {
    CurlDownloadBackend backend({.cacheFolder = folder_.path() / "cache", .caFile = caFile});
    auto handle = backend.Download(server_->Url("/bytes/1000", host));
    PumpUntilDone(backend, *handle);
    return handle;
  }

  TempFolder folder_{"https_test"};
  std::optional<TlsFiles> tls_;
  std::unique_ptr<FaultServer> server_;
};

TEST_F(HttpsTest, TrustedCertificateForTheHostIsAccepted) {
  // A self-signed certificate is its own issuer, so the same file serves as the list of trusted
  // authorities.
  auto handle = Fetch(tls_->certificate, "localhost");
  EXPECT_EQ(handle->Error(), "");
  EXPECT_EQ(handle->Bytes(), PatternBytes(1000));
}

TEST_F(HttpsTest, AStalledRequestHoldsNoOtherTransferBack) {
  ExpectAStalledRequestHoldsNothingBack(tls_, tls_->certificate, "localhost");
}

TEST_F(HttpsTest, UntrustedCertificateIsRefused) {
  // Host and server are as in the accepted case; only the CA file is missing, so the refusal must
  // come from trust alone.
  auto handle = Fetch({}, "localhost");
  EXPECT_NE(handle->Error().find("certificate"), std::string::npos) << handle->Error();
  EXPECT_TRUE(handle->Bytes().empty());
}

TEST_F(HttpsTest, CertificateForAnotherHostIsRefused) {
  // The address reaches the same server and the certificate is trusted, but it names only
  // localhost. The refusal therefore comes from the host check, and the error must name the host
  // asked for.
  auto handle = Fetch(tls_->certificate, "127.0.0.1");
  EXPECT_NE(handle->Error().find("127.0.0.1"), std::string::npos) << handle->Error();
  EXPECT_TRUE(handle->Bytes().empty());
}

}  // namespace
}  // namespace DownloadTesting
