// Entry-name rules of asset bundles, and a check of the raw names in a zip
// archive's central directory. Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::internal {

// False for an empty name, a NUL, a leading '/' or '\', or a ".." segment
// ('/' and '\' both count as separators).
bool IsSafeEntryName(std::string_view name);

// The file name of `name` without its last extension: "ui/main.json" -> "main".
std::string_view AssetStem(std::string_view name);

// "" when every entry name in the central directory of the zip archive
// `bytes` is free of NUL; otherwise the reason for refusing the archive.
// Reads only inside `bytes`; handles zip64 archives.
std::string CheckRawEntryNames(const std::vector<std::uint8_t>& bytes);

}  // namespace Engine::internal
