// The build ledger a pack keeps between runs, OUT/<platform>/BuildLedger.json:
// BundleBuildStates stored as JSON, so the next pack can tell which bundles
// changed.
#pragma once

#include <filesystem>

#include "clientcore/bundles/bundle_build_states.h"

namespace App {

// The stored ledger, indexed (Init) and ready for UpdateBuildStates; a new
// ledger when the file does not exist. Throws on an unreadable file.
Client::BundleBuildStates ReadBuildLedger(const std::filesystem::path& file);
std::string BuildLedgerToJson(const Client::BundleBuildStates& ledger);

}  // namespace App
