// The assets of one bundle: every regular file below its folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace App {

struct AssetFile {
  std::string name;  // the path relative to the folder, with '/'
  std::vector<std::uint8_t> bytes;
};

// Every regular file below `folder`, recursively, sorted by name so that the
// same folder always packs into the same bundle. Throws std::runtime_error
// naming a file that cannot be read.
std::vector<AssetFile> ReadAssetFolder(const std::filesystem::path& folder);

}  // namespace App
