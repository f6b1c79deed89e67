#include "clientcore/bundles/bm_urls.h"

#include "clientcore/bundles/bm_utility.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/json_mapper.h"

namespace Client {
namespace {

std::string InterpretedEntry(const BMUrls::UrlMap& map, std::string_view mapName,
                             BuildPlatform platform) {
  const std::string key = BuildPlatformName(platform);
  const std::string* entry = map.Find(key);
  if (entry == nullptr) {
    throw Platform::KeyNotFoundException("The URL table has no " + std::string(mapName) +
                                         " entry for platform " + key + ".");
  }
  return BMUtility::InterpretPath(*entry, platform);
}

}  // namespace

BMUrls::UrlMap BMUrls::DefaultUrlMap() {
  UrlMap map;
  for (auto platform : {BuildPlatform::WebPlayer, BuildPlatform::Standalones, BuildPlatform::IOS,
                        BuildPlatform::Android, BuildPlatform::WP8}) {
    map.InsertOrAssign(BuildPlatformName(platform), std::string());
  }
  return map;
}

std::string BMUrls::GetInterpretedDownloadUrl(BuildPlatform platform) const {
  return InterpretedEntry(downloadUrls, "downloadUrls", platform);
}

std::string BMUrls::GetInterpretedOutputPath(BuildPlatform platform) const {
  return InterpretedEntry(outputs, "outputs", platform);
}

std::string BMUrls::SerializeToString(const BMUrls& urls) { return Platform::Json::ToJson(urls); }

}  // namespace Client
