// Digests of bundle files: MD5 as lower-case hex (the ledger's change test) and
// CRC-32 (the value the download cache verifies).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace App {

[[nodiscard]] std::string Md5Hex(std::span<const std::uint8_t> data);
std::uint32_t Crc32(std::span<const std::uint8_t> data);

struct FileDigests {
  std::string md5;  // lower-case hex
  std::uint32_t crc32 = 0;
  std::int64_t size = 0;
};
// Both digests and the size of a file, read once in pieces (memory stays
// small whatever its size). Throws std::runtime_error naming the file.
[[nodiscard]] FileDigests DigestFile(const std::filesystem::path& file);

}  // namespace App
