/*
 * Keeps objects, components and routines in slot tables and links them only by ids, so every link
 * is looked up again before use. Public operations that can run component steps first open a Call,
 * change the flags and lists, and then run the steps. Destruction flows from DestroyObject or
 * DestroyComponent through FreeObject and FreeComponent into the dead lists, which Reclaim empties
 * once the call depth is back to zero. SyncEnabled is the single place that decides whether a
 * component hears OnEnabled or OnDisabled. RunFrame advances the frame number, runs the frame
 * steps and then lets RunRoutines resume whatever is ready.
 */
#include "clientcore/platform/engine/internal/world.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <string>
#include <utility>

#include "clientcore/platform/log.h"

namespace Engine::internal {

namespace {

// Rethrowing is the way to get at the type held by an exception_ptr. The pointer must not be null:
// callers pass the exception being handled or an error they have tested.
void LogStepFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Platform::Log::Exception(e);
  } catch (...) {
    Platform::Log::Error("An engine step failed with an exception that is not a std::exception.");
  }
}

// Removes the first match and keeps the order of the rest, which matters for child and root order.
// A value that is not in the list is ignored, so callers need not check first.
template <class T>
void EraseValue(std::vector<T>& values, const T& value) {
  auto it = std::find(values.begin(), values.end(), value);
  if (it != values.end()) values.erase(it);
}

}  // namespace

// Counting starts at 1 because 0 means "none" in a SlotId. Relaxed order is enough: fetch_add
// alone makes concurrent callers get different numbers, and nothing else is published through the
// counter.
std::uint64_t NextUniqueId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// Reclaim raises the depth to 1 while it works, so a Call opened by a destructor goes from 2 back
// to 1 and does not start a second Reclaim.
World::Call::~Call() {
  if (--world_.depth_ == 0) world_.Reclaim();
}

// Scene indices equal build indices, and the kept scene follows them: two names give build scenes
// 0 and 1 and keptScene_ 2. The kept record leaves buildIndex at -1, which is how SetActiveScene
// recognises and refuses it.
World::World(std::vector<std::string> buildScenes) {
  for (std::string& name : buildScenes) {
    SceneRecord scene;
    scene.id = NextUniqueId();
    scene.name = std::move(name);
    scene.buildIndex = static_cast<int>(scenes_.size());
    scenes_.push_back(std::move(scene));
  }
  buildSceneCount_ = static_cast<int>(scenes_.size());
  SceneRecord kept;
  kept.id = NextUniqueId();
  kept.name = "KeptAcrossSceneLoads";
  kept.loaded = true;
  scenes_.push_back(std::move(kept));
  keptScene_ = buildSceneCount_;
  scenes_[0].loaded = true;
  activeScene_ = 0;
}

World::~World() { Shutdown(); }

// A second call returns at once, so the destructor may follow an explicit Shutdown. The round
// limit stops steps that keep creating objects from prolonging the loop without end.
void World::Shutdown() {
  if (shutDown_) return;
  {
    Call call(*this);
    // Destroyed steps may create objects; a few rounds take those too.
    for (int round = 0; round < 4 && objects_.Size() > 0; ++round) {
      // AllInstances returns a copy, so destroying one object may take others of the list with it;
      // DestroyObject ignores handles that no longer resolve.
      for (SceneObject object : AllInstances()) DestroyObject(object);
    }
  }
  shutDown_ = true;
  // Routines whose components are gone are stopped already; free the rest.
  for (SlotId routine : routineOrder_) {
    if (routines_.Find(routine) != nullptr) EndRoutine(routine);
  }
  Reclaim();
}

// Each list is moved into a local before it is cleared, because a destructor may add to the member
// list meanwhile; the loop then goes round again. Routines go before components and components
// before objects, so coroutine locals are destroyed while the components they may refer to still
// exist.
void World::Reclaim() {
  // Freeing runs destructors of components and coroutine locals, which may
  // call back into the engine; keep the depth up so that nothing re-enters.
  ++depth_;
  while (!deadObjects_.empty() || !deadComponents_.empty() || !deadRoutines_.empty()) {
    auto routines = std::move(deadRoutines_);
    routines.clear();
    auto components = std::move(deadComponents_);
    components.clear();
    auto objects = std::move(deadObjects_);
    objects.clear();
  }
  --depth_;
}

// An exception ends only the step that threw it. Callers rely on this to finish their work: after
// a throwing OnDestroyed, for example, the component is still freed.
void World::Invoke(Component& component, Step step) {
  try {
    (component.*step)();
  } catch (...) {
    LogStepFailure(std::current_exception());
  }
}

// ---- scene objects ----

SceneObject World::CreateObject(std::string name, bool sceneless) {
  auto record = std::make_unique<ObjectRecord>();
  record->name = std::move(name);
  // A sceneless object gets scene -1 and enters no root list, so scene loads and FindActive pass
  // it by. Shutdown still reaches it, because AllInstances walks the table.
  record->scene = sceneless ? -1 : activeScene_;
  SlotId ref = objects_.Insert(std::move(record));
  if (!sceneless) scenes_[activeScene_].roots.push_back(ref);
  return SceneObject(ref);
}

// `out` serves as both queue and result. If A has children B and C, and B has child D, it grows to
// A, B, C, D, so parents come before their children. The loop uses an index because each insert
// may reallocate the vector.
void World::CollectSubtree(SlotId object, std::vector<SlotId>& out) const {
  std::size_t first = out.size();
  out.push_back(object);
  for (std::size_t i = first; i < out.size(); ++i) {
    const ObjectRecord* record = objects_.Find(out[i]);
    if (record != nullptr) out.insert(out.end(), record->children.begin(), record->children.end());
  }
}

// Works in phases over the whole subtree: mark, disable, run OnDestroyed, unlink, free. Everything
// is marked before the first step runs, so no step can attach a component to a dying object,
// reparent it or start destroying it again.
void World::DestroyObject(SceneObject object) {
  ObjectRecord* record = Find(object);
  if (record == nullptr || record->destroying) return;
  Call call(*this);
  std::vector<SlotId> subtree;
  CollectSubtree(object.ref_, subtree);
  std::vector<SlotId> dying;  // objects of the subtree not already dying
  for (SlotId ref : subtree) {
    ObjectRecord* r = objects_.Find(ref);
    if (r == nullptr || r->destroying) continue;
    r->destroying = true;
    dying.push_back(ref);
  }
  std::vector<SlotId> components;
  for (SlotId ref : dying) {
    // No step has run since the subtree was marked, so these refs still resolve without a check.
    const ObjectRecord* r = objects_.Find(ref);
    components.insert(components.end(), r->components.begin(), r->components.end());
  }
  for (SlotId ref : components) {
    Component* c = components_.Find(ref);
    if (c == nullptr || c->destroying_) continue;
    c->destroying_ = true;
    // With destroying_ set the effective state is false, so a component that was told it is
    // enabled gets OnDisabled here. The whole subtree is disabled before the first OnDestroyed
    // below.
    SyncEnabled(*c);
  }
  for (SlotId ref : components) {
    if (Component* c = components_.Find(ref)) {
      StopRoutines(ref);
      Invoke(*c, &Component::OnDestroyed);
    }
  }
  // Only the top object hangs from something that survives; the links inside the subtree vanish
  // with their records.
  if (ObjectRecord* r = objects_.Find(object.ref_)) Detach(object.ref_, *r);
  for (SlotId ref : dying) FreeObject(ref);
}

void World::FreeObject(SlotId object) {
  ObjectRecord* record = objects_.Find(object);
  if (record == nullptr) return;
  for (SlotId component : record->components) FreeComponent(component);
  deadObjects_.push_back(objects_.Remove(object));
}

// Moves the component to the graveyard without destroying it, since its own step may be on the
// call stack. Its frameOrder_ entry stays behind; the counter tells the next RunFrame to drop it.
void World::FreeComponent(SlotId component) {
  if (components_.Find(component) == nullptr) return;
  StopRoutines(component);
  deadComponents_.push_back(components_.Remove(component));
  ++freedSinceCompaction_;
}

// An object is listed either in its parent's children or in its scene's roots, and this removes it
// from there. The scene index is left as it was, so SetParent can put a child without a new parent
// among the roots of the same scene.
void World::Detach(SlotId object, ObjectRecord& record) {
  if (ObjectRecord* parent = objects_.Find(record.parent)) {
    EraseValue(parent->children, object);
  } else if (record.scene >= 0) {
    EraseValue(scenes_[record.scene].roots, object);
  }
  record.parent = {};
}

void World::SetActive(SceneObject object, bool active) {
  ObjectRecord* record = Find(object);
  if (record == nullptr || record->destroying || record->activeSelf == active) return;
  Call call(*this);
  record->activeSelf = active;
  RefreshHierarchy(object.ref_);
}

// Only real changes spread. If A is switched off and its child B was already inactive, B keeps its
// state and the walk skips everything below B, whose flags depend on B alone.
void World::RefreshHierarchy(SlotId object) {
  // First bring every flag up to date, then run the steps, so that a step
  // sees a consistent hierarchy.
  std::vector<SlotId> changed;
  std::vector<SlotId> pending{object};
  while (!pending.empty()) {
    SlotId ref = pending.back();
    pending.pop_back();
    ObjectRecord* record = objects_.Find(ref);
    if (record == nullptr) continue;
    const ObjectRecord* parent = objects_.Find(record->parent);
    bool active = record->activeSelf && (parent == nullptr || parent->activeInHierarchy);
    if (active == record->activeInHierarchy) continue;
    record->activeInHierarchy = active;
    changed.push_back(ref);
    // Pushed in reverse so that the stack yields the first child first, which gives the steps
    // below a parent-first, sibling-order sequence.
    pending.insert(pending.end(), record->children.rbegin(), record->children.rend());
  }
  std::vector<SlotId> components;
  for (SlotId ref : changed) {
    if (const ObjectRecord* record = objects_.Find(ref)) {
      components.insert(components.end(), record->components.begin(), record->components.end());
    }
  }
  for (SlotId ref : components) {
    // SyncEnabled reads the state as it is now, so if an earlier step of this loop has already
    // switched a component back, it is not told about the outdated change.
    if (Component* c = components_.Find(ref)) SyncEnabled(*c);
  }
}

void World::SetSceneRecursive(SlotId object, int scene) {
  std::vector<SlotId> subtree;
  CollectSubtree(object, subtree);
  for (SlotId ref : subtree) objects_.Find(ref)->scene = scene;
}

// An empty parent handle turns the child into a root; a handle that has an id but no longer
// resolves is an error instead. The child takes over the scene of its new parent, even when that
// is -1.
void World::SetParent(SceneObject child, SceneObject parent) {
  ObjectRecord* record = Find(child);
  if (record == nullptr || record->destroying) return;
  ObjectRecord* parentRecord = Find(parent);
  if (parent.ref_.id != 0 && (parentRecord == nullptr || parentRecord->destroying)) {
    Platform::Log::Error("Cannot set the parent of '" + record->name +
                         "': the new parent is destroyed.");
    return;
  }
  if (record->parent == parent.ref_) return;
  // Climbs from the new parent to its root. With B below A, making A a child of B visits B, then
  // A, and is refused; passing the same object twice fails on the first comparison. A cycle would
  // make this climb and the subtree walks endless.
  for (SlotId up = parent.ref_; up.id != 0; up = objects_.Find(up)->parent) {
    if (up == child.ref_) {
      Platform::Log::Error("Cannot make '" + record->name +
                           "' a child of itself or of its own descendant.");
      return;
    }
  }
  Call call(*this);
  // Detach looks up the old parent in the record, so it must run before the new parent is stored.
  Detach(child.ref_, *record);
  record->parent = parent.ref_;
  if (parentRecord != nullptr) {
    parentRecord->children.push_back(child.ref_);
    if (parentRecord->scene != record->scene) SetSceneRecursive(child.ref_, parentRecord->scene);
  } else if (record->scene >= 0) {
    scenes_[record->scene].roots.push_back(child.ref_);
  }
  // Comes last because it can run steps, after which `record` and `parentRecord` may no longer be
  // in the table.
  RefreshHierarchy(child.ref_);
}

// Moves the whole tree that contains the object, not just the object: a child cannot be in another
// scene than its parent.
void World::KeepAcrossSceneLoads(SceneObject object) {
  ObjectRecord* record = Find(object);
  if (record == nullptr || record->destroying) return;
  SlotId root = object.ref_;
  ObjectRecord* rootRecord = record;
  while (ObjectRecord* parent = objects_.Find(rootRecord->parent)) {
    root = rootRecord->parent;
    rootRecord = parent;
  }
  if (rootRecord->scene == keptScene_) return;
  if (rootRecord->scene >= 0) EraseValue(scenes_[rootRecord->scene].roots, root);
  scenes_[keptScene_].roots.push_back(root);
  SetSceneRecursive(root, keptScene_);
}

bool World::IsKept(SceneObject object) const {
  const ObjectRecord* record = Find(object);
  return record != nullptr && record->scene == keptScene_;
}

// Searches each scene depth first, in child order. Build scenes go by index, whichever is active,
// and the kept scene comes last, so of two equal names in scenes 0 and 2 the one in scene 0 wins.
SceneObject World::FindActive(std::string_view name) const {
  std::vector<SlotId> pending;
  auto search = [&](const SceneRecord& scene) -> SlotId {
    pending.assign(scene.roots.rbegin(), scene.roots.rend());
    while (!pending.empty()) {
      SlotId ref = pending.back();
      pending.pop_back();
      const ObjectRecord* record = objects_.Find(ref);
      if (record == nullptr || !record->activeInHierarchy) continue;  // inactive: so is the subtree
      if (record->name == name) return ref;
      pending.insert(pending.end(), record->children.rbegin(), record->children.rend());
    }
    return {};
  };
  for (int i = 0; i < buildSceneCount_; ++i) {
    if (!scenes_[i].loaded) continue;
    if (SlotId found = search(scenes_[i]); found.id != 0) return SceneObject(found);
  }
  return SceneObject(search(scenes_[keptScene_]));
}

std::vector<SceneObject> World::AllInstances() const {
  std::vector<SceneObject> all;
  all.reserve(objects_.Size());
  objects_.ForEach([&](SlotId ref, const ObjectRecord&) { all.push_back(SceneObject(ref)); });
  // Ids grow with each creation while slots are reused, so sorting by id gives creation order
  // where table order would not.
  std::sort(all.begin(), all.end(),
            [](SceneObject a, SceneObject b) { return a.ref_.id < b.ref_.id; });
  return all;
}

Scene World::SceneOf(SceneObject object) const {
  const ObjectRecord* record = Find(object);
  return record == nullptr || record->scene < 0 ? Scene() : SceneAt(record->scene);
}

// ---- components ----

SlotId World::Attach(SceneObject object, std::unique_ptr<Component> component) {
  ObjectRecord* record = Find(object);
  if (record == nullptr || record->destroying) {
    Platform::Log::Error("Cannot add a component to a scene object that is destroyed.");
    return {};
  }
  Call call(*this);
  Component& c = *component;
  SlotId ref = components_.Insert(std::move(component));
  c.ref_ = ref;
  c.owner_ = object.ref_;
  record->components.push_back(ref);
  frameOrder_.push_back(ref);
  Invoke(c, &Component::OnCreated);
  // While created_ is false SyncEnabled does nothing, so SetEnabled(false) inside OnCreated only
  // stores the flag and no OnEnabled follows. Writing through `c` is valid even if OnCreated
  // destroyed the component, because the open Call delays its release.
  c.created_ = true;
  if (components_.Find(ref) != nullptr) SyncEnabled(c);
  return ref;
}

void World::SyncEnabled(Component& component) {
  if (!component.created_) return;
  const ObjectRecord* owner = objects_.Find(component.owner_);
  bool enabled = !component.destroying_ && component.enabled_ && owner != nullptr &&
                 !owner->destroying && owner->activeInHierarchy;
  if (enabled == component.notifiedEnabled_) return;
  // Recorded before the step runs so that nested changes compare with the right state: if
  // OnEnabled calls SetEnabled(false), the inner call sees true against false and runs OnDisabled.
  component.notifiedEnabled_ = enabled;
  Invoke(component, enabled ? &Component::OnEnabled : &Component::OnDisabled);
}

void World::SetEnabled(Component& component, bool enabled) {
  if (component.destroying_ || component.enabled_ == enabled) return;
  Call call(*this);
  component.enabled_ = enabled;
  // A component that is not in the table just keeps the flag; Attach applies it after OnCreated.
  if (components_.Find(component.ref_) != nullptr) SyncEnabled(component);
}

void World::DestroyComponent(Component& component) {
  if (components_.Find(component.ref_) == nullptr || component.destroying_) return;
  Call call(*this);
  SlotId ref = component.ref_;
  component.destroying_ = true;
  SyncEnabled(component);
  StopRoutines(ref);
  Invoke(component, &Component::OnDestroyed);
  // The steps above may have removed the owner, so it is looked up afresh; FreeComponent likewise
  // ignores a component that is already gone.
  if (ObjectRecord* owner = objects_.Find(component.owner_)) EraseValue(owner->components, ref);
  FreeComponent(ref);
}

// ---- scenes ----

Scene World::SceneAt(int index) const {
  if (index < 0 || index >= static_cast<int>(scenes_.size())) return Scene();
  return Scene(SlotId{static_cast<std::uint32_t>(index), scenes_[index].id});
}

// The slot is the scene's index, and comparing the id as well rejects a handle that belongs to
// another world.
const SceneRecord* World::FindScene(Scene scene) const {
  if (scene.ref_.id == 0 || scene.ref_.slot >= scenes_.size()) return nullptr;
  const SceneRecord& record = scenes_[scene.ref_.slot];
  return record.id == scene.ref_.id ? &record : nullptr;
}

bool World::SetActiveScene(Scene scene) {
  const SceneRecord* record = FindScene(scene);
  if (record == nullptr || !record->loaded || record->buildIndex < 0) return false;
  activeScene_ = record->buildIndex;
  return true;
}

void World::DestroyRoots(int scene) {
  // Destroying a root can run steps that create objects; the scene is
  // unloaded (or about to be reloaded) already, so new objects land elsewhere.
  while (!scenes_[scene].roots.empty()) {
    std::vector<SlotId> roots = scenes_[scene].roots;
    for (SlotId root : roots) DestroyObject(SceneObject(root));
  }
}

// Additive loading only sets the flag and leaves the active scene alone. Otherwise all flags and
// the active scene change before any object is destroyed, so steps already see the new state.
// Loading 2 while 0 and 2 are loaded gives replaced = {0, 2}: scene 0 is emptied and scene 2 loses
// just its earlier roots. Kept and sceneless objects are not touched.
bool World::LoadScene(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || buildIndex >= buildSceneCount_) {
    Platform::Log::Error("Cannot load scene " + std::to_string(buildIndex) +
                         ": it is not in the build list.");
    return false;
  }
  Call call(*this);
  if (mode == LoadSceneMode::Additive) {
    scenes_[buildIndex].loaded = true;
    return true;
  }
  std::vector<int> replaced;
  for (int i = 0; i < buildSceneCount_; ++i) {
    if (scenes_[i].loaded) replaced.push_back(i);
    scenes_[i].loaded = false;
  }
  // Objects created by steps during the unload join the new scene.
  scenes_[buildIndex].loaded = true;
  activeScene_ = buildIndex;
  for (int i : replaced) {
    if (i == buildIndex) {
      // Reloading the active scene: only the objects it held before go.
      for (SlotId root : std::exchange(scenes_[i].roots, {})) DestroyObject(SceneObject(root));
    } else {
      DestroyRoots(i);
    }
  }
  return true;
}

bool World::UnloadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= buildSceneCount_ || !scenes_[buildIndex].loaded) {
    Platform::Log::Error("Cannot unload scene " + std::to_string(buildIndex) +
                         ": it is not loaded.");
    return false;
  }
  // The lowest other loaded scene takes over if the active one goes: with 0, 1 and 2 loaded and 1
  // active, unloading 1 activates 0. Without such a scene the call is refused, as new objects
  // would have no loaded scene to join.
  int next = -1;
  for (int i = 0; i < buildSceneCount_ && next < 0; ++i) {
    if (i != buildIndex && scenes_[i].loaded) next = i;
  }
  if (next < 0) {
    Platform::Log::Error("Cannot unload scene " + std::to_string(buildIndex) +
                         ": it is the last loaded scene.");
    return false;
  }
  Call call(*this);
  scenes_[buildIndex].loaded = false;
  if (activeScene_ == buildIndex) activeScene_ = next;
  DestroyRoots(buildIndex);
  return true;
}

// ---- frame loop and routines ----

void World::RunFrame() {
  Call call(*this);
  ++frame_;
  if (freedSinceCompaction_ > 0) {
    std::erase_if(frameOrder_, [&](SlotId ref) { return components_.Find(ref) == nullptr; });
    freedSinceCompaction_ = 0;
  }
  // Steps may attach components (appended: they start next frame) but never
  // shorten the list, so walking the first `count` by index is safe.
  const std::size_t count = frameOrder_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_.Find(frameOrder_[i]);
    // notifiedEnabled_ is tested rather than enabled_, so a frame step runs only for a component
    // whose last notification was OnEnabled.
    if (c != nullptr && c->notifiedEnabled_ && !c->destroying_) {
      try {
        c->OnFrame();
      } catch (...) {
        LogStepFailure(std::current_exception());
      }
    }
  }
  RunRoutines();
}

// The routine runs at once, up to its first wait, before this returns. It may therefore have ended
// already, in which case IsRunning is false for the returned handle.
RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
  if (components_.Find(owner.ref_) == nullptr || owner.destroying_ || shutDown_) {
    Platform::Log::Error("Cannot start a routine on a component that is not alive.");
    return {};
  }
  if (!routine.handle_) return {};
  Call call(*this);
  auto record = std::make_unique<RoutineRecord>();
  // Ownership of the coroutine passes to the record, whose destructor destroys it; the Routine is
  // left empty.
  record->coroutine = std::exchange(routine.handle_, {});
  record->owner = owner.ref_;
  RoutineRecord& r = *record;
  SlotId ref = routines_.Insert(std::move(record));
  routineOrder_.push_back(ref);
  StepRoutine(ref, r);
  return RoutineHandle(ref);
}

bool World::Ready(const RoutineRecord& routine) const {
  const Routine::promise_type& promise = routine.coroutine.promise();
  switch (promise.wait) {
    case Routine::Wait::NextFrame:
      return routine.resumeFrame <= frame_;
    case Routine::Wait::Routine:
      // A target counts as finished whether it completed, failed or was stopped, and an empty
      // handle never blocks, since none of these resolve in the table.
      return !IsRunning(promise.target);
    case Routine::Wait::Nothing:
      break;
  }
  return false;
}

// Resumes the coroutine once and files the outcome. A wait for the next frame in frame 5 sets
// resumeFrame to 6. The old wait is cleared first, so it cannot be mistaken for a new one.
void World::StepRoutine(SlotId ref, RoutineRecord& routine) {
  routine.lastSteppedFrame = frame_;
  Routine::promise_type& promise = routine.coroutine.promise();
  promise.wait = Routine::Wait::Nothing;
  routine.coroutine.resume();
  // The record is in the graveyard by now but still allocated, because the caller's Call is open.
  if (routine.ended) return;  // stopped from inside its own step
  if (promise.error) {
    LogStepFailure(promise.error);
    EndRoutine(ref);
  } else if (routine.coroutine.done()) {
    EndRoutine(ref);
  } else if (promise.wait == Routine::Wait::NextFrame) {
    routine.resumeFrame = frame_ + 1;
  }
}

// Runs no user code: the coroutine is destroyed later, in Reclaim. The counter makes RunRoutines
// drop the stale entry and repeat its pass for routines that waited on this one.
void World::EndRoutine(SlotId routine) {
  RoutineRecord* record = routines_.Find(routine);
  if (record == nullptr) return;
  record->ended = true;
  ++endedRoutines_;
  deadRoutines_.push_back(routines_.Remove(routine));
}

void World::StopRoutine(const Component& owner, RoutineHandle routine) {
  const RoutineRecord* record = routines_.Find(routine.ref_);
  // A component can stop only its own routines; a handle to another's, or to one that ended, is
  // ignored.
  if (record == nullptr || record->owner != owner.ref_) return;
  Call call(*this);
  EndRoutine(routine.ref_);
}

void World::StopRoutines(SlotId owner) {
  for (SlotId ref : routineOrder_) {
    const RoutineRecord* record = routines_.Find(ref);
    if (record != nullptr && record->owner == owner) EndRoutine(ref);
  }
}

void World::RunRoutines() {
  if (endedRoutines_ != endedAtCompaction_) {
    std::erase_if(routineOrder_, [&](SlotId ref) { return routines_.Find(ref) == nullptr; });
    endedAtCompaction_ = endedRoutines_;
  }
  // Repeat while routines end, so that a routine waiting for one that ended
  // in this pass resumes in this pass too; each routine steps once per frame.
  // Routines started meanwhile are appended and have stepped this frame.
  for (;;) {
    // Suppose A waits for B and comes first in the order. Pass one skips A and B ends; the changed
    // counter causes pass two, where A is ready and steps. A pass in which nothing ends is the
    // last.
    std::uint64_t endedBefore = endedRoutines_;
    const std::size_t count = routineOrder_.size();
    for (std::size_t i = 0; i < count; ++i) {
      SlotId ref = routineOrder_[i];
      RoutineRecord* routine = routines_.Find(ref);
      if (routine != nullptr && routine->lastSteppedFrame != frame_ && Ready(*routine))
        StepRoutine(ref, *routine);
    }
    if (endedRoutines_ == endedBefore) break;
  }
}

}  // namespace Engine::internal
