#include "app/asset_folder.h"

#include <algorithm>
#include <stdexcept>

#include "clientcore/platform/files.h"

namespace App {

std::vector<AssetFile> ReadAssetFolder(const std::filesystem::path& folder) {
  std::vector<AssetFile> files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    if (!item.is_regular_file()) continue;
    std::optional<std::vector<std::uint8_t>> bytes = Platform::Files::ReadBytes(item.path());
    if (!bytes) throw std::runtime_error("cannot read " + item.path().string());
    files.push_back({item.path().lexically_relative(folder).generic_string(), std::move(*bytes)});
  }
  std::sort(files.begin(), files.end(),
            [](const AssetFile& a, const AssetFile& b) { return a.name < b.name; });
  return files;
}

}  // namespace App
