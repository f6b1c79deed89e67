#include "clientcore/bundles/www_request.h"

#include "clientcore/platform/engine/downloads.h"

namespace Client {

void WWWRequest::CreatWWW(const BMConfiger& settings) {
  ++triedTimes;
  if (bundleBuildState == nullptr) {
    www = Engine::Downloads::Download(url);
    return;
  }
  Engine::DownloadOptions options;
  if (bundleBuildState->size >= 0)
    options.size = static_cast<std::uint64_t>(bundleBuildState->size);
  if (settings.useCache) {
    options.cacheVersion = static_cast<std::uint32_t>(bundleBuildState->version);
    options.crc = bundleBuildState->crc;
    options.checkCrc = settings.useCRC;
  }
  www = Engine::Downloads::Download(url, options);
}

}  // namespace Client
