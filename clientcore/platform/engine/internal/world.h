// The headless engine's scene graph, component lifecycle, scenes and routine
// scheduler. Reached only through the public handles (scene_object.h,
// component.h, scene.h, routine.h) and HeadlessEngine.
//
// Re-entrancy: every step the engine calls may change anything (create or
// destroy objects, reparent, start routines). The engine therefore never holds
// a reference into its tables across a step: it iterates over copied handle
// lists and resolves each handle again. Destroyed entities leave their tables
// at once and wait in a graveyard that is freed when the outermost engine call
// returns, so the component or routine whose step is running stays valid.
// Thread-safety: engine main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clientcore/platform/engine/component.h"
#include "clientcore/platform/engine/internal/slot_table.h"
#include "clientcore/platform/engine/routine.h"
#include "clientcore/platform/engine/scene.h"
#include "clientcore/platform/engine/scene_object.h"

namespace Engine::internal {

struct ObjectRecord {
  std::string name;
  bool activeSelf = true;
  bool activeInHierarchy = true;
  bool destroying = false;
  HideFlags hideFlags = HideFlags::None;
  SlotId parent;
  std::vector<SlotId> children;
  int scene = -1;  // index into the scene list; -1: none
  std::vector<SlotId> components;
};

struct SceneRecord {
  std::uint64_t id = 0;
  std::string name;
  int buildIndex = -1;
  bool loaded = false;
  std::vector<SlotId> roots;
};

struct RoutineRecord {
  Routine::Handle coroutine;
  SlotId owner;
  std::uint64_t resumeFrame = 0;
  std::uint64_t lastSteppedFrame = 0;
  bool ended = false;
  ~RoutineRecord() {
    if (coroutine) coroutine.destroy();
  }
};

class World {
 public:
  // REQUIRES: buildScenes is not empty.
  explicit World(std::vector<std::string> buildScenes);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Destroys every object (their steps run) and frees everything.
  void Shutdown();

  // One frame: frame steps of active-and-enabled components in attach order,
  // then the routine pass.
  void RunFrame();
  std::uint64_t FrameCount() const { return frame_; }
  // True while an engine step or routine is running.
  bool InStep() const { return depth_ > 0; }

  // Scene objects.
  SceneObject CreateObject(std::string name, bool sceneless);
  ObjectRecord* Find(SceneObject object) const { return objects_.Find(object.ref_); }
  void DestroyObject(SceneObject object);
  void SetActive(SceneObject object, bool active);
  void SetParent(SceneObject child, SceneObject parent);
  void KeepAcrossSceneLoads(SceneObject object);
  bool IsKept(SceneObject object) const;
  SceneObject FindActive(std::string_view name) const;
  std::vector<SceneObject> AllInstances() const;
  SceneObject Handle(SlotId ref) const { return SceneObject(ref); }
  Scene SceneOf(SceneObject object) const;

  // Components.
  SlotId Attach(SceneObject object, std::unique_ptr<Component> component);
  Component* FindComponent(SlotId ref) const { return components_.Find(ref); }
  void DestroyComponent(Component& component);
  void SetEnabled(Component& component, bool enabled);

  // Scenes.
  int BuildSceneCount() const { return buildSceneCount_; }
  Scene SceneAt(int index) const;
  const SceneRecord* FindScene(Scene scene) const;
  Scene ActiveScene() const { return SceneAt(activeScene_); }
  Scene KeptScene() const { return SceneAt(keptScene_); }
  [[nodiscard]] bool SetActiveScene(Scene scene);
  [[nodiscard]] bool LoadScene(int buildIndex, LoadSceneMode mode);
  [[nodiscard]] bool UnloadScene(int buildIndex);

  // Routines.
  RoutineHandle StartRoutine(Component& owner, Routine routine);
  bool IsRunning(RoutineHandle routine) const { return routines_.Find(routine.ref_) != nullptr; }
  void StopRoutine(const Component& owner, RoutineHandle routine);
  void StopRoutines(SlotId owner);

 private:
  // Counts nested engine calls; the outermost one frees the graveyard.
  class Call {
   public:
    explicit Call(World& world) : world_(world) { ++world_.depth_; }
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

   private:
    World& world_;
  };

  using Step = void (Component::*)();
  void Invoke(Component& component, Step step);
  // Runs OnEnabled/OnDisabled when the effective state differs from the last
  // one notified.
  void SyncEnabled(Component& component);
  // Recomputes active-in-hierarchy below `object` and syncs the components
  // whose object changed.
  void RefreshHierarchy(SlotId object);
  void CollectSubtree(SlotId object, std::vector<SlotId>& out) const;
  void Detach(SlotId object, ObjectRecord& record);
  void SetSceneRecursive(SlotId object, int scene);
  void DestroyRoots(int scene);
  void FreeObject(SlotId object);
  void FreeComponent(SlotId component);
  void Reclaim();

  bool Ready(const RoutineRecord& routine) const;
  void StepRoutine(SlotId ref, RoutineRecord& routine);
  void EndRoutine(SlotId routine);
  void RunRoutines();

  SlotTable<ObjectRecord> objects_;
  SlotTable<Component> components_;
  SlotTable<RoutineRecord> routines_;
  std::vector<SceneRecord> scenes_;  // build scenes, then the kept scene
  int buildSceneCount_ = 0;
  int keptScene_ = 0;
  int activeScene_ = 0;

  // Components in attach order and routines in start order. Entries of freed
  // ones are dropped at the start of the next frame (or routine pass), never
  // in between, so the lists only grow while steps run.
  std::vector<SlotId> frameOrder_;
  std::vector<SlotId> routineOrder_;
  std::size_t freedSinceCompaction_ = 0;
  std::uint64_t frame_ = 0;
  std::uint64_t endedRoutines_ = 0;
  std::uint64_t endedAtCompaction_ = 0;
  int depth_ = 0;
  bool shutDown_ = false;

  std::vector<std::unique_ptr<ObjectRecord>> deadObjects_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  std::vector<std::unique_ptr<RoutineRecord>> deadRoutines_;
};

// The world of the current engine (HeadlessEngine::Current()).
World& CurrentWorld();

}  // namespace Engine::internal
