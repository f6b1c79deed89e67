// Digests of bundle files: MD5 as lower-case hex (the ledger's change test) and
// CRC-32 (the value the download cache verifies).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace App {

std::string Md5Hex(std::span<const std::uint8_t> data);
std::uint32_t Crc32(std::span<const std::uint8_t> data);

}  // namespace App
