#include "clientcore/parser/utilities/scene_object_extensions.h"

#include "clientcore/platform/engine/scene.h"

namespace UnitTest::Utilities {

using Engine::SceneObject;

SceneObjectExtensions::Cache& SceneObjectExtensions::SceneObjectCache() {
  static Cache cache;
  return cache;
}

std::vector<SceneObject>& SceneObjectExtensions::RootSceneObjectBuffer() {
  static std::vector<SceneObject> buffer;
  return buffer;
}

SceneObject SceneObjectExtensions::Find(std::string_view name, bool includeInactive) {
  if (SceneObject cached = FromCache(name, includeInactive)) return cached;
  if (SceneObject active = SceneObject::Find(name)) return Remember(name, active);
  if (!includeInactive) return {};
  if (SceneObject inScene = FindInLoadedScenes(name)) return Remember(name, inScene);
  if (SceneObject anywhere = FindAmongAllInstances(name)) return Remember(name, anywhere);
  return {};
}

SceneObject SceneObjectExtensions::Find(std::string_view name, SceneObject root) {
  if (root.GetName() == name) return root;
  for (std::size_t i = 0; i < root.GetChildCount(); ++i) {
    if (SceneObject found = Find(name, root.GetChild(i))) return found;
  }
  return {};
}

// Every hit is checked again: the object may have died, been renamed or
// deactivated since it was stored.
SceneObject SceneObjectExtensions::FromCache(std::string_view name, bool includeInactive) {
  const Cache& cache = SceneObjectCache();
  const auto entry = cache.find(name);
  if (entry == cache.end()) return {};
  const SceneObject& cached = entry->second;
  if (!cached.IsAlive() || cached.GetName() != name) return {};
  if (!includeInactive && !cached.IsActiveInHierarchy()) return {};
  return cached;
}

SceneObject SceneObjectExtensions::Remember(std::string_view name, SceneObject found) {
  Cache& cache = SceneObjectCache();
  if (auto entry = cache.find(name); entry != cache.end()) {
    entry->second = found;
  } else {
    cache.emplace(std::string(name), found);
  }
  return found;
}

SceneObject SceneObjectExtensions::FindInLoadedScenes(std::string_view name) {
  std::vector<SceneObject>& roots = RootSceneObjectBuffer();
  const int sceneCount = Engine::SceneManager::SceneCountInBuildSettings();
  for (int buildIndex = 0; buildIndex < sceneCount; ++buildIndex) {
    const Engine::Scene scene = Engine::SceneManager::GetSceneByBuildIndex(buildIndex);
    if (!scene.IsLoaded()) continue;
    scene.FillRootSceneObjects(roots);
    for (const SceneObject& root : roots) {
      if (SceneObject found = Find(name, root)) return found;
    }
  }
  return {};
}

SceneObject SceneObjectExtensions::FindAmongAllInstances(std::string_view name) {
  for (const SceneObject& object : SceneObject::AllInstances()) {
    if (Engine::HasFlag(object.GetHideFlags(), Engine::HideFlags::HideInHierarchy)) continue;
    if (object.GetName() == name) return object.IsAlive() ? object : SceneObject();
  }
  return {};
}

}  // namespace UnitTest::Utilities
