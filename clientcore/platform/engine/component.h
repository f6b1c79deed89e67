// Component: the base class of behaviour attached to a scene object, and
// ComponentRef<T>, a weak handle to an attached component.
//
// Derive from Component and override the steps you need; the engine calls them:
//   OnCreated()   once, inside SceneObject::AddComponent;
//   OnEnabled()   when the component becomes enabled on an object active in
//                 the hierarchy (right after OnCreated when it starts so);
//   OnDisabled()  when that ends (own flag cleared, object deactivated, or
//                 before OnDestroyed);
//   OnFrame()     once per Tick() while enabled on an active object;
//   OnDestroyed() once, when the component or its object is destroyed.
// A step that throws is logged as an engine exception and the engine goes on.
// The constructor runs before the component is attached: Owner() is absent
// there; put set-up that needs the object into OnCreated().
//
// Routines (routine.h) are started on behalf of a component and stopped when
// the component is destroyed; disabling it does not stop them.
//
// ComponentRef<T> never dangles: once the component is destroyed it tests
// absent, Get() answers nullptr and -> throws Platform::NullReferenceException.
// Handles resolve in the current engine.
// Thread-safety: engine main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>

#include "clientcore/platform/engine/internal/slot_id.h"
#include "clientcore/platform/engine/routine.h"
#include "clientcore/platform/engine/scene_object.h"

namespace Engine {

namespace internal {
Component* ResolveComponent(SlotId id);
}

class Component {
 public:
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // The object the component is attached to; absent before the attach and
  // once the object is destroyed.
  SceneObject Owner() const;

  // The component's own enabled flag (initially true).
  bool Enabled() const { return enabled_; }
  // Changes the own flag; the enabled or disabled step runs inside the call
  // when the effective state changes.
  void SetEnabled(bool enabled);
  // Enabled and on an object active in the hierarchy: the state in which the
  // frame step runs.
  bool IsActiveAndEnabled() const { return notifiedEnabled_; }

  // Attached and not destroyed.
  bool IsAlive() const;

  // Destroys this component alone (disabled step if enabled, its routines
  // stopped, destroyed step). The memory is reclaimed once no step runs, so
  // `this` stays usable until the current step returns.
  void Destroy();

  // Takes over `routine`, runs its first step at once and keeps stepping it
  // once per frame until it ends, is stopped, or this component is destroyed.
  // An absent handle (with an engine error) when the component is not alive.
  RoutineHandle StartRoutine(Routine routine);
  // Stops a routine of this component; nothing when it has ended already.
  void StopRoutine(RoutineHandle routine);
  void StopAllRoutines();

 protected:
  Component() = default;

  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnFrame() {}
  virtual void OnDestroyed() {}

 private:
  friend class internal::World;
  template <class T>
  friend class ComponentRef;

  internal::SlotId ref_;
  internal::SlotId owner_;
  bool enabled_ = true;
  bool created_ = false;          // OnCreated has returned
  bool notifiedEnabled_ = false;  // the last of OnEnabled/OnDisabled run was OnEnabled
  bool destroying_ = false;
};

template <class T>
class ComponentRef {
 public:
  ComponentRef() = default;
  // A handle to `component` (absent for nullptr or a component not attached).
  ComponentRef(const T* component)
      : ref_(component == nullptr ? internal::SlotId{} : component->ref_) {}
  template <class U>
  requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
      ComponentRef(const ComponentRef<U>& other)
      : ref_(other.ref_) {}

  // The component, or nullptr once destroyed.
  T* Get() const { return static_cast<T*>(internal::ResolveComponent(ref_)); }
  bool IsAlive() const { return Get() != nullptr; }
  explicit operator bool() const { return IsAlive(); }
  // REQUIRES: IsAlive(); else throws Platform::NullReferenceException.
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  // A handle of another component type when the component is one (dynamic_cast).
  template <class U>
  ComponentRef<U> As() const {
    return ComponentRef<U>(dynamic_cast<U*>(Get()));
  }

  // Identity comparison across component types.
  template <class U>
  bool operator==(const ComponentRef<U>& other) const {
    return ref_ == other.ref_;
  }

 private:
  friend class SceneObject;
  friend class internal::World;
  template <class U>
  friend class ComponentRef;
  friend struct std::hash<ComponentRef<T>>;
  explicit ComponentRef(internal::SlotId ref) : ref_(ref) {}
  T& Checked() const;

  internal::SlotId ref_;
};

namespace internal {
[[noreturn]] void ThrowDestroyedComponent();
}

template <class T>
T& ComponentRef<T>::Checked() const {
  T* component = Get();
  if (component == nullptr) internal::ThrowDestroyedComponent();
  return *component;
}

}  // namespace Engine

template <class T>
struct std::hash<Engine::ComponentRef<T>> {
  std::size_t operator()(const Engine::ComponentRef<T>& ref) const noexcept {
    return std::hash<std::uint64_t>{}(ref.ref_.id);
  }
};
