#include "clientcore/bundles/www_request.h"

#include "clientcore/platform/engine/downloads.h"

namespace Client {

void WWWRequest::CreatWWW(const BMConfiger& settings) {
  ++triedTimes;
  if (settings.useCache && bundleBuildState != nullptr) {
    const auto version = static_cast<std::uint32_t>(bundleBuildState->version);
    const std::optional<std::uint32_t> crc =
        settings.useCRC ? std::optional<std::uint32_t>(bundleBuildState->crc) : std::nullopt;
    www = Engine::Downloads::DownloadCached(url, version, crc);
  } else {
    www = Engine::Downloads::Download(url);
  }
}

}  // namespace Client
