// BundleDataState: the whole bundle list, the record of the "BundleData" text.
//
// `password` is a text carried with the list for the game code. The manager
// never reads it and ships no value of its own for it; it is never logged or
// printed (operator<< writes it masked).
// Thread-safety: plain data.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

#include "clientcore/bundles/bundle_data.h"

namespace Client {

struct BundleDataState {
  // Back to the defaults: depth 0, no bundles, password "".
  void Clear();

  std::int32_t maxDependencyDepth = 0;
  std::vector<BundleData> bundles;
  std::string password;
};

BOOST_DESCRIBE_STRUCT(BundleDataState, (), (maxDependencyDepth, bundles, password))

// A one-line summary for logs and test failures; the password shows as "***"
// when set.
std::ostream& operator<<(std::ostream& out, const BundleDataState& state);

}  // namespace Client
