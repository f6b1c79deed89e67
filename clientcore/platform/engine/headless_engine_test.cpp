#include "clientcore/platform/engine/headless_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "clientcore/platform/engine/downloads.h"
#include "clientcore/platform/engine/internal/test_recorder.h"
#include "clientcore/platform/engine/scene.h"

namespace Engine {
namespace {

using test_support::Journal;
using test_support::Recorder;
using ::testing::ElementsAre;

// Counts pumps and records them in the journal, to show their place in a frame.
class PumpRecorder final : public IDownloadBackend {
 public:
  explicit PumpRecorder(Journal& journal) : journal_(journal) {}
  void Pump() override { journal_.push_back("pump"); }
  // Both download calls go to the missing backend, as this class is only there for its Pump().
  std::unique_ptr<IDownloadHandle> Download(const std::string& url) override {
    return missing_.Download(url);
  }
  std::unique_ptr<IDownloadHandle> DownloadCached(const std::string& url, std::uint32_t version,
                                                  std::optional<std::uint32_t> crc) override {
    return missing_.DownloadCached(url, version, crc);
  }

 private:
  Journal& journal_;
  MissingDownloadBackend missing_;
};

// Endless by design: each resume writes one entry and suspends again. The coroutine keeps the
// reference, so the journal must outlive it.
Routine Steps(Journal& journal) {
  for (;;) {
    journal.push_back("routine");
    co_await NextFrame();
  }
}

TEST(HeadlessEngineTest, FramePumpsDownloadsThenComponentsThenRoutines) {
  // Declared before the engine and so destroyed after it: the backend refers to it, and components
  // still run steps during teardown.
  Journal journal;
  ScopedEngine engine;
  engine->SetDownloadBackend(std::make_shared<PumpRecorder>(journal));
  auto recorder = SceneObject::Create("o").AddComponent<Recorder>(journal, "c");
  recorder->StartRoutine(Steps(journal));
  // Drops whatever attaching and starting wrote, so the expectation covers exactly one frame.
  journal.clear();
  engine->Tick();
  EXPECT_THAT(journal, ElementsAre("pump", "c:frame", "routine"));
  EXPECT_EQ(engine->FrameCount(), 1u);
}

TEST(HeadlessEngineTest, ScopedEnginesNestAndRestoreTheCurrentOne) {
  // May create the default engine, which is never destroyed, so its address can be compared at the
  // end.
  HeadlessEngine& before = HeadlessEngine::Current();
  {
    ScopedEngine outer;
    EXPECT_EQ(&HeadlessEngine::Current(), &outer.Get());
    {
      ScopedEngine inner;
      EXPECT_EQ(&HeadlessEngine::Current(), &inner.Get());
    }
    EXPECT_EQ(&HeadlessEngine::Current(), &outer.Get());
  }
  EXPECT_EQ(&HeadlessEngine::Current(), &before);
}

TEST(HeadlessEngineTest, EachScopedEngineStartsEmpty) {
  {
    ScopedEngine first;
    // Marked to survive scene loads, so its absence below shows that the engine's end removed it.
    SceneObject::Create("left over").KeepAcrossSceneLoads();
  }
  ScopedEngine second;
  EXPECT_TRUE(SceneObject::AllInstances().empty());
  EXPECT_FALSE(SceneObject::Find("left over"));
  EXPECT_EQ(second->FrameCount(), 0u);
}

TEST(HeadlessEngineTest, WithoutABackendDownloadsFailWithAClearError) {
  ScopedEngine engine;
  std::unique_ptr<IDownloadHandle> handles[] = {
      Downloads::Download("http://example.invalid/a"),
      Downloads::DownloadCached("http://example.invalid/b", 3, 42u)};
  for (const auto& handle : handles) {
    // Holds without a single Tick(): the failure is there as soon as the handle is returned.
    EXPECT_TRUE(handle->IsDone());
    EXPECT_EQ(handle->Error(), kNoDownloadBackendError);
    EXPECT_EQ(handle->GetAssetBundle(), nullptr);
    EXPECT_TRUE(handle->Bytes().empty());
  }
}

TEST(HeadlessEngineTest, EmptyBuildListStandsForOneMainScene) {
  EngineOptions options;
  // Needed because the options start out with "Main" already listed; only an empty list reaches
  // the fallback.
  options.buildScenes.clear();
  ScopedEngine engine(options);
  EXPECT_EQ(SceneManager::SceneCountInBuildSettings(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Main");
}

}  // namespace
}  // namespace Engine
