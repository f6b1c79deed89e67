// RDControl: a component that shows a red-dot key on a marker object.
//
// Put it on a button, give it a key and a marker; it registers with a registry
// (RDTipsMgr::Inst() unless it was made for another) and turns the marker on
// or off as counts change. Each call it hears carries the state of the key
// that changed (its own key or one below it), so between enablings the marker
// reflects the last change heard; each enabling recomputes it from the total
// under the key, which is the figure a player should see.
//
//   auto badge = button.AddComponent<Client::RDControl>("mail", dot, true);
//   Client::RDTipsMgr::Inst().Fresh("mail.42", 1);   // dot switched on
//   badge->RegReadDot("shop");                       // rebound; dot from the sum under "shop"
//
// Lifecycle (driven by the engine):
//   created:   binds to the key that came with the object when awakeOnRegister;
//   enabled:   UpdateReadPoint();
//   disabled:  switches the marker off; the binding stays, and notifications
//              change nothing until the next enabling;
//   destroyed: unbinds.
// Notifications only act while the component's own enabled flag is set; an
// absent (or destroyed) marker is never touched.
// Thread-safety: engine main thread only, like every component.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "clientcore/platform/engine/component.h"
#include "clientcore/platform/engine/scene_object.h"
#include "clientcore/reddot/listener.h"
#include "clientcore/reddot/rd_tips_mgr.h"

namespace Client {

class RDControl : public Engine::Component {
 public:
  // The values that come with the scene object: the key the element shows
  // (may be absent), the marker (may be absent) and whether to bind to the key
  // as soon as the component is created.
  // `registry` (default: RDTipsMgr::Inst()) must outlive the component.
  RDControl() = default;
  RDControl(std::optional<std::string> eventStr, Engine::SceneObject readDot, bool awakeOnRegister,
            RDTipsMgr& registry = RDTipsMgr::Inst())
      : _eventStr(std::move(eventStr)),
        readDot(readDot),
        awakeOnRegister(awakeOnRegister),
        registry_(&registry) {}

  // Binds the element to `newEventStr` and sets the marker from the sum under
  // it; nothing when it already holds that key (bound or not).
  // Throws Platform::ArgumentException "newEventStr arg not is null or empty"
  // for an empty key; nothing changes then.
  void RegReadDot(std::string_view newEventStr);
  // Unbinds (when bound) and hides the marker; nothing without a key.
  void UnRegReadDot();
  // Sets the marker from the sum under the current key; nothing without a key.
  void UpdateReadPoint();
  // A listener of this component is registered with the registry.
  [[nodiscard]] bool IsRegister() const { return _isRegister; }

  // The key the element shows; absent after unbinding.
  const std::optional<std::string>& EventStr() const { return _eventStr; }
  Engine::SceneObject ReadDot() const { return readDot; }
  bool AwakeOnRegister() const { return awakeOnRegister; }

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  // Leaves the current key when bound; then, unless `deregister`, binds to
  // `newEventStr`.
  void RegisterEvent(std::optional<std::string> newEventStr, bool deregister);
  // The listener: the changed key's state, or the sum's when enabling.
  void RDEvent_UpdateReadPoint(bool setActive);
  // A fresh value each time; values made this way are equal.
  Listener MakeListener() { return Listener::Bind<&RDControl::RDEvent_UpdateReadPoint>(this); }
  bool HasEventStr() const { return _eventStr.has_value() && !_eventStr->empty(); }

  std::optional<std::string> _eventStr;
  Engine::SceneObject readDot;
  bool awakeOnRegister = false;
  bool _isRegister = false;
  RDTipsMgr* registry_ = &RDTipsMgr::Inst();
};

}  // namespace Client
