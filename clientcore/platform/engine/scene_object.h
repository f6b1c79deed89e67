// SceneObject: a weak handle to a scene object of the current engine.
//
// A scene object has a name, its own active flag, a parent and ordered
// children, hide flags, a scene, and components (see component.h). The handle
// is a small value (copy it freely, compare by identity, use it as a hash key);
// it never dangles: once the object is destroyed every handle to it tests as
// absent, and operations on an absent handle do nothing and answer none, false,
// 0 or "".
//
//   Engine::SceneObject panel = Engine::SceneObject::Create("Panel");
//   auto dot = panel.AddComponent<RedDot>();      // created, then enabled step
//   panel.SetActive(false);                       // RedDot's disabled step
//   panel.Destroy();                              // destroyed step; panel tests absent
//
// Handles resolve in the current engine (headless_engine.h).
// Destruction is immediate: the disabled and destroyed steps of every
// component of the object and of its descendants run inside Destroy() (all
// disabled steps first, then all destroyed steps, parents before children),
// and the handles test absent when it returns. The memory of the components is
// reclaimed once no engine step is running any more, so a component may
// destroy its own object from inside one of its steps.
// While its steps run, a dying object still answers queries but refuses
// structural changes (new components, new parent, new children, activation).
// Thread-safety: engine main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "clientcore/platform/engine/internal/slot_id.h"
#include "clientcore/platform/flags.h"

namespace Engine {

class Component;
class Scene;
template <class T>
class ComponentRef;
namespace internal {
class World;
}

// Editor hints carried by an object. HideInHierarchy (value 1) hides the
// object from hierarchy listings such as the last-resort name search over all
// instances.
enum class HideFlags : std::uint32_t {
  None = 0,
  HideInHierarchy = 1,
  HideInInspector = 2,
  DontSaveInEditor = 4,
  NotEditable = 8,
  DontSaveInBuild = 16,
};
CLIENTCORE_FLAGS(HideFlags);

class SceneObject {
 public:
  // The absent handle.
  SceneObject() = default;

  // A new active root object in the active scene.
  static SceneObject Create(std::string name);
  // A new active root object that belongs to no scene (like a template kept in
  // memory). Scene loads never destroy it; lookups by name among active
  // objects never find it; AllInstances() lists it.
  static SceneObject CreateSceneless(std::string name);

  // The first object named exactly `name` that is active in the hierarchy,
  // searching the loaded build scenes by build index, then the scene of kept
  // objects; roots in order, depth first, parents before children. Absent
  // when there is none. The name is matched whole (no path syntax).
  static SceneObject Find(std::string_view name);

  // Every live scene object in memory, inactive and scene-less ones
  // included, in creation order.
  static std::vector<SceneObject> AllInstances();

  // True while the object exists (not destroyed).
  bool IsAlive() const;
  explicit operator bool() const { return IsAlive(); }
  bool operator==(const SceneObject&) const = default;

  // "" when absent.
  const std::string& GetName() const;
  void SetName(std::string name);

  // The object's own active flag (false when absent).
  bool IsActiveSelf() const;
  // Active itself and every ancestor active (false when absent).
  bool IsActiveInHierarchy() const;
  // Changes the own flag; the enabled/disabled steps of the components whose
  // effective state changes (here and below) run inside the call.
  void SetActive(bool active);

  HideFlags GetHideFlags() const;
  void SetHideFlags(HideFlags flags);

  // Absent for a root.
  SceneObject GetParent() const;
  // Makes this object the last child of `parent`, or a root of its current
  // scene when `parent` is absent. The object and its subtree join the
  // parent's scene. A parent that is this object or one of its descendants is
  // refused with an engine error.
  void SetParent(SceneObject parent);
  std::size_t GetChildCount() const;
  // REQUIRES: index < GetChildCount(); else absent.
  SceneObject GetChild(std::size_t index) const;

  // The scene the object belongs to; invalid for scene-less (and absent) ones.
  Scene GetScene() const;
  // Keeps the object across scene loads: its root, with the whole subtree,
  // moves to the scene of kept objects.
  void KeepAcrossSceneLoads();
  bool IsKeptAcrossSceneLoads() const;

  // Destroys the object, its components and its descendants (see above).
  // Nothing when absent.
  void Destroy();

  // Constructs a T from `args`, attaches it, runs its created step and then,
  // when it is enabled and the object active in the hierarchy, its enabled
  // step. Steps that throw are logged as engine exceptions; the component stays
  // attached. Absent (with an engine error) when the object is absent or dying.
  template <class T, class... Args>
  ComponentRef<T> AddComponent(Args&&... args);

  // The first component, in attach order, that is a T (or derives from it).
  template <class T>
  ComponentRef<T> GetComponent() const;

  // Every live component of the object, in attach order.
  std::vector<ComponentRef<Component>> GetComponents() const;

  // The process-wide unique id of the object; 0 when default-constructed.
  std::uint64_t GetId() const { return ref_.id; }

 private:
  friend class internal::World;
  friend struct std::hash<SceneObject>;
  explicit SceneObject(internal::SlotId ref) : ref_(ref) {}
  internal::SlotId AttachComponent(std::unique_ptr<Component> component) const;
  // The first component, in attach order, for which `matches` is true.
  Component* FirstComponent(bool (*matches)(const Component*)) const;

  internal::SlotId ref_;
};

// Test output: SceneObject("name" #id), or SceneObject(absent #id).
void PrintTo(const SceneObject& object, std::ostream* out);

}  // namespace Engine

template <>
struct std::hash<Engine::SceneObject> {
  std::size_t operator()(const Engine::SceneObject& object) const noexcept {
    return std::hash<std::uint64_t>{}(object.ref_.id);
  }
};

#include "clientcore/platform/engine/component.h"

namespace Engine {

template <class T, class... Args>
ComponentRef<T> SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>,
                "AddComponent needs a class derived from Engine::Component");
  return ComponentRef<T>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
ComponentRef<T> SceneObject::GetComponent() const {
  Component* found =
      FirstComponent([](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
  return ComponentRef<T>(static_cast<T*>(found));
}

}  // namespace Engine
