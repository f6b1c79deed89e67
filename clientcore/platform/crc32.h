// CRC-32 (the zlib / zip / PNG polynomial), the check value of bundle files
// and of the download cache.
//
//   Platform::Crc32(bytes)                       // of the whole buffer
//   crc = Platform::Crc32(more, crc)             // continued over a stream
//   Platform::Crc32(std::string_view("123456789")) == 0xCBF43926
//
// Thread-safety: pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Platform {

// The CRC-32 of `bytes`, continuing from `crc` (0 to start).
[[nodiscard]] std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
[[nodiscard]] std::uint32_t Crc32(std::string_view text, std::uint32_t crc = 0);
[[nodiscard]] std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc = 0);

}  // namespace Platform
