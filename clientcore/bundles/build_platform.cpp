#include "clientcore/bundles/build_platform.h"

namespace Client {

std::string BuildPlatformName(BuildPlatform platform) {
  switch (platform) {
    case BuildPlatform::WebPlayer:
      return "WebPlayer";
    case BuildPlatform::Standalones:
      return "Standalones";
    case BuildPlatform::IOS:
      return "IOS";
    case BuildPlatform::Android:
      return "Android";
    case BuildPlatform::WP8:
      return "WP8";
  }
  return std::to_string(static_cast<std::int32_t>(platform));
}

std::vector<std::string> BuildPlatformNames() {
  std::vector<std::string> names;
  for (auto p = static_cast<std::int32_t>(BuildPlatform::WebPlayer);
       p <= static_cast<std::int32_t>(BuildPlatform::WP8); ++p)
    names.push_back(BuildPlatformName(static_cast<BuildPlatform>(p)));
  return names;
}

std::optional<BuildPlatform> BuildPlatformFor(Engine::RuntimePlatform running) {
  switch (running) {
    case Engine::RuntimePlatform::Windows:
    case Engine::RuntimePlatform::MacOS:
      return BuildPlatform::Standalones;
    case Engine::RuntimePlatform::IPhone:
      return BuildPlatform::IOS;
    case Engine::RuntimePlatform::Android:
      return BuildPlatform::Android;
    default:
      return std::nullopt;
  }
}

}  // namespace Client
