// Writes asset bundles: zip archives whose entry names are the asset names.
//
// The output is deterministic — entries in the order given, every entry with
// the same fixed modification time — so packing unchanged assets again yields
// byte-identical bundles (and unchanged digests). The archive is written to a
// temporary name beside the target and renamed into place, so a bundle on disk
// is always complete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace App {

struct BundleEntry {
  std::string name;  // '/'-separated relative path inside the bundle
  std::vector<std::uint8_t> data;
};

// Throws std::runtime_error naming the file on any failure.
void WriteBundle(const std::filesystem::path& target, const std::vector<BundleEntry>& entries);

// Every regular file below `folder`, recursively, as entries named by their
// relative paths with '/', sorted by name.
std::vector<BundleEntry> CollectFolderEntries(const std::filesystem::path& folder);

}  // namespace App
