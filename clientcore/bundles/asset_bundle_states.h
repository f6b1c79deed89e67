// AssetBundleStates: a versioned table of bundle states with the list of
// bundles new in this version. Plain data for the game code; no behaviour.
// Thread-safety: a plain value; used from one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "clientcore/bundles/asset_bundle_state.h"

namespace Client {

struct AssetBundleStates {
  std::int32_t version = 0;
  // The default assembly file, kept apart from the bundle states.
  AssetBundleState defaultAssemblyDllState{std::string(), 0, std::string(), 0};
  std::unordered_map<std::string, AssetBundleState> stateDic;
  std::vector<std::string> newBundleList;
};

}  // namespace Client
