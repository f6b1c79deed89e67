// Frame stepping for download tests: pumps a backend frame by frame, as the
// engine does, until handles are done. The frame bound only turns a hang into
// a failure; nothing here asserts on time.
#pragma once

#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "clientcore/platform/engine/download_handle.h"

namespace DownloadTesting {

inline bool AllDone(const std::vector<Engine::IDownloadHandle*>& handles) {
  for (const auto* handle : handles) {
    if (!handle->IsDone()) return false;
  }
  return true;
}

inline void PumpUntilDone(Engine::IDownloadBackend& backend,
                          const std::vector<Engine::IDownloadHandle*>& handles) {
  constexpr int kMaxFrames = 300'000;  // about five minutes of 1 ms frames
  for (int frame = 0; frame < kMaxFrames && !AllDone(handles); ++frame) {
    backend.Pump();
    if (!AllDone(handles)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (const auto* handle : handles) ASSERT_TRUE(handle->IsDone()) << handle->Url();
}

inline void PumpUntilDone(Engine::IDownloadBackend& backend, Engine::IDownloadHandle& handle) {
  PumpUntilDone(backend, std::vector<Engine::IDownloadHandle*>{&handle});
}

}  // namespace DownloadTesting
