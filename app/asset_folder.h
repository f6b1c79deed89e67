// The assets of one bundle: every regular file below its folder, listed
// without reading them (the pack streams each file into its bundle).
//
// Nothing outside the assets folder is ever read. A link (to a file or a
// folder) whose target stays inside the assets folder is followed like the
// file or folder it leads to, wherever it sits; a link whose target leaves the
// assets folder, a broken link, and a folder link that leads back into a
// folder it sits in are refused with an error naming the link.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace App {

struct AssetFile {
  std::string name;            // the path relative to the bundle folder, with '/'
  std::filesystem::path path;  // where to read it (a link's target)
  std::uintmax_t size = 0;
};

// Every regular file below `folder` (a folder inside `assetsRoot`),
// recursively, sorted by name so that the same folder always packs into the
// same bundle. Throws std::runtime_error naming a link it refuses or a folder
// it cannot read.
[[nodiscard]] std::vector<AssetFile> ListAssetFolder(const std::filesystem::path& assetsRoot,
                                                     const std::filesystem::path& folder);

// The real location of `path`, which must lie inside `assetsRoot` once every
// link is resolved; throws std::runtime_error naming `path` otherwise.
std::filesystem::path RequireInside(const std::filesystem::path& assetsRoot,
                                    const std::filesystem::path& path);

// Whether `path` (which need not exist) lies inside `folder` or is `folder`,
// once links are resolved.
[[nodiscard]] bool IsInsideFolder(const std::filesystem::path& folder,
                                  const std::filesystem::path& path);

}  // namespace App
