#include "clientcore/platform/crc32.h"

#include <zlib.h>

namespace Platform {

std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc) {
  // crc32_z takes a size_t length, so buffers over 4 GiB need no chunking.
  return static_cast<std::uint32_t>(
      crc32_z(crc, static_cast<const Bytef*>(data), static_cast<z_size_t>(size)));
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  return Crc32(bytes.data(), bytes.size(), crc);
}

std::uint32_t Crc32(std::string_view text, std::uint32_t crc) {
  return Crc32(text.data(), text.size(), crc);
}

}  // namespace Platform
