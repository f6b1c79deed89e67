/*
 * Forwards calls on components and routine handles to the current world, which keeps the state
 * behind their slot ids. A call therefore acts on whichever world is current when it is made.
 */
#include "clientcore/platform/engine/component.h"

#include <utility>

#include "clientcore/platform/engine/internal/world.h"
#include "clientcore/platform/errors.h"

namespace Engine {

using internal::CurrentWorld;

Component* internal::ResolveComponent(SlotId id) { return CurrentWorld().FindComponent(id); }

void internal::ThrowDestroyedComponent() {
  throw Platform::NullReferenceException(
      "The component has been destroyed, but it is still being accessed.");
}

SceneObject Component::Owner() const {
  internal::World& world = CurrentWorld();
  SceneObject owner = world.Handle(owner_);
  // Looks the handle up before returning it, so a destroyed owner gives an absent object instead
  // of a stale handle.
  return world.Find(owner) != nullptr ? owner : SceneObject();
}

void Component::SetEnabled(bool enabled) { CurrentWorld().SetEnabled(*this, enabled); }

// A destroyed component's id no longer resolves to this object, so the comparison fails.
bool Component::IsAlive() const { return CurrentWorld().FindComponent(ref_) == this; }

void Component::Destroy() { CurrentWorld().DestroyComponent(*this); }

RoutineHandle Component::StartRoutine(Routine routine) {
  return CurrentWorld().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle routine) { CurrentWorld().StopRoutine(*this, routine); }

void Component::StopAllRoutines() { CurrentWorld().StopRoutines(ref_); }

bool RoutineHandle::IsRunning() const { return CurrentWorld().IsRunning(*this); }

}  // namespace Engine
