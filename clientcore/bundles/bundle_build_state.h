// BundleBuildState: the build result of one bundle, an entry of the
// "BuildStates" text.
//
// The manager reads `version` (the key of the download cache) and `crc`
// (checked on cached downloads when CRC use is on); progress weighs bundles by
// `size`. The rest is carried for the game code.
// Thread-safety: plain data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

namespace Client {

struct BundleBuildState {
  std::string bundleName;
  std::int32_t version = -1;
  std::uint32_t crc = 0;
  std::int64_t size = -1;
  std::string md5;
  std::int64_t changeTime = -1;
  // No array until a text gives one.
  std::optional<std::vector<std::string>> lastBuildDependencies;

  bool operator==(const BundleBuildState&) const = default;
};

BOOST_DESCRIBE_STRUCT(BundleBuildState, (),
                      (bundleName, version, crc, size, md5, changeTime, lastBuildDependencies))

}  // namespace Client
