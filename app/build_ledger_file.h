// The build ledger a pack keeps between runs, OUT/<platform>/.BuildLedger.json:
// BundleBuildStates stored as JSON, so the next pack can tell which bundles
// changed, and the last version every bundle ever shipped under, removed
// bundles included, so a version is never given out twice for one name.
//
// Its name starts with '.', which no bundle name may, so no bundle file can
// take its place. Packs before this one kept it as BuildLedger.json; that file
// is still read when the new one is missing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "clientcore/bundles/bundle_build_states.h"

namespace App {

inline constexpr const char* kBuildLedgerFile = ".BuildLedger.json";
inline constexpr const char* kLegacyBuildLedgerFile = "BuildLedger.json";

struct BuildLedger {
  Client::BundleBuildStates states;
  // Bundle name -> the highest version it shipped under, for every bundle
  // packed so far (also those no longer listed).
  std::map<std::string, std::int32_t> lastVersions;
};

// The stored ledger of the platform folder `folder`, indexed (Init) and ready
// for UpdateBuildStates; a new ledger when there is none. Throws
// std::runtime_error naming an unreadable file.
[[nodiscard]] BuildLedger ReadBuildLedger(const std::filesystem::path& folder);
[[nodiscard]] std::string BuildLedgerToJson(const BuildLedger& ledger);

}  // namespace App
