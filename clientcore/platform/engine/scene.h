// Scenes: the build list of scenes, their loaded flags and root objects, and
// scene loading.
//
// The engine starts with the first scene of its build list loaded and active;
// new objects join the active scene. Besides the build scenes there is the
// scene of kept objects (SceneObject::KeepAcrossSceneLoads): always loaded,
// build index -1, untouched by loads.
//
// LoadScene(i) (single mode) destroys every object of the loaded build scenes,
// marks them unloaded, then loads scene i and makes it active; kept and
// scene-less objects survive. Loading is immediate. Additive mode loads scene i
// beside the others; UnloadScene destroys the objects of one scene (the last
// loaded build scene cannot be unloaded).
//
//   for (int i = 0; i < Engine::SceneManager::SceneCountInBuildSettings(); ++i) {
//     Engine::Scene scene = Engine::SceneManager::GetSceneByBuildIndex(i);
//     for (Engine::SceneObject root : scene.GetRootSceneObjects()) Visit(root);
//   }
//
// Scene handles resolve in the current engine. Thread-safety: main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "clientcore/platform/engine/internal/slot_id.h"
#include "clientcore/platform/engine/scene_object.h"

namespace Engine {

class Scene {
 public:
  // The invalid scene (that of scene-less objects).
  Scene() = default;

  bool IsValid() const;
  // "" when invalid.
  const std::string& GetName() const;
  // The index in the build list; -1 for the scene of kept objects and when invalid.
  int GetBuildIndex() const;
  bool IsLoaded() const;
  // The scene's root objects in order (none for an unloaded or invalid scene).
  std::vector<SceneObject> GetRootSceneObjects() const;
  // The same into a caller's buffer (cleared first), for searches that visit
  // every scene and should not allocate a list per scene.
  void FillRootSceneObjects(std::vector<SceneObject>& buffer) const;
  std::size_t GetRootCount() const;

  bool operator==(const Scene&) const = default;

 private:
  friend class internal::World;
  explicit Scene(internal::SlotId ref) : ref_(ref) {}
  internal::SlotId ref_;
};

enum class LoadSceneMode { Single, Additive };

class SceneManager {
 public:
  static int SceneCountInBuildSettings();
  // Invalid when the index is outside the build list.
  static Scene GetSceneByBuildIndex(int buildIndex);
  // The build scene of that name; invalid when there is none.
  static Scene GetSceneByName(std::string_view name);
  static Scene GetActiveScene();
  // The scene that holds the objects kept across scene loads.
  static Scene GetKeptObjectsScene();
  // Makes a loaded build scene the active one; false otherwise.
  [[nodiscard]] static bool SetActiveScene(Scene scene);
  // False, with an engine error, when the index or name is not in the build list.
  [[nodiscard]] static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  [[nodiscard]] static bool LoadScene(std::string_view name,
                                      LoadSceneMode mode = LoadSceneMode::Single);
  // False, with an engine error, when the scene is not loaded or is the last
  // loaded build scene.
  [[nodiscard]] static bool UnloadScene(int buildIndex);
};

}  // namespace Engine
