/*
 * Looks up text by name, first in a map of registered texts and then among the files of a folder.
 * ResourceStore::LoadText sets that order: a hit in the map returns at once, and only a miss goes
 * on to the name check and then to LoadFromFolder, which scans a single directory. The free
 * function forwards to the store of the current engine.
 */
#include "clientcore/platform/engine/resources.h"

#include <system_error>

#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/files.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/relative_path.h"

namespace Engine {

namespace {

// True when `name` stays inside the folder; resource names use '/' only.
bool IsContainedName(std::string_view name) {
  return !name.empty() && name.find('\\') == std::string_view::npos &&
         Platform::IsContainedRelativePath(name);
}

}  // namespace

void ResourceStore::SetFolder(std::filesystem::path folder) {
  folder_ = std::move(folder);
  std::error_code error;
  // The folder is kept even when this check fails, so lookups start to succeed if it is created
  // later.
  if (!folder_.empty() && !std::filesystem::is_directory(folder_, error)) {
    Platform::Log::Error("The resources folder " + folder_.string() + " does not exist.");
  }
}

void ResourceStore::Register(std::string name, std::string text) {
  texts_.insert_or_assign(std::move(name), std::move(text));
}

bool ResourceStore::Unregister(std::string_view name) {
  auto it = texts_.find(name);
  if (it == texts_.end()) return false;
  texts_.erase(it);
  return true;
}

std::optional<std::string> ResourceStore::LoadText(std::string_view name) const {
  // Registered names are matched before the containment check, so they need not be valid paths.
  if (auto it = texts_.find(name); it != texts_.end()) return it->second;
  if (folder_.empty()) return std::nullopt;
  if (!IsContainedName(name)) {
    Platform::Log::Error("Refused the resource name '" + std::string(name) +
                         "': it leaves the resources folder.");
    return std::nullopt;
  }
  return LoadFromFolder(name);
}

std::optional<std::string> ResourceStore::LoadFromFolder(std::string_view name) const {
  std::filesystem::path relative(name);
  std::filesystem::path folder = folder_ / relative.parent_path();
  // Compared with each file's stem, so asking for "Urls.json" misses the file Urls.json, whose
  // stem is "Urls".
  std::string stem = relative.filename().string();
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) return std::nullopt;
  std::optional<std::filesystem::path> best;
  for (const std::filesystem::directory_entry& entry : it) {
    if (!entry.is_regular_file(error) || entry.path().stem().string() != stem) continue;
    // Directory iteration order is unspecified; keeping the smallest file name makes "twice" pick
    // twice.a over twice.b every time.
    if (!best || entry.path().filename() < best->filename()) best = entry.path();
  }
  return best ? Platform::Files::ReadText(*best) : std::nullopt;
}

namespace Resources {
std::optional<std::string> LoadText(std::string_view name) {
  return HeadlessEngine::Current().Resources().LoadText(name);
}
}  // namespace Resources

}  // namespace Engine
