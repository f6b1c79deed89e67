// Whole-file reads and atomic whole-file writes.
//
//   auto text = Platform::Files::ReadText("resources/Urls.json");   // none when unreadable
//   Platform::Files::WriteAtomically("out/BM.data", bytes);          // via "out/BM.data.partial"
//
// WriteAtomically writes a temporary file beside the target and renames it
// into place, so a reader sees the old file or the whole new one, never a
// part. (It does not fsync: the download cache, which must survive a crash,
// keeps its own stricter protocol.)
// Thread-safety: as the standard library's file operations.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Files {

// The file's bytes; none when it cannot be opened or read.
[[nodiscard]] std::optional<std::string> ReadText(const std::filesystem::path& path);
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& path);

// Throws Platform::IOException naming the file when writing or renaming fails;
// the temporary file is removed then.
void WriteAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void WriteAtomically(const std::filesystem::path& path, std::string_view text);

}  // namespace Platform::Files
