// File helpers for tests, on Platform::Files: read or write a whole file in
// one call (a missing file is a test failure, not an empty optional), list the
// files under a folder, and make deterministic content of any size.
//
//   Platform::Testing::TempFolder folder("cache_test");
//   Platform::Testing::WriteFile(folder / "a.bin", Platform::Testing::PatternBytes(1000));
//   EXPECT_EQ(Platform::Testing::ReadFile(folder / "a.bin").size(), 1000u);
//
// Thread-safety: as the standard library's file operations.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "clientcore/platform/files.h"

namespace Platform::Testing {

// The file's bytes; a failure of the running test (and no bytes) when it
// cannot be read.
inline std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  auto bytes = Files::ReadBytes(path);
  if (!bytes) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  return *std::move(bytes);
}

// Writes the whole file atomically, making its folder first.
inline void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  Files::WriteAtomically(path, bytes);
}
inline void WriteFile(const std::filesystem::path& path, std::string_view text) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  Files::WriteAtomically(path, text);
}

// Every regular file under `folder`, sorted; none when the folder is missing.
inline std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error))
    if (it->is_regular_file()) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  return files;
}

// `size` bytes of a pattern that differs per seed: byte i is seed + 7i.
inline std::vector<std::uint8_t> PatternBytes(std::size_t size, std::uint8_t seed = 1) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

}  // namespace Platform::Testing
