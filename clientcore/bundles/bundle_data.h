// BundleData: one bundle of the bundle list.
//
// The manager reads `name` (the key it files the bundle under; a bundle is
// requested as name + "." + bundle suffix), `priority` (larger downloads
// earlier) and `parent` ("" for none; the whole parent chain downloads before
// the bundle). Every other field is carried for the game code. The member
// names are those of the stored texts, `includs` and `isVedioBundle` included.
// Thread-safety: plain data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

namespace Client {

struct BundleData {
  std::string name;
  std::vector<std::string> includs;
  std::vector<std::string> dependAssets;
  std::vector<std::string> includeGUIDs;
  std::vector<std::string> dependGUIDs;
  bool sceneBundle = false;
  std::int32_t priority = 0;
  std::string parent;
  std::vector<std::string> children;
  std::vector<std::string> dependencyList;
  std::int32_t dependencyDepth = 0;
  bool isVedioBundle = false;
  bool isEncrypted = false;

  bool operator==(const BundleData&) const = default;
};

BOOST_DESCRIBE_STRUCT(BundleData, (),
                      (name, includs, dependAssets, includeGUIDs, dependGUIDs, sceneBundle,
                       priority, parent, children, dependencyList, dependencyDepth, isVedioBundle,
                       isEncrypted))

}  // namespace Client
