#include "clientcore/bundles/bundle_build_states.h"

#include <algorithm>

#include <fmt/format.h>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/log.h"

namespace Client {
namespace {

const std::string& NameOf(const AssetBundleState& state) {
  if (!state.bundleName)
    throw Platform::ArgumentNullException("The bundle state has no bundle name.");
  return *state.bundleName;
}

}  // namespace

bool BundleBuildStates::IsInitialVersion() const {
  return mainVersion == 1 && subVersion == 0 && dataVersion == 0;
}

AssetBundleState BundleBuildStates::GetLastBuildStates(std::string_view bundle) const {
  const auto found = _lastStatesDict.find(bundle);
  return found != _lastStatesDict.end() ? found->second : AssetBundleState();
}

void BundleBuildStates::Init() {
  for (const AssetBundleState& state : buildStates) {
    const std::string& name = NameOf(state);
    if (!_lastStatesDict.emplace(name, state).second) {
      throw Platform::ArgumentException("An item with the same key has already been added. Key: " +
                                        name);
    }
  }
}

void BundleBuildStates::Clear() {
  mainVersion = 1;
  subVersion = 0;
  dataVersion = 0;
  buildStates.clear();
  _lastStatesDict.clear();
}

std::size_t BundleBuildStates::PositionOf(const AssetBundleState& recorded) const {
  const auto found = std::find(buildStates.begin(), buildStates.end(), recorded);
  if (found == buildStates.end()) {
    throw Platform::ArgumentOutOfRangeException("The recorded state of bundle " +
                                                recorded.bundleName.value_or("") +
                                                " is no longer in the build-state list.");
  }
  return static_cast<std::size_t>(found - buildStates.begin());
}

bool BundleBuildStates::UpdateBuildStates(const AssetBundleState& buildState) {
  const std::string& name = NameOf(buildState);
  const auto found = _lastStatesDict.find(name);
  if (found == _lastStatesDict.end()) {
    buildStates.push_back(buildState);
    _lastStatesDict.emplace(name, buildState);
    return true;
  }
  if (found->second.md5 == buildState.md5) return false;
  buildStates[PositionOf(found->second)] = buildState;
  found->second = buildState;
  return true;
}

void BundleBuildStates::ForceUpdateBuildState(const AssetBundleState& bundleState) {
  const std::string& name = NameOf(bundleState);
  const auto found = _lastStatesDict.find(name);
  if (found == _lastStatesDict.end()) {
    Platform::Log::Warning(fmt::format("Asset bundle state {0} not exist!", name));
    return;
  }
  buildStates[PositionOf(found->second)] = bundleState;
  found->second = bundleState;
}

void BundleBuildStates::RemoveBuildStates(std::string_view bundleName) {
  const auto found = _lastStatesDict.find(bundleName);
  if (found == _lastStatesDict.end()) {
    Platform::Log::Warning(fmt::format("Asset bundle state {0} is already removed!", bundleName));
    return;
  }
  buildStates.erase(buildStates.begin() + static_cast<std::ptrdiff_t>(PositionOf(found->second)));
  _lastStatesDict.erase(found);
}

}  // namespace Client
