/*
 * Maps platforms to and from their names through one table, derives default paths for a desktop
 * run from the executable's location and the environment, and forwards the Application getters to
 * the current HeadlessEngine. DesktopDefaults ties the helpers together: the host platform selects
 * the user data folder, and the executable's folder is both the data path and the fallback for
 * that folder. The getters keep no state, so changed engine settings show on the next call.
 */
#include "clientcore/platform/engine/application.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "clientcore/platform/engine/headless_engine.h"

namespace Engine {

namespace {

struct PlatformEntry {
  RuntimePlatform platform;
  std::string_view name;
};

// A new platform needs a row here and a larger array size; without the row PlatformName falls back
// to "Other" and PlatformFromName cannot find it.
constexpr std::array<PlatformEntry, 7> kPlatforms = {{
    {RuntimePlatform::Windows, "Windows"},
    {RuntimePlatform::MacOS, "macOS"},
    {RuntimePlatform::Linux, "Linux"},
    {RuntimePlatform::IPhone, "iPhone"},
    {RuntimePlatform::Android, "Android"},
    {RuntimePlatform::WebGL, "WebGL"},
    {RuntimePlatform::Other, "Other"},
}};

// Folds only A-Z, so the result does not depend on the locale; other bytes must match exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A variable that is set but empty counts as unset.
std::string EnvOr(const char* name, std::string fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::string(value) : std::move(fallback);
}

std::string ExecutableFolder() {
  std::error_code error;
#if defined(__linux__)
  // The link names the running executable, so the result does not depend on the working directory,
  // which serves only when the link cannot be read.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return exe.parent_path().generic_string();
#endif
  // Overwrites the error left by the failed link. This overload reports failure through the code
  // instead of throwing.
  std::filesystem::path cwd = std::filesystem::current_path(error);
  return error ? std::string(".") : cwd.generic_string();
}

std::string UserDataFolder(RuntimePlatform platform, const std::string& fallback) {
  std::string home = EnvOr("HOME", "");
  switch (platform) {
    case RuntimePlatform::Windows:
      return EnvOr("APPDATA", fallback);
    case RuntimePlatform::MacOS:
      return home.empty() ? fallback : home + "/Library/Application Support";
    default:
      // XDG_DATA_HOME wins over HOME: with only HOME=/home/ann set, the result is
      // /home/ann/.local/share.
      return EnvOr("XDG_DATA_HOME", home.empty() ? fallback : home + "/.local/share");
  }
}

}  // namespace

std::string_view PlatformName(RuntimePlatform platform) {
  for (const PlatformEntry& entry : kPlatforms) {
    if (entry.platform == platform) return entry.name;
  }
  return "Other";
}

std::vector<std::string> PlatformNames() {
  std::vector<std::string> names;
  names.reserve(kPlatforms.size());
  for (const PlatformEntry& entry : kPlatforms) names.emplace_back(entry.name);
  return names;
}

std::optional<RuntimePlatform> PlatformFromName(std::string_view name) {
  for (const PlatformEntry& entry : kPlatforms) {
    if (EqualsIgnoringAsciiCase(entry.name, name)) return entry.platform;
  }
  return std::nullopt;
}

// __ANDROID__ is tested before __linux__ because Android toolchains define both; the other order
// would report Linux.
RuntimePlatform HostPlatform() {
#if defined(_WIN32)
  return RuntimePlatform::Windows;
#elif defined(__APPLE__)
  return RuntimePlatform::MacOS;
#elif defined(__ANDROID__)
  return RuntimePlatform::Android;
#elif defined(__linux__)
  return RuntimePlatform::Linux;
#else
  return RuntimePlatform::Other;
#endif
}

ApplicationInfo ApplicationInfo::DesktopDefaults() {
  ApplicationInfo info;
  info.platform = HostPlatform();
  info.isEditor = false;
  // Must be set before the two paths below, which are built from it.
  info.dataPath = ExecutableFolder();
  info.streamingAssetsPath = info.dataPath + "/StreamingAssets";
  info.persistentDataPath = UserDataFolder(info.platform, info.dataPath) + "/clientcore";
  return info;
}

namespace Application {
const std::string& DataPath() { return HeadlessEngine::Current().Application().dataPath; }
const std::string& PersistentDataPath() {
  return HeadlessEngine::Current().Application().persistentDataPath;
}
const std::string& StreamingAssetsPath() {
  return HeadlessEngine::Current().Application().streamingAssetsPath;
}
RuntimePlatform Platform() { return HeadlessEngine::Current().Application().platform; }
bool IsEditor() { return HeadlessEngine::Current().Application().isEditor; }
}  // namespace Application

}  // namespace Engine
