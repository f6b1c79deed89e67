// Frame pumping for tests: steps the engine (or a download backend) frame by
// frame until a condition holds. The frame bound only turns a hang into a test
// failure; nothing here asserts on time.
//
//   auto handle = Engine::Downloads::Download(url);
//   ASSERT_TRUE(Platform::Testing::PumpUntil(*engine, [&] { return handle->IsDone(); }));
//   Platform::Testing::PumpUntilDone(backend, {a.get(), b.get()});
//
// Thread-safety: the engine's main thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <thread>
#include <vector>

#include "clientcore/platform/engine/download_handle.h"
#include "clientcore/platform/engine/headless_engine.h"

namespace Platform::Testing {

// About five minutes of 1 ms frames.
inline constexpr int kMaxPumpFrames = 300'000;

// Ticks `engine` until `done()` holds, sleeping 1 ms between frames that did
// not finish; false (and a test failure) when the bound is reached first.
template <class Done>
::testing::AssertionResult PumpUntil(Engine::HeadlessEngine& engine, Done&& done,
                                     int maxFrames = kMaxPumpFrames) {
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (done()) return ::testing::AssertionSuccess();
    engine.Tick();
    if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (done()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not done after " << maxFrames << " frames";
}

inline bool AllDone(const std::vector<Engine::IDownloadHandle*>& handles) {
  for (const auto* handle : handles)
    if (!handle->IsDone()) return false;
  return true;
}

// Pumps `backend` until every handle is done; a test failure names each
// handle still running at the bound.
inline void PumpUntilDone(Engine::IDownloadBackend& backend,
                          const std::vector<Engine::IDownloadHandle*>& handles,
                          int maxFrames = kMaxPumpFrames) {
  for (int frame = 0; frame < maxFrames && !AllDone(handles); ++frame) {
    backend.Pump();
    if (!AllDone(handles)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (const auto* handle : handles) EXPECT_TRUE(handle->IsDone()) << handle->Url();
}
inline void PumpUntilDone(Engine::IDownloadBackend& backend, Engine::IDownloadHandle& handle,
                          int maxFrames = kMaxPumpFrames) {
  PumpUntilDone(backend, std::vector<Engine::IDownloadHandle*>{&handle}, maxFrames);
}

}  // namespace Platform::Testing
