/*
 * Resets the bundle list record to its defaults, and prints it as one line that gives the number
 * of bundles instead of their contents.
 */
#include "clientcore/bundles/bundle_data_state.h"

namespace Client {

void BundleDataState::Clear() {
  maxDependencyDepth = 0;
  bundles.clear();
  password.clear();
}

std::ostream& operator<<(std::ostream& out, const BundleDataState& state) {
  return out << "BundleDataState{maxDependencyDepth=" << state.maxDependencyDepth
             << ", bundles=" << state.bundles.size()
             << ", password=" << (state.password.empty() ? "\"\"" : "***") << "}";
}

}  // namespace Client
