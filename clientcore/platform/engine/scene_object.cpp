/*
 * Implements the handle by resolving its slot id in the current world at the start of each call,
 * so no record pointer is kept between calls. Simple reads and writes touch the found record
 * directly and fall back to a neutral answer when there is none. Operations that affect other
 * objects, scenes or component steps, such as SetActive, SetParent and Destroy, are handed to the
 * world whole, which keeps the linked records in step.
 */
#include "clientcore/platform/engine/scene_object.h"

#include <ostream>
#include <utility>

#include "clientcore/platform/engine/internal/world.h"
#include "clientcore/platform/engine/scene.h"

namespace Engine {

namespace {
// GetName returns a reference, so its fallback must outlive the call; a local or temporary string
// would leave the caller with a dangling one.
const std::string kNoObjectName;
}

using internal::CurrentWorld;

SceneObject SceneObject::Create(std::string name) {
  return CurrentWorld().CreateObject(std::move(name), false);
}

SceneObject SceneObject::CreateSceneless(std::string name) {
  return CurrentWorld().CreateObject(std::move(name), true);
}

SceneObject SceneObject::Find(std::string_view name) { return CurrentWorld().FindActive(name); }

std::vector<SceneObject> SceneObject::AllInstances() { return CurrentWorld().AllInstances(); }

bool SceneObject::IsAlive() const { return CurrentWorld().Find(*this) != nullptr; }

// The result refers to the record's own string and not to a copy, so take a copy if the text is
// needed after a rename or after the object is destroyed.
const std::string& SceneObject::GetName() const {
  const internal::ObjectRecord* record = CurrentWorld().Find(*this);
  return record != nullptr ? record->name : kNoObjectName;
}

void SceneObject::SetName(std::string name) {
  if (internal::ObjectRecord* record = CurrentWorld().Find(*this)) record->name = std::move(name);
}

bool SceneObject::IsActiveSelf() const {
  const internal::ObjectRecord* record = CurrentWorld().Find(*this);
  return record != nullptr && record->activeSelf;
}

// Reads a flag stored on the record instead of walking up the parents, so it is only right as long
// as the world refreshes it for the whole subtree on every activation or parent change.
bool SceneObject::IsActiveInHierarchy() const {
  const internal::ObjectRecord* record = CurrentWorld().Find(*this);
  return record != nullptr && record->activeInHierarchy;
}

void SceneObject::SetActive(bool active) { CurrentWorld().SetActive(*this, active); }

HideFlags SceneObject::GetHideFlags() const {
  const internal::ObjectRecord* record = CurrentWorld().Find(*this);
  return record != nullptr ? record->hideFlags : HideFlags::None;
}

void SceneObject::SetHideFlags(HideFlags flags) {
  if (internal::ObjectRecord* record = CurrentWorld().Find(*this)) record->hideFlags = flags;
}

SceneObject SceneObject::GetParent() const {
  internal::World& world = CurrentWorld();
  const internal::ObjectRecord* record = world.Find(*this);
  return record != nullptr ? world.Handle(record->parent) : SceneObject();
}

void SceneObject::SetParent(SceneObject parent) { CurrentWorld().SetParent(*this, parent); }

std::size_t SceneObject::GetChildCount() const {
  const internal::ObjectRecord* record = CurrentWorld().Find(*this);
  return record != nullptr ? record->children.size() : 0;
}

SceneObject SceneObject::GetChild(std::size_t index) const {
  internal::World& world = CurrentWorld();
  const internal::ObjectRecord* record = world.Find(*this);
  // The null test must come first because the bound is read from the record. The index is
  // unsigned, so a negative value converts to a huge one and is answered as absent too.
  if (record == nullptr || index >= record->children.size()) return {};
  return world.Handle(record->children[index]);
}

Scene SceneObject::GetScene() const { return CurrentWorld().SceneOf(*this); }

void SceneObject::KeepAcrossSceneLoads() { CurrentWorld().KeepAcrossSceneLoads(*this); }

bool SceneObject::IsKeptAcrossSceneLoads() const { return CurrentWorld().IsKept(*this); }

void SceneObject::Destroy() { CurrentWorld().DestroyObject(*this); }

// Returns a snapshot: components attached later do not show up in a list already taken.
std::vector<ComponentRef<Component>> SceneObject::GetComponents() const {
  internal::World& world = CurrentWorld();
  std::vector<ComponentRef<Component>> components;
  if (const internal::ObjectRecord* record = world.Find(*this)) {
    components.reserve(record->components.size());
    for (internal::SlotId ref : record->components)
      components.push_back(ComponentRef<Component>(world.FindComponent(ref)));
  }
  return components;
}

// Takes a plain function pointer so that the GetComponent template can pass a captureless lambda
// while the world's definition stays out of the header. That lambda tests with dynamic_cast, which
// is what makes the static_cast on the returned pointer valid.
Component* SceneObject::FirstComponent(bool (*matches)(const Component*)) const {
  internal::World& world = CurrentWorld();
  const internal::ObjectRecord* record = world.Find(*this);
  if (record == nullptr) return nullptr;
  for (internal::SlotId ref : record->components) {
    Component* component = world.FindComponent(ref);
    if (component != nullptr && matches(component)) return component;
  }
  return nullptr;
}

// Const because the world changes, not the handle. AddComponent builds the component before
// calling this, so its constructor runs even when the attachment is then refused.
internal::SlotId SceneObject::AttachComponent(std::unique_ptr<Component> component) const {
  return CurrentWorld().Attach(*this, std::move(component));
}

void PrintTo(const SceneObject& object, std::ostream* out) {
  if (object.IsAlive()) {
    *out << "SceneObject(\"" << object.GetName() << "\" #" << object.GetId() << ")";
  } else {
    *out << "SceneObject(absent #" << object.GetId() << ")";
  }
}

}  // namespace Engine
