/*
 * Starts attribution once, the frame after Start or on an earlier Init call, and records each
 * event name locally before passing it to the analytics manager.
 */
#include "game/services/mmp_manager.hpp"

#include "game/services/analytics_manager.hpp"
#include "game/services/hub_registration.hpp"

namespace game {

void MmpManager::Awake() {
  RegisterInHub(&BXManager::mmpManager, this, "MmpManager");
}

void MmpManager::Start() {
  // Next frame, so whoever subscribes in its own first start still hears it.
  StartWait(engine::Wait::NextFrame(), [this] { Init(); });
}

void MmpManager::Init() {
  if (_isInit) return;
  // Set before the event is raised, so a handler that calls WhenInit runs its function at once and
  // one that calls Init does not raise it again.
  _isInit = true;
  OnMmpsInit.Invoke();
}

void MmpManager::WhenInit(std::function<void()> fn, const engine::Object* owner) {
  if (_isInit) {
    fn();
    return;
  }
  OnMmpsInit.Add(std::move(fn), owner);
}

void MmpManager::SendEvent(const std::string& name) {
  _sent.push_back(name);
  if (BXManager* hub = BXMANAGER.get())
    if (AnalyticsManager* a = hub->analyticsManager.get()) a->LogEvent(name, {{"attribution", true}});
}

}  // namespace game
