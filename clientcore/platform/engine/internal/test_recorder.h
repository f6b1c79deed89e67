// Test helper: a component that records its steps as "name:step" lines.
// Header-only; used by the engine's own tests.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "clientcore/platform/engine/component.h"

namespace Engine::test_support {

using Journal = std::vector<std::string>;

class Recorder : public Component {
 public:
  Recorder(Journal& journal, std::string name, std::function<void(Recorder&)> created = {})
      : onCreated(std::move(created)), journal_(journal), name_(std::move(name)) {}

  // Optional actions run inside the steps, after recording them.
  std::function<void(Recorder&)> onCreated, onEnabled, onDisabled, onFrame, onDestroyed;

 protected:
  void OnCreated() override { Record("created", onCreated); }
  void OnEnabled() override { Record("enabled", onEnabled); }
  void OnDisabled() override { Record("disabled", onDisabled); }
  void OnFrame() override { Record("frame", onFrame); }
  void OnDestroyed() override { Record("destroyed", onDestroyed); }

 private:
  void Record(const char* step, const std::function<void(Recorder&)>& action) {
    journal_.push_back(name_ + ":" + step);
    if (!action) return;
    // A copy runs: an action may clear or replace itself (r.onFrame = nullptr)
    // without destroying the captures it is still using.
    std::function<void(Recorder&)> running = action;
    running(*this);
  }

  Journal& journal_;
  std::string name_;
};

}  // namespace Engine::test_support
