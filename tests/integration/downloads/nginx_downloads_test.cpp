// The real download backend against a real nginx that the suite starts on a
// free loopback port. Skips, saying why, when nginx cannot start.
#include <algorithm>
#include <chrono>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "clientcore/platform/engine/curl_download_backend.h"
#include "clientcore/platform/engine/download_cache.h"
#include "clientcore/platform/engine/testing/download_files.h"
#include "tests/support/frame_pump.h"
#include "tests/support/nginx_server.h"
#include "tests/support/test_processes.h"

namespace DownloadTesting {
namespace {

namespace fs = std::filesystem;
using Engine::CurlDownloadBackend;
using Engine::IDownloadHandle;
using Engine::test_support::Crc32Of;
using Engine::test_support::PatternBytes;
using Engine::test_support::TempFolder;
using Engine::test_support::WriteWholeFile;

// Covers an empty file, a single byte, and a length of 5242883 that is no multiple of a round
// buffer size. The order matters: the parallel test maps a handle's index back to its size through
// this array.
constexpr std::size_t kSizes[] = {0, 1, 10 * 1024, 1024 * 1024, 5 * 1024 * 1024 + 3};

// One nginx and its served folder are shared by the whole suite, while each test gets a cache
// folder and backend of its own, so no test sees another's cache entries.
class NginxDownloadsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder("nginx_downloads_test");
    fs::create_directories(Root());
    for (std::size_t size : kSizes) WriteWholeFile(Root() / Name(size), PatternBytes(size));
    // The raw static pointer takes over ownership until TearDownTestSuite(). It stays null when
    // nginx did not start, with the reason left in whyNot_ for SetUp() to report.
    nginx_ = NginxServer::Start(Root(), folder_->path() / "nginx", whyNot_).release();
  }
  static void TearDownTestSuite() {
    // The server goes before the folder, since its work folder and the files it serves lie inside
    // folder_.
    delete nginx_;
    delete folder_;
  }

  void SetUp() override {
    // A skip in SetUp() keeps the test body from running, so the tests may use nginx_ and backend_
    // without a null check.
    if (nginx_ == nullptr) GTEST_SKIP() << whyNot_;
    cacheFolder_ = std::make_unique<TempFolder>("nginx_downloads_cache");
    backend_ = std::make_unique<CurlDownloadBackend>(
        CurlDownloadBackend::Settings{.cacheFolder = cacheFolder_->path()});
  }

  static fs::path Root() { return folder_->path() / "www"; }
  static std::string Name(std::size_t size) { return fmt::format("file-{}.bin", size); }
  static std::string UrlOf(std::size_t size) {
    return nginx_->Url(fmt::format("/file-{}.bin", size));
  }

  // Pumps the handle to its end and passes ownership back, so a call can be chained: in
  // Finish(...)->Bytes() the handle lives until the full expression ends.
  std::unique_ptr<IDownloadHandle> Finish(std::unique_ptr<IDownloadHandle> handle) {
    PumpUntilDone(*backend_, *handle);
    return handle;
  }

  static inline TempFolder* folder_ = nullptr;
  static inline NginxServer* nginx_ = nullptr;
  static inline std::string whyNot_;
  std::unique_ptr<TempFolder> cacheFolder_;
  // Declared after cacheFolder_ and so destroyed first, while the folder it was given still
  // exists.
  std::unique_ptr<CurlDownloadBackend> backend_;
};

TEST_F(NginxDownloadsTest, PlainAndCheckedCachedDownloadsYieldTheFiles) {
  for (std::size_t size : kSizes) {
    SCOPED_TRACE(size);
    const std::string url = UrlOf(size);
    auto plain = Finish(backend_->Download(url));
    EXPECT_EQ(plain->Error(), "");
    EXPECT_EQ(plain->Bytes(), PatternBytes(size));
    auto cached = Finish(backend_->DownloadCached(url, 1, Crc32Of(PatternBytes(size))));
    EXPECT_EQ(cached->Error(), "");
    EXPECT_EQ(cached->Bytes(), PatternBytes(size));
    // Looks in the cache itself under the same URL, version and checksum, so the check does not
    // rest on what the handle reported.
    EXPECT_EQ(backend_->Cache()->Read({url, 1, Crc32Of(PatternBytes(size))})->payload,
              PatternBytes(size));
  }
}

TEST_F(NginxDownloadsTest, MissingFileIsHttpStatus404) {
  auto handle = Finish(backend_->DownloadCached(nginx_->Url("/missing.bin"), 1, {}));
  EXPECT_EQ(handle->Error(), "HTTP status 404");
  EXPECT_TRUE(handle->Bytes().empty());
  // An error answer must not become a cache entry, or a later request could be served from it.
  EXPECT_FALSE(backend_->Cache()->Read({nginx_->Url("/missing.bin"), 1}).has_value());
}

TEST_F(NginxDownloadsTest, HitIsServedAfterTheFileLeftTheServer) {
  WriteWholeFile(Root() / "leaving.bin", PatternBytes(4000, 5));
  const std::string url = nginx_->Url("/leaving.bin");
  Finish(backend_->DownloadCached(url, 2, {}));
  // With the file gone, version 2 can only come from the cache, while version 3 is another key and
  // has to ask the server, which answers 404.
  fs::remove(Root() / "leaving.bin");
  EXPECT_EQ(Finish(backend_->DownloadCached(url, 2, {}))->Bytes(), PatternBytes(4000, 5));
  EXPECT_EQ(Finish(backend_->DownloadCached(url, 3, {}))->Error(), "HTTP status 404");
}

TEST_F(NginxDownloadsTest, ManyParallelDownloadsAllComplete) {
  std::vector<std::unique_ptr<IDownloadHandle>> handles;
  std::vector<IDownloadHandle*> all;
  for (int round = 0; round < 8; ++round) {
    for (std::size_t size : kSizes) {
      // Even rounds use the round as the cache version, so the same URL is stored under versions
      // 0, 2, 4 and 6 at once; odd rounds download it plainly. That makes 40 transfers.
      const std::string url = UrlOf(size);
      handles.push_back(round % 2
                            ? backend_->Download(url)
                            : backend_->DownloadCached(url, round, Crc32Of(PatternBytes(size))));
      all.push_back(handles.back().get());
    }
  }
  PumpUntilDone(*backend_, all);
  for (std::size_t i = 0; i < handles.size(); ++i) {
    SCOPED_TRACE(handles[i]->Url());
    EXPECT_EQ(handles[i]->Error(), "");
    // Handles were added size by size within each round, so handle 7 is 7 % 5 = 2, the 10 KiB
    // file.
    EXPECT_EQ(handles[i]->Bytes(), PatternBytes(kSizes[i % std::size(kSizes)]));
  }
}

// Compares whole log lines, so callers pass protocol, status and path exactly, as in "HTTP/1.1 206
// /slow/file-5242883.bin".
bool Logged(const NginxServer& nginx, const std::string& line) {
  const std::vector<std::string> lines = nginx.AccessLog();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(NginxDownloadsTest, DisposedTransferResumesWithARangeNginxServes) {
  constexpr std::size_t kSize = 5 * 1024 * 1024 + 3;
  const std::string path = "/slow/" + Name(kSize);
  const std::uint32_t crc = Crc32Of(PatternBytes(kSize));
  auto first = backend_->DownloadCached(nginx_->Url(path), 1, crc);
  // Pumps by hand instead of through Finish(), because the transfer has to be left part-way, with
  // some bytes already received.
  while (first->Progress() < 0.1f && !first->IsDone()) {
    backend_->Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(first->IsDone()) << "the transfer ended before it could be broken off";
  first->Dispose();
  // The old backend is gone before the new one opens the same folder, so the new one can only know
  // what was left on disk.
  backend_.reset();  // as the program quitting mid-download
  backend_ = std::make_unique<CurlDownloadBackend>(
      CurlDownloadBackend::Settings{.cacheFolder = cacheFolder_->path()});
  const auto kept = backend_->QueryCache(nginx_->Url(path), 1, crc);
  EXPECT_EQ(kept.state, Engine::CacheStatus::State::kPartial);
  EXPECT_GT(kept.bytes, 0u);

  auto again = Finish(backend_->DownloadCached(nginx_->Url(path), 1, crc));
  EXPECT_EQ(again->Error(), "");
  EXPECT_EQ(again->Bytes(), PatternBytes(kSize));
  // Equal bytes alone would also result from a full second download; the logged 206 shows that the
  // server sent a partial answer.
  EXPECT_TRUE(Logged(*nginx_, "HTTP/1.1 206 " + path));
}

// HTTPS with HTTP/2 offered: parallel transfers multiplex on it.
TEST(NginxHttp2Test, TransfersUseHttp2WhereTheServerOffersIt) {
  TempFolder folder("nginx_http2_test");
  std::string whyNot;
  const auto tls = MakeSelfSignedCertificate(folder.path(), "DNS:localhost", whyNot);
  if (!tls) GTEST_SKIP() << "no TLS test certificate: " << whyNot;
  fs::create_directories(folder.path() / "www");
  for (int i = 0; i < 16; ++i) {
    // The index seeds the pattern, so bytes mixed up between parallel streams would show as a
    // wrong file.
    WriteWholeFile(folder.path() / "www" / fmt::format("{}.bin", i), PatternBytes(20'000, i));
  }
  // Declared after folder and before backend, so on leaving the test the backend goes first, then
  // nginx, then the files it serves.
  auto nginx = NginxServer::Start(folder.path() / "www", folder.path() / "nginx", whyNot,
                                  NginxServer::Tls{tls->certificate, tls->privateKey});
  if (!nginx) GTEST_SKIP() << whyNot;
  // The certificate is self-signed, so it serves as its own CA file.
  CurlDownloadBackend backend({.cacheFolder = folder.path() / "cache", .caFile = tls->certificate});
  std::vector<std::unique_ptr<IDownloadHandle>> handles;
  std::vector<IDownloadHandle*> all;
  for (int i = 0; i < 16; ++i) {
    handles.push_back(i % 2 ? backend.Download(nginx->Url(fmt::format("/{}.bin", i)))
                            : backend.DownloadCached(nginx->Url(fmt::format("/{}.bin", i)), 1,
                                                     Crc32Of(PatternBytes(20'000, i))));
    all.push_back(handles.back().get());
  }
  PumpUntilDone(backend, all);
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(handles[i]->Error(), "");
    EXPECT_EQ(handles[i]->Bytes(), PatternBytes(20'000, i));
    // Each of the 16 paths must be logged as HTTP/2.0, so a single transfer falling back to
    // HTTP/1.1 fails the test.
    EXPECT_TRUE(Logged(*nginx, fmt::format("HTTP/2.0 200 /{}.bin", i)));
  }
}

}  // namespace
}  // namespace DownloadTesting
