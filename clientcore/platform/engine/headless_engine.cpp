/*
 * Keeps the process-wide pointer to the engine in force, and drives an engine's frames and its
 * teardown. A ScopedEngine saves that pointer, replaces it and later puts it back; the engine's
 * destructor sets it once more for the time its world goes down. Handles reach the scene graph
 * through CurrentWorld(), so this pointer decides which world they act in.
 */
#include "clientcore/platform/engine/headless_engine.h"

#include <utility>

#include "clientcore/platform/engine/downloads.h"
#include "clientcore/platform/engine/internal/world.h"
#include "clientcore/platform/log.h"

namespace Engine {

namespace {

// The engine installed by the innermost live ScopedEngine; nullptr: default.
HeadlessEngine* installed = nullptr;

std::vector<std::string> BuildScenesOrDefault(std::vector<std::string> scenes) {
  if (scenes.empty()) scenes.emplace_back("Main");
  return scenes;
}

// Keeps `backend_` from ever being null, so Tick() and DownloadBackend() dereference it unchecked.
std::shared_ptr<IDownloadBackend> BackendOrMissing(std::shared_ptr<IDownloadBackend> backend) {
  return backend != nullptr ? std::move(backend) : std::make_shared<MissingDownloadBackend>();
}

}  // namespace

HeadlessEngine::HeadlessEngine(EngineOptions options)
    : application_(std::move(options.application)),
      resources_(std::move(options.resourcesFolder)),
      backend_(BackendOrMissing(std::move(options.downloadBackend))),
      world_(
          std::make_unique<internal::World>(BuildScenesOrDefault(std::move(options.buildScenes)))) {
}

HeadlessEngine::~HeadlessEngine() {
  // Steps that run while the objects go down resolve handles in this engine.
  HeadlessEngine* previous = std::exchange(installed, this);
  // Shutdown comes before the reset because reset() nulls `world_` before deleting: steps run from
  // here still reach World().
  world_->Shutdown();
  world_.reset();
  // If this engine was itself installed, nullptr goes back instead of its own soon dangling
  // address.
  installed = previous == this ? nullptr : previous;
}

HeadlessEngine& HeadlessEngine::Current() {
  if (installed != nullptr) return *installed;
  // Allocated and not deleted, so no engine teardown runs among the static destructors at exit.
  static HeadlessEngine* const defaultEngine = new HeadlessEngine();
  return *defaultEngine;
}

void HeadlessEngine::Tick() {
  if (world_->InStep()) {
    Platform::Log::Error("Tick() cannot run inside a frame step or a routine.");
    return;
  }
  // A Pump() that throws a std::exception costs only the log entry; the frame still runs.
  try {
    backend_->Pump();
  } catch (const std::exception& e) {
    Platform::Log::Exception(e);
  }
  world_->RunFrame();
}

std::uint64_t HeadlessEngine::FrameCount() const { return world_->FrameCount(); }

void HeadlessEngine::SetDownloadBackend(std::shared_ptr<IDownloadBackend> backend) {
  backend_ = BackendOrMissing(std::move(backend));
}

ScopedEngine::ScopedEngine(EngineOptions options)
    : engine_(std::make_unique<HeadlessEngine>(std::move(options))), previous_(installed) {
  installed = engine_.get();
}

ScopedEngine::~ScopedEngine() {
  engine_.reset();  // current while it shuts down
  // Restored without a check, so scopes must end in reverse order of their creation.
  installed = previous_;
}

internal::World& internal::CurrentWorld() { return HeadlessEngine::Current().World(); }

}  // namespace Engine
