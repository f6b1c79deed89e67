// What the kill test serves and downloads: kKillFiles files in kKillVersions
// versions, each with its own bytes, at "/file/<file>-<version>".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "clientcore/platform/engine/testing/download_files.h"

namespace DownloadTesting {

inline constexpr int kKillFiles = 16;
inline constexpr std::uint32_t kKillVersions = 4;

inline std::string KillFileName(int file, std::uint32_t version) {
  return fmt::format("{}-{}", file, version);
}

inline std::vector<std::uint8_t> KillFileBytes(int file, std::uint32_t version) {
  const std::size_t size = 64 * 1024 + (static_cast<std::size_t>(file) * 37 * 1024) % (512 * 1024);
  return Engine::test_support::PatternBytes(size, static_cast<std::uint8_t>(file * 16 + version));
}

}  // namespace DownloadTesting
