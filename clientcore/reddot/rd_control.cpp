/*
 * Ties a red-dot key to a marker object. Binding and unbinding both go through RegisterEvent,
 * which keeps the key and the bound flag in step. Marker updates pass through
 * RDEvent_UpdateReadPoint, except on disabling, which hides the marker directly.
 */
#include "clientcore/reddot/rd_control.h"

#include <utility>

#include "clientcore/platform/errors.h"
#include "clientcore/reddot/rd_tips_mgr.h"

namespace Client {

void RDControl::RegReadDot(std::string_view newEventStr) {
  if (newEventStr.empty())
    throw Platform::ArgumentException("newEventStr arg not is null or empty");
  if (_eventStr.has_value() && *_eventStr == newEventStr) return;
  // The copy is made before RegisterEvent drops the old key, so a view into part of that key stays
  // usable.
  RegisterEvent(std::string(newEventStr), false);
  UpdateReadPoint();
}

void RDControl::UnRegReadDot() {
  if (!HasEventStr()) return;
  RegisterEvent(_eventStr, true);
  RDEvent_UpdateReadPoint(false);
}

void RDControl::UpdateReadPoint() {
  if (HasEventStr()) RDEvent_UpdateReadPoint(registry_->CanShowCount(*_eventStr) > 0);
}

void RDControl::OnCreated() {
  if (awakeOnRegister && HasEventStr()) RegisterEvent(_eventStr, false);
}

void RDControl::OnEnabled() { UpdateReadPoint(); }

void RDControl::OnDisabled() {
  if (readDot.IsAlive() && readDot.IsActiveSelf()) readDot.SetActive(false);
}

void RDControl::OnDestroyed() {
  if (HasEventStr()) RegisterEvent(_eventStr, true);
}

void RDControl::RegisterEvent(std::optional<std::string> newEventStr, bool deregister) {
  if (_isRegister) {
    registry_->Deregister(*_eventStr, MakeListener());  // bound implies a key
    _isRegister = false;
    _eventStr.reset();
  }
  // A key that was never bound survives this return, because the reset above runs only when bound.
  if (deregister) return;
  _eventStr = std::move(newEventStr);
  registry_->Register(_eventStr ? *_eventStr : std::string_view(), MakeListener());
  _isRegister = true;
}

void RDControl::RDEvent_UpdateReadPoint(bool setActive) {
  if (Enabled() && readDot.IsAlive() && readDot.IsActiveSelf() != setActive)
    readDot.SetActive(setActive);
}

}  // namespace Client
