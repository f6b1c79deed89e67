// BMConfiger: the download and build settings, the record of the "BMConfiger"
// text.
//
// The manager reads `bundleSuffix` (without the point), `useCache`, `useCRC`,
// `downloadThreadsCount` (most downloads at one time) and `downloadRetryTime`
// (a failed download is tried at most that many times plus one). The build
// settings are carried.
// Thread-safety: plain data.
#pragma once

#include <cstdint>
#include <string>

#include <boost/describe/class.hpp>

namespace Client {

struct BMConfiger {
  bool compress = true;
  bool deterministicBundle = false;
  std::string bundleSuffix = "assetBundle";
  std::string buildOutputPath;
  bool useCache = true;
  bool useCRC = false;
  std::int32_t downloadThreadsCount = 1;
  std::int32_t downloadRetryTime = 2;
  std::int32_t bmVersion = 0;

  bool operator==(const BMConfiger&) const = default;
};

BOOST_DESCRIBE_STRUCT(BMConfiger, (),
                      (compress, deterministicBundle, bundleSuffix, buildOutputPath, useCache,
                       useCRC, downloadThreadsCount, downloadRetryTime, bmVersion))

}  // namespace Client
