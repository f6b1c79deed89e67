/*
 * Implements scene handles and the static scene functions as thin lookups in the current world. A
 * Scene holds only a slot id, so each query finds its record anew and falls back to a neutral
 * answer when there is none. SceneManager resolves an index or a name to a handle and leaves
 * loading, unloading and activation to the world.
 */
#include "clientcore/platform/engine/scene.h"

#include "clientcore/platform/engine/internal/world.h"
#include "clientcore/platform/log.h"

namespace Engine {

namespace {
// GetName returns a reference, so the empty name needs storage that outlives the call.
const std::string kNoSceneName;
}

using internal::CurrentWorld;

bool Scene::IsValid() const { return CurrentWorld().FindScene(*this) != nullptr; }

const std::string& Scene::GetName() const {
  const internal::SceneRecord* record = CurrentWorld().FindScene(*this);
  return record != nullptr ? record->name : kNoSceneName;
}

int Scene::GetBuildIndex() const {
  const internal::SceneRecord* record = CurrentWorld().FindScene(*this);
  return record != nullptr ? record->buildIndex : -1;
}

bool Scene::IsLoaded() const {
  const internal::SceneRecord* record = CurrentWorld().FindScene(*this);
  return record != nullptr && record->loaded;
}

std::vector<SceneObject> Scene::GetRootSceneObjects() const {
  std::vector<SceneObject> roots;
  // Shares the buffer version, so both forms agree on which scenes have no roots.
  FillRootSceneObjects(roots);
  return roots;
}

void Scene::FillRootSceneObjects(std::vector<SceneObject>& buffer) const {
  // Cleared before the scene is checked, so an invalid or unloaded scene leaves an empty buffer
  // rather than the previous scene's roots.
  buffer.clear();
  internal::World& world = CurrentWorld();
  const internal::SceneRecord* record = world.FindScene(*this);
  if (record == nullptr || !record->loaded) return;
  buffer.reserve(record->roots.size());
  // Copies handles out of the record, so the caller walks its own list and not the world's.
  for (internal::SlotId root : record->roots) buffer.push_back(world.Handle(root));
}

std::size_t Scene::GetRootCount() const {
  const internal::SceneRecord* record = CurrentWorld().FindScene(*this);
  return record != nullptr && record->loaded ? record->roots.size() : 0;
}

int SceneManager::SceneCountInBuildSettings() { return CurrentWorld().BuildSceneCount(); }

Scene SceneManager::GetSceneByBuildIndex(int buildIndex) {
  internal::World& world = CurrentWorld();
  // The index is checked here, before SceneAt is called; with 3 build scenes, 0 to 2 pass and -1
  // or 3 give the invalid scene.
  return buildIndex >= 0 && buildIndex < world.BuildSceneCount() ? world.SceneAt(buildIndex)
                                                                 : Scene();
}

Scene SceneManager::GetSceneByName(std::string_view name) {
  internal::World& world = CurrentWorld();
  // Goes through the build list in order, loaded or not, so the first of several scenes with the
  // same name is returned.
  for (int i = 0; i < world.BuildSceneCount(); ++i) {
    Scene scene = world.SceneAt(i);
    if (scene.GetName() == name) return scene;
  }
  return {};
}

Scene SceneManager::GetActiveScene() { return CurrentWorld().ActiveScene(); }

Scene SceneManager::GetKeptObjectsScene() { return CurrentWorld().KeptScene(); }

bool SceneManager::SetActiveScene(Scene scene) { return CurrentWorld().SetActiveScene(scene); }

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  return CurrentWorld().LoadScene(buildIndex, mode);
}

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  Scene scene = GetSceneByName(name);
  // A failed search gives a default Scene; stopping here makes the error carry the requested name
  // instead of an index of -1.
  if (!scene.IsValid()) {
    Platform::Log::Error("Cannot load scene '" + std::string(name) +
                         "': it is not in the build list.");
    return false;
  }
  return CurrentWorld().LoadScene(scene.GetBuildIndex(), mode);
}

bool SceneManager::UnloadScene(int buildIndex) { return CurrentWorld().UnloadScene(buildIndex); }

}  // namespace Engine
