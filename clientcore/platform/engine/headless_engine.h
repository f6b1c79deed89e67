// HeadlessEngine: the embedded engine that runs scene objects, components,
// routines, resources and downloads without a game engine, and the
// process-wide current engine that every handle resolves in.
//
// Services never get an engine handed to them (DownloadManager::Instance,
// RDTipsMgr::Inst create scene objects on their own), so handles and the
// Application, Resources and Downloads functions act on the current engine:
// the one installed by the innermost live ScopedEngine, else a default engine
// made on first use with default options and kept until the process ends (as
// leveldb's Env::Default()). Ids are unique across engines, so a handle from
// one engine tests absent in another.
//
// The loop advances only through Tick(): each call is one frame.
//   1. Pump() of the download backend,
//   2. OnFrame() of every enabled component on an active object, in attach
//      order (components attached during the frame start next frame),
//   3. one step of every running routine (routine.h).
// Destroying the engine destroys every object (their steps run, with the
// engine current), then frees the routines and the backend.
//
// Tests start each test from a fresh engine:
//   TEST(Panel, Blinks) {
//     Engine::ScopedEngine engine;          // fresh, current until the scope ends
//     auto panel = Engine::SceneObject::Create("Panel");
//     engine->Tick();
//   }
// Thread-safety: one thread (the main thread) uses the engines and handles.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "clientcore/platform/engine/application.h"
#include "clientcore/platform/engine/download_handle.h"
#include "clientcore/platform/engine/resources.h"

namespace Engine {

namespace internal {
class World;
}

struct EngineOptions {
  ApplicationInfo application = ApplicationInfo::DesktopDefaults();
  // The build list; the first scene is loaded and active at start. An empty
  // list stands for {"Main"}.
  std::vector<std::string> buildScenes = {"Main"};
  // Where built-in text assets are read; empty for none.
  std::filesystem::path resourcesFolder;
  // The download backend; nullptr for none (MissingDownloadBackend).
  std::shared_ptr<IDownloadBackend> downloadBackend;
};

class HeadlessEngine {
 public:
  explicit HeadlessEngine(EngineOptions options = {});
  ~HeadlessEngine();
  HeadlessEngine(const HeadlessEngine&) = delete;
  HeadlessEngine& operator=(const HeadlessEngine&) = delete;

  // The current engine (see above).
  static HeadlessEngine& Current();

  // Runs one frame. Refused with an engine error from inside a step or a
  // routine of this engine.
  void Tick();
  // Frames begun so far.
  std::uint64_t FrameCount() const;

  ApplicationInfo& Application() { return application_; }
  const ApplicationInfo& Application() const { return application_; }
  ResourceStore& Resources() { return resources_; }

  // nullptr installs MissingDownloadBackend.
  void SetDownloadBackend(std::shared_ptr<IDownloadBackend> backend);
  IDownloadBackend& DownloadBackend() { return *backend_; }

  // The scene graph; for the engine's own files.
  internal::World& World() { return *world_; }

 private:
  friend class ScopedEngine;

  ApplicationInfo application_;
  ResourceStore resources_;
  std::shared_ptr<IDownloadBackend> backend_;
  std::unique_ptr<internal::World> world_;
};

// Makes a fresh engine current for its lifetime; then destroys it (while
// still current) and restores the engine that was current before.
class ScopedEngine {
 public:
  explicit ScopedEngine(EngineOptions options = {});
  ~ScopedEngine();
  ScopedEngine(const ScopedEngine&) = delete;
  ScopedEngine& operator=(const ScopedEngine&) = delete;

  HeadlessEngine& operator*() { return *engine_; }
  HeadlessEngine* operator->() { return engine_.get(); }
  HeadlessEngine& Get() { return *engine_; }

 private:
  std::unique_ptr<HeadlessEngine> engine_;
  HeadlessEngine* previous_;
};

}  // namespace Engine
