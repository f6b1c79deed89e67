// Helpers for tests of the download cache and backend: the temporary folder
// of the platform test helpers, whole-file reads and writes, patterned bytes and
// their CRC-32. Test code only.
// Thread-safety: as the standard library's file operations.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "clientcore/platform/crc32.h"
#include "clientcore/platform/testing/temp_folder.h"

namespace Engine::internal {

using TempFolder = Platform::Testing::TempFolder;

// Every regular file under `folder`, recursively.
inline std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    if (item.is_regular_file()) files.push_back(item.path());
  }
  return files;
}

inline std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteWholeFile(const std::filesystem::path& path,
                           const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// `size` bytes of a pattern that differs per seed.
inline std::vector<std::uint8_t> PatternBytes(std::size_t size, std::uint8_t seed = 1) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

inline std::uint32_t Crc32Of(const std::vector<std::uint8_t>& bytes) {
  return Platform::Crc32(bytes);
}

}  // namespace Engine::internal
