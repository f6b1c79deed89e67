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
#include "clientcore/platform/testing/files.h"
#include "clientcore/platform/testing/temp_folder.h"

namespace Engine::internal {

using TempFolder = Platform::Testing::TempFolder;

using Platform::Testing::FilesUnder;
using Platform::Testing::PatternBytes;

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

inline std::uint32_t Crc32Of(const std::vector<std::uint8_t>& bytes) {
  return Platform::Crc32(bytes);
}

}  // namespace Engine::internal
