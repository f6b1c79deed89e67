// ASSETS/bundles.json: the bundle list and download settings a pack builds from.
//
//   {"suffix": "assetBundle", "threads": 3, "retries": 2, "useCache": true, "useCRC": false,
//    "bundles": [{"name": "base"}, {"name": "ui", "parent": "base", "priority": 10}]}
//
// Every member but "bundles" is optional. ReadPackManifest refuses, with a
// message naming the bundle: a name that is not a plain file name, a duplicate,
// a parent that is not in the list, a parent cycle, and a missing asset folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace App {

struct ManifestBundle {
  std::string name;
  std::string parent;
  std::int32_t priority = 0;
};

struct PackManifest {
  std::string suffix = "assetBundle";
  std::int32_t threads = 1;
  std::int32_t retries = 2;
  bool useCache = true;
  bool useCRC = false;
  std::vector<ManifestBundle> bundles;
};

// Throws std::runtime_error with a clear message on any problem.
PackManifest ReadPackManifest(const std::filesystem::path& assetsFolder);

// Whether `name` may name a bundle file: letters, digits, '_', '-' and '.',
// not starting with '.', at most 128 characters.
bool IsPlainBundleName(const std::string& name);

}  // namespace App
