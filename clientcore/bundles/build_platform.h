// BuildPlatform: the target platforms of bundles, stored as a 32-bit integer
// (a JSON number in the configuration texts). The enumerator names are used as
// text too: as keys of the URL table and as the value of $(Platform).
// Thread-safety: plain values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clientcore/platform/engine/application.h"

namespace Client {

enum class BuildPlatform : std::int32_t {
  WebPlayer = 0,
  Standalones = 1,
  IOS = 2,
  Android = 3,
  WP8 = 4,
};

// The enumerator name ("Android"); a value outside the enumeration is written
// as its number ("7"), so every value has a text.
std::string BuildPlatformName(BuildPlatform platform);
// Every enumerator's name, in value order: "WebPlayer", ..., "WP8".
std::vector<std::string> BuildPlatformNames();

// The bundles a running platform loads: Windows and macOS -> Standalones,
// iPhone -> IOS, Android -> Android; none for the others.
std::optional<BuildPlatform> BuildPlatformFor(Engine::RuntimePlatform running);

}  // namespace Client
