// BundleBuildStates: a ledger of bundle build results under a three-part
// version (mainVersion.subVersion.dataVersion).
//
// `buildStates` lists one state per bundle, in the order the bundles were first
// recorded; a private index finds them by name. Recording a bundle reports
// whether it changed, that is whether its digest differs from the recorded one.
// A ledger whose list was filled from outside (read from a stored copy) has an
// empty index until Init() files the list into it.
//
//   BundleBuildStates ledger;
//   ledger.UpdateBuildStates({"ui", 10, "d1", 5});   // true: new
//   ledger.UpdateBuildStates({"ui", 12, "d1", 6});   // false: same digest
//   ledger.UpdateBuildStates({"ui", 12, "d2", 6});   // true: replaced in place
//
// Thread-safety: none; a ledger is used from one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "clientcore/bundles/asset_bundle_state.h"
#include "clientcore/bundles/internal/string_map.h"

namespace Client {

class BundleBuildStates {
 public:
  // True at version 1.0.0.
  [[nodiscard]] bool IsInitialVersion() const;

  // The state recorded under `bundle`, or a state with every field at its
  // default (no name, sizes 0, no digest).
  [[nodiscard]] AssetBundleState GetLastBuildStates(std::string_view bundle) const;

  // Files every entry of `buildStates` into the index, in list order.
  // Throws Platform::ArgumentException on a name that is already indexed (the
  // entries before it stay filed), Platform::ArgumentNullException on a state
  // without a name.
  void Init();

  // Back to version 1.0.0 with nothing recorded; lastBuildTimeUtc stays.
  void Clear();

  // Records `buildState`: appended when its bundle is new, replaced in place
  // when the digest differs; returns whether the ledger changed. An equal
  // digest changes nothing, even when the sizes differ.
  // Throws Platform::ArgumentOutOfRangeException, before changing anything,
  // when the recorded state is no longer in the list (the list was edited
  // directly); Platform::ArgumentNullException on a state without a name.
  bool UpdateBuildStates(const AssetBundleState& buildState);

  // Replaces the recorded state of the bundle whatever the digests; logs the
  // warning "Asset bundle state <name> not exist!" when it is not recorded.
  // Throws as UpdateBuildStates.
  void ForceUpdateBuildState(const AssetBundleState& bundleState);

  // Removes the bundle (later entries move up); logs the warning
  // "Asset bundle state <name> is already removed!" when it is not recorded.
  // Throws Platform::ArgumentOutOfRangeException as UpdateBuildStates.
  void RemoveBuildStates(std::string_view bundleName);

  std::int32_t mainVersion = 1;
  std::int32_t subVersion = 0;
  std::int32_t dataVersion = 0;
  // Time of the last build in UTC; set by the game code.
  std::int64_t lastBuildTimeUtc = 0;
  std::vector<AssetBundleState> buildStates;

 private:
  // The list position of the entry equal to `recorded`.
  std::size_t PositionOf(const AssetBundleState& recorded) const;

  internal::StringMap<AssetBundleState> _lastStatesDict;
};

}  // namespace Client
