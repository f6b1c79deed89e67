// Application settings of the engine: the application's paths, the running
// platform (with the engine's name for it) and whether it runs inside the
// editor. A real engine reports these; the headless engine takes them as
// settings (EngineOptions::application) with desktop defaults, and game code
// reads them through the Application functions of the current engine.
//
//   Engine::Application::PersistentDataPath()   // e.g. "/home/ann/.local/share/clientcore"
//   Engine::PlatformName(Engine::RuntimePlatform::IPhone) == "iPhone"
//
// Paths use '/' separators and carry no trailing '/'. Nothing is created on
// disk. Thread-safety: main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class RuntimePlatform {
  Windows,
  MacOS,
  Linux,
  IPhone,
  Android,
  WebGL,
  Other,
};

// The engine's name of a platform: "Windows", "macOS", "Linux", "iPhone",
// "Android", "WebGL", "Other".
std::string_view PlatformName(RuntimePlatform platform);
// Every platform's name, in the order of the enumeration: the one list that
// option parsers and messages use.
std::vector<std::string> PlatformNames();
// The platform of that name (exact, or ignoring ASCII case); none otherwise.
[[nodiscard]] std::optional<RuntimePlatform> PlatformFromName(std::string_view name);
// The platform this program was built for.
RuntimePlatform HostPlatform();

struct ApplicationInfo {
  // Read-only data shipped with the application.
  std::string dataPath;
  // The application's writable data folder.
  std::string persistentDataPath;
  // Files shipped with the application, readable as plain files.
  std::string streamingAssetsPath;
  RuntimePlatform platform = RuntimePlatform::Other;
  bool isEditor = false;

  // Defaults for a desktop run: the host platform, not in the editor; data
  // path = the folder of the executable, streaming assets = its
  // "StreamingAssets" sub-folder, persistent data = the user's data folder
  // ($XDG_DATA_HOME or ~/.local/share on Linux, ~/Library/Application Support
  // on macOS, %APPDATA% on Windows) followed by "/clientcore".
  static ApplicationInfo DesktopDefaults();
};

// The settings of the current engine.
namespace Application {
const std::string& DataPath();
const std::string& PersistentDataPath();
const std::string& StreamingAssetsPath();
RuntimePlatform Platform();
bool IsEditor();
}  // namespace Application

}  // namespace Engine
