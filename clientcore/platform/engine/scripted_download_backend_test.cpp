/*
 * Runs scripted transfers through the Downloads functions and an engine with the scripted backend
 * installed, and checks what the handle shows after a frame. Tests mostly hold two views of one
 * transfer: the IDownloadHandle that calling code would own, and the ScriptedTransfer through
 * which the test queues changes. The order is to start the download, queue a change, call Tick()
 * and then check, because a queued change reaches the handle only in the next frame's Pump(). The
 * fixture builds a new backend and engine for each test, so plans, serials and pump counts start
 * afresh.
 */
#include "clientcore/platform/engine/scripted_download_backend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "clientcore/platform/engine/asset_bundle.h"
#include "clientcore/platform/engine/asset_bundle_writer.h"
#include "clientcore/platform/engine/downloads.h"
#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/testing/log_recorder.h"

namespace Engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kUrl = "http://cdn.test/Android/ui.assetBundle";

// One byte per character; the view ends before the literal's terminating NUL, so "ok" gives two
// bytes.
std::vector<std::uint8_t> TextBytes(std::string_view text) { return {text.begin(), text.end()}; }

class ScriptedDownloadBackendTest : public ::testing::Test {
 protected:
  // Must stay declared before `engine`: members are initialised in declaration order, and the
  // engine's initialiser reads this pointer.
  std::shared_ptr<ScriptedDownloadBackend> backend = std::make_shared<ScriptedDownloadBackend>();
  ScopedEngine engine{[this] {
    EngineOptions options;
    options.downloadBackend = backend;
    return options;
  }()};
};

TEST_F(ScriptedDownloadBackendTest, ChangesShowAtTheStartOfTheNextFrame) {
  std::unique_ptr<IDownloadHandle> handle = Downloads::Download(kUrl);
  ScriptedTransfer transfer = backend->Latest(kUrl);
  EXPECT_FALSE(handle->IsDone());
  EXPECT_EQ(handle->Progress(), 0);

  transfer.SetProgress(0.25f);
  EXPECT_EQ(handle->Progress(), 0);  // not before the frame
  engine->Tick();
  EXPECT_EQ(handle->Progress(), 0.25f);

  transfer.Finish(TextBytes("payload"));
  EXPECT_FALSE(handle->IsDone());
  engine->Tick();
  EXPECT_TRUE(handle->IsDone());
  EXPECT_EQ(handle->Error(), "");
  // Finishing moves the progress to 1 by itself; the last value set was 0.25.
  EXPECT_EQ(handle->Progress(), 1);
  EXPECT_EQ(handle->Bytes(), TextBytes("payload"));
}

TEST_F(ScriptedDownloadBackendTest, FailureIsStableAndLaterChangesAreDropped) {
  std::unique_ptr<IDownloadHandle> handle = Downloads::Download(kUrl);
  ScriptedTransfer transfer = backend->Latest(kUrl);
  // All three changes wait for the same Pump() and are applied in call order: progress becomes
  // 0.5, the failure ends the transfer, and the finish then meets a transfer that is already done
  // and is dropped. That is why the progress stays at 0.5 instead of reaching 1.
  transfer.SetProgress(0.5f);
  transfer.Fail("HTTP 404");
  transfer.Finish(TextBytes("ignored"));
  engine->Tick();
  EXPECT_TRUE(handle->IsDone());
  EXPECT_EQ(handle->Error(), "HTTP 404");
  EXPECT_EQ(handle->Progress(), 0.5f);
  EXPECT_THAT(handle->Bytes(), IsEmpty());
  EXPECT_EQ(handle->GetAssetBundle(), nullptr);
  // This change is late in another way: it is queued a frame after the end, not behind the failure
  // in the same queue.
  transfer.Finish(TextBytes("too late"));
  engine->Tick();
  EXPECT_EQ(handle->Error(), "HTTP 404");
}

TEST_F(ScriptedDownloadBackendTest, BundleIsLoadedOnTheFirstRequestThenReused) {
  AssetBundleWriter writer;
  EXPECT_TRUE(writer.AddText("main", "hello"));
  std::unique_ptr<IDownloadHandle> handle = Downloads::Download(kUrl);
  EXPECT_EQ(handle->GetAssetBundle(), nullptr);  // not done yet
  backend->Latest(kUrl).Finish(writer.Finish());
  engine->Tick();
  std::shared_ptr<AssetBundle> bundle = handle->GetAssetBundle();
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->LoadText("main"), "hello");
  // Compares pointers, so it proves that the same bundle object comes back, not just one with
  // equal content.
  EXPECT_EQ(handle->GetAssetBundle(), bundle);
}

TEST_F(ScriptedDownloadBackendTest, BytesThatAreNoBundleGiveNoBundle) {
  // Has to exist before the first GetAssetBundle(), which is the call that logs the load error.
  Platform::Testing::LogRecorder log;
  std::unique_ptr<IDownloadHandle> handle = Downloads::Download(kUrl);
  backend->Latest(kUrl).Finish(TextBytes("<html>not a bundle</html>"));
  engine->Tick();
  EXPECT_EQ(handle->GetAssetBundle(), nullptr);
  // The second request must not try the bytes again. The failed load is remembered like a
  // successful one, so the log holds one error, not two.
  EXPECT_EQ(handle->GetAssetBundle(), nullptr);
  EXPECT_EQ(log.Messages(Platform::LogLevel::Error).size(), 1u);  // loaded once
}

TEST_F(ScriptedDownloadBackendTest, DisposeStopsTheTransferAtOnce) {
  std::unique_ptr<IDownloadHandle> handle = Downloads::Download(kUrl);
  ScriptedTransfer transfer = backend->Latest(kUrl);
  transfer.Finish(TextBytes("x"));
  handle->Dispose();
  EXPECT_TRUE(transfer.IsDisposed());
  EXPECT_FALSE(transfer.IsRunning());
  engine->Tick();
  // Disposed does not count as done, so code that waits for IsDone() alone would go on waiting
  // after a Dispose().
  EXPECT_FALSE(handle->IsDone());  // the queued finish was dropped
  EXPECT_THAT(handle->Bytes(), IsEmpty());
  EXPECT_THAT(backend->RunningUrls(), IsEmpty());
}

TEST_F(ScriptedDownloadBackendTest, DestroyingTheHandleDisposesIt) {
  // The handle dies here, but the backend keeps its own shared reference to the transfer's state,
  // so Latest() still finds it.
  Downloads::Download(kUrl).reset();
  EXPECT_TRUE(backend->Latest(kUrl).IsDisposed());
}

TEST_F(ScriptedDownloadBackendTest, RecordsEveryRequestInOrder) {
  // The handles are kept in variables on purpose: a discarded one would dispose its transfer at
  // once, and RunningUrls() below would not list it.
  auto plain = Downloads::Download("a");
  auto cached = Downloads::DownloadCached("b", 7, 0xCAFEu);
  auto unchecked = Downloads::DownloadCached("a", 2, std::nullopt);
  std::vector<ScriptedTransfer> transfers = backend->Transfers();
  ASSERT_EQ(transfers.size(), 3u);
  EXPECT_FALSE(transfers[0].IsCached());
  EXPECT_TRUE(transfers[1].IsCached());
  EXPECT_EQ(transfers[1].Version(), 7u);
  EXPECT_EQ(transfers[1].Crc(), 0xCAFEu);
  EXPECT_EQ(transfers[2].Crc(), std::nullopt);
  // Serials count over all URLs: "a" got 0, "b" got 1 and the second "a" got 2, although it is
  // only the second transfer of its own URL.
  EXPECT_EQ(backend->Latest("a").Serial(), 2u);
  EXPECT_EQ(backend->TransferCount("a"), 2u);
  EXPECT_THAT(backend->RunningUrls(), ElementsAre("a", "b", "a"));
  EXPECT_THROW(backend->Latest("never"), std::out_of_range);
}

TEST_F(ScriptedDownloadBackendTest, RecordsTheOptionsOfEveryRequest) {
  auto sized = Downloads::Download("a", {.size = 2048});
  // Giving a cache version is what makes this request a cached one. Its CRC is recorded without a
  // check being asked for, whereas DownloadCached() with a CRC, as in the next request, does ask
  // for the check.
  auto keyed = Downloads::Download("b", {.cacheVersion = 3, .crc = 0xBEEFu, .size = 10});
  auto checked = Downloads::DownloadCached("c", 4, 0xCAFEu);
  struct Expect {
    bool cached;
    std::uint32_t version;
    std::optional<std::uint32_t> crc;
    bool checksCrc;
    std::optional<std::uint64_t> size;
  };
  // One row per request, in creation order, since the loop pairs rows with Transfers() by index.
  const std::vector<Expect> expected = {
      {false, 0, std::nullopt, false, 2048},
      {true, 3, 0xBEEFu, false, 10},
      {true, 4, 0xCAFEu, true, std::nullopt},
  };
  std::vector<ScriptedTransfer> transfers = backend->Transfers();
  ASSERT_EQ(transfers.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(transfers[i].Url());
    EXPECT_EQ(transfers[i].IsCached(), expected[i].cached);
    EXPECT_EQ(transfers[i].Version(), expected[i].version);
    EXPECT_EQ(transfers[i].Crc(), expected[i].crc);
    EXPECT_EQ(transfers[i].ChecksCrc(), expected[i].checksCrc);
    EXPECT_EQ(transfers[i].ExpectedSize(), expected[i].size);
  }
}

TEST_F(ScriptedDownloadBackendTest, CacheQueriesAnswerWhatTheTestSetPerKey) {
  const CacheStatus partial{CacheStatus::State::kPartial, 512};
  backend->SetCacheStatus(kUrl, 2, 0xCAFEu, partial);
  EXPECT_EQ(Downloads::QueryCache(kUrl, 2, 0xCAFEu), partial);
  // Each of these queries differs from the stored key in one part: the CRC, then the version, then
  // the URL. A missing CRC is a key of its own, not a wildcard.
  EXPECT_EQ(Downloads::QueryCache(kUrl, 2, std::nullopt), CacheStatus{});
  EXPECT_EQ(Downloads::QueryCache(kUrl, 3, 0xCAFEu), CacheStatus{});
  EXPECT_EQ(Downloads::QueryCache("other", 2, 0xCAFEu), CacheStatus{});
}

TEST_F(ScriptedDownloadBackendTest, PlansRunInTurnAndTheLastOneRepeats) {
  backend->SetPlans(kUrl,
                    {ScriptedPlan::Fail(1, "timeout"), ScriptedPlan::Succeed(2, TextBytes("ok"))});
  struct Case {
    const char* label;
    int framesToEnd;
    const char* error;
  };
  // A transfer takes its plan when it is made, so each round's new download moves one step on: the
  // failure, the success, then the success again because the list is used up.
  for (const Case& c : {Case{"first: fails", 1, "timeout"}, Case{"second: succeeds", 2, ""},
                        Case{"third: repeats the last", 2, ""}}) {
    SCOPED_TRACE(c.label);
    std::unique_ptr<IDownloadHandle> handle = Downloads::Download(kUrl);
    // Checks the frames before the last one. A plan of 2 frames shows 1/2 = 0.5 after the first
    // Tick() and ends at the second; with 1 frame the loop body does not run.
    for (int frame = 1; frame < c.framesToEnd; ++frame) {
      engine->Tick();
      EXPECT_FALSE(handle->IsDone());
      EXPECT_FLOAT_EQ(handle->Progress(), static_cast<float>(frame) / c.framesToEnd);
    }
    engine->Tick();
    EXPECT_TRUE(handle->IsDone());
    EXPECT_EQ(handle->Error(), c.error);
  }
}

TEST_F(ScriptedDownloadBackendTest, DefaultPlanCoversUrlsWithoutPlans) {
  // Both transfers start together but end apart: "special" at the first Pump(), the default plan
  // at the third.
  backend->SetDefaultPlan(ScriptedPlan::Succeed(3, TextBytes("default")));
  backend->SetPlans("special", {ScriptedPlan::Fail(1, "refused")});
  auto normal = Downloads::Download("anything");
  auto special = Downloads::Download("special");
  engine->Tick();
  EXPECT_EQ(special->Error(), "refused");
  EXPECT_FALSE(normal->IsDone());
  engine->Tick();
  engine->Tick();
  EXPECT_EQ(normal->Bytes(), TextBytes("default"));
  // Counts frames, not transfers: three Tick() calls give 3 even though two transfers were
  // advanced in the first.
  EXPECT_EQ(backend->PumpCount(), 3u);
}

TEST_F(ScriptedDownloadBackendTest, FailWithAnEmptyTextStillFails) {
  auto handle = Downloads::Download(kUrl);
  // An empty error on a done handle means success, so the backend has to put some text in its
  // place. In a ScriptedPlan, by contrast, an empty error does choose success.
  backend->Latest(kUrl).Fail("");
  engine->Tick();
  EXPECT_TRUE(handle->IsDone());
  EXPECT_FALSE(handle->Error().empty());
}

}  // namespace
}  // namespace Engine
