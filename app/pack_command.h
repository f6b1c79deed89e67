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

}  // namespace App
