// The engine's named colour constants, in the order the engine lists them.
//
//   Engine::Colors::red == Engine::Rgba{1, 0, 0, 1}
//   for (const Engine::NamedColor& c : Engine::Colors::kAll) ...  // "red" first, "clear" last
//
// Colour pickers and text-to-colour parsing take their presets from kAll.
// Thread-safety: constants.
#pragma once

#include <array>
#include <string_view>

#include "clientcore/platform/engine_types/engine_values.h"

namespace Engine {

struct NamedColor {
  std::string_view name;
  Rgba value;
};

namespace Colors {

inline constexpr Rgba red{1, 0, 0, 1};
inline constexpr Rgba green{0, 1, 0, 1};
inline constexpr Rgba blue{0, 0, 1, 1};
inline constexpr Rgba white{1, 1, 1, 1};
inline constexpr Rgba black{0, 0, 0, 1};
// A warmer yellow than (1, 1, 0): (255, 235, 4) in bytes.
inline constexpr Rgba yellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
inline constexpr Rgba cyan{0, 1, 1, 1};
inline constexpr Rgba magenta{1, 0, 1, 1};
inline constexpr Rgba gray{0.5f, 0.5f, 0.5f, 1};
inline constexpr Rgba grey{0.5f, 0.5f, 0.5f, 1};
inline constexpr Rgba clear{0, 0, 0, 0};

inline constexpr std::array<NamedColor, 11> kAll = {{
    {"red", red},
    {"green", green},
    {"blue", blue},
    {"white", white},
    {"black", black},
    {"yellow", yellow},
    {"cyan", cyan},
    {"magenta", magenta},
    {"gray", gray},
    {"grey", grey},
    {"clear", clear},
}};

}  // namespace Colors
}  // namespace Engine
