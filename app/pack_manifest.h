// ASSETS/bundles.json: the bundle list and download settings a pack builds from.
//
//   {"suffix": "assetBundle", "threads": 3, "retries": 2, "useCache": true, "useCRC": true,
//    "bundles": [{"name": "base"}, {"name": "ui", "parent": "base", "priority": 10}]}
//
// Every member but "bundles" is optional; a shipped configuration checks the
// CRC-32 of every cached download unless "useCRC" is false. ReadPackManifest
// refuses, with a message naming what is wrong: a member it does not know (a
// misspelt "prioirty" would otherwise be ignored), threads below 1, retries
// below 0, a name that is not a plain file name, a duplicate, a parent that is
// not in the list, a parent cycle, a missing asset folder, and a bundles.json
// or bundle folder that is a link leading out of ASSETS.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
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
  bool useCRC = true;
  std::vector<ManifestBundle> bundles;
};

// Throws std::runtime_error with a clear message on any problem.
[[nodiscard]] PackManifest ReadPackManifest(const std::filesystem::path& assetsFolder);

// Whether `name` may name a bundle file: letters, digits, '_', '-' and '.',
// not starting with '.', at most 128 characters. Names starting with '.' stay
// free for the pack's own files (its build ledger).
[[nodiscard]] bool IsPlainBundleName(std::string_view name);

// `text` in double quotes with control characters, '"' and '\\' escaped as in
// JSON, so a message shows a name whole (a NUL included) and unambiguously:
//   QuotedName("a\0b") == "\"a\\u0000b\""
[[nodiscard]] std::string QuotedName(std::string_view text);

}  // namespace App
