// `clientcore pack ASSETS --out OUT [--platform NAME]`
//
// Builds the bundles of ASSETS (one sub-folder per bundle, described by
// ASSETS/bundles.json) into OUT/<platform>/: the zip bundles <name>.<suffix>,
// BM.data with the texts "BundleData", "BuildStates" and "BMConfiger",
// resources/ with the shipped JSON texts, and a build ledger kept between runs
// so that a re-pack raises the version of exactly the bundles that changed.
// Everything is validated before the first file is written.
#pragma once

#include <filesystem>
#include <string>

#include "app/command.h"

namespace App {

struct PackOptions {
  std::filesystem::path assets;
  std::filesystem::path out;
  std::string platform = "Standalones";
};

int RunPack(const PackOptions& options, Streams streams);

// What `pack --help` adds below the options.
inline constexpr const char* kPackHelpFooter =
    R"(ASSETS/bundles.json lists the bundles and the download settings they ship with:
  {"suffix": "assetBundle", "threads": 1, "retries": 2, "useCache": true, "useCRC": true,
   "bundles": [{"name": "base"}, {"name": "ui", "parent": "base", "priority": 10}]}
Only "bundles" is required; the other members default to the values shown. Each bundle
is packed from the folder ASSETS/<name>; a bundle downloads after its parent chain, a
larger priority first. Refused: unknown members, threads below 1, retries below 0,
names other than letters, digits, '_', '-' and '.', links leading out of ASSETS, and an
OUT inside ASSETS.
OUT/<platform>/ receives <name>.<suffix> per bundle, BM.data, resources/*.json (the texts a
client ships) and .BuildLedger.json; the folder is replaced as a whole once the pack is done.
A bundle's version rises when its bytes change and is never given out twice.
)";

}  // namespace App
