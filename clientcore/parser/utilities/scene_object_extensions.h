// SceneObjectExtensions: finds a scene object by name, remembering what it
// found.
//
// Find(name, includeInactive) tries, in order:
//   1. the cache: the object last found under `name`, if it is alive, still
//      has that name, and is active in the hierarchy or inactive ones are wanted;
//   2. the engine's own lookup among active objects;
//   3. (inactive wanted) the loaded build scenes by build index, each root's
//      subtree depth first;
//   4. (inactive wanted) every instance in memory not hidden from the
//      hierarchy, scene-less ones included; the expensive last resort.
// A success is stored in the cache under `name`. An unknown name answers the
// absent handle; nothing fails.
//
//   auto panel = SceneObjectExtensions::Find("Panel", /*includeInactive=*/true);
//   if (panel) ...
//
// Names compare ordinally and case-sensitively. The cache (SceneObjectCache)
// lives for the process and only grows; it holds weak handles, so a destroyed
// or renamed object is never answered from it. Root objects are read into one
// reused buffer (RootSceneObjectBuffer), so a search allocates no list per scene.
//
// Thread-safety: engine main thread only; the cache and buffer are unsynchronised.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "clientcore/platform/engine/scene_object.h"

namespace UnitTest::Utilities {

class SceneObjectExtensions {
 public:
  SceneObjectExtensions() = delete;

  static Engine::SceneObject Find(std::string_view name, bool includeInactive);

  // `root` when it has the name, else the first match below it: depth first,
  // parent before children, children in order. Absent when there is none.
  static Engine::SceneObject Find(std::string_view name, Engine::SceneObject root);

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
      return std::hash<std::string_view>{}(name);
    }
  };
  using Cache = std::unordered_map<std::string, Engine::SceneObject, NameHash, std::equal_to<>>;

  // Both created empty on first use.
  static Cache& SceneObjectCache();
  static std::vector<Engine::SceneObject>& RootSceneObjectBuffer();

  static Engine::SceneObject FromCache(std::string_view name, bool includeInactive);
  static Engine::SceneObject Remember(std::string_view name, Engine::SceneObject found);
  static Engine::SceneObject FindInLoadedScenes(std::string_view name);
  static Engine::SceneObject FindAmongAllInstances(std::string_view name);
};

}  // namespace UnitTest::Utilities
