/*
 * Collects pointer events in a queue and delivers them in order when OnInput runs. The press
 * decides the route: a pointer claimed by the UI goes to the claimer, others go to the enabled
 * gestures. After the events, gestures get a time update, so limits can expire while no pointer
 * moves. When a gesture asks to begin, this class also settles conflicts with others that hold the
 * same pointer.
 */
#include "engine/input/input.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace engine {

Input::Input(Engine* engine) : engine_(engine) {}
Input::~Input() = default;

Input& Input::Install(Engine& engine) {
  return *engine.AddSystem<Input>(&engine);
}
Input& Input::Of(Engine& engine) {
  return engine.InstalledSystem<Input>("the input system",
                                       "engine::InstallSystems(engine) or engine::Input::Install(engine)");
}
Input& Input::Get() {
  return Of(Engine::Get());
}

double Input::nowInternal() const {
  return engine_->clock().unscaledTime;
}

void Input::Push(const PointerEvent& e) {
  queue_.push_back(e);
}

void Input::SetDpi(float dpi) {
  // Written as a negation so that NaN is rejected along with zero and negative values.
  if (!(dpi > 0)) {
    Log::Warning("Input: ignoring a screen density of " + std::to_string(dpi) + " dpi");
    return;
  }
  dpi_ = dpi;
}

const Pointer* Input::FindPointer(int id) const {
  for (auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

bool Input::AnyPointerClaimedByUi() const {
  return std::any_of(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.claimedByUi; });
}

void Input::Add(std::shared_ptr<Gesture> gesture) {
  if (!gesture) return;
  for (auto& g : gestures_)
    if (g == gesture) return;
  gesture->AttachInternal(this);
  gestures_.push_back(std::move(gesture));
}

void Input::Remove(Gesture* gesture) {
  auto it = std::find_if(gestures_.begin(), gestures_.end(), [&](auto& g) { return g.get() == gesture; });
  if (it == gestures_.end()) return;
  std::shared_ptr<Gesture> keep = *it;  // its callbacks may run while it leaves
  gestures_.erase(it);
  keep->DetachInternal();
}

void Input::RemoveAll() {
  // The list is emptied before detaching, so a callback that adds or removes gestures does not
  // disturb this loop.
  auto all = std::move(gestures_);
  gestures_.clear();
  for (auto& g : all) g->DetachInternal();
}

void Input::OnShutdown() {
  // No callbacks at shutdown: their owners are about to go.
  for (auto& g : gestures_) g->AttachInternal(nullptr);
  gestures_.clear();
  queue_.clear();
  pointers_.clear();
}

bool Input::RequestBeginInternal(Gesture* g) {
  // Rivals are gathered first and preempted only after the whole list is checked, so a refusal
  // leaves them untouched.
  std::vector<Gesture*> rivals;
  for (auto& o : gestures_) {
    if (o.get() == g || g->CanRunWith(*o)) continue;
    bool shared = false;
    for (auto& p : g->pointers())
      if (o->HasPointer(p.id)) shared = true;
    // Gestures without a common pointer do not compete.
    if (!shared) continue;
    // A gesture already under way wins over the newcomer; one that is merely Possible loses to it.
    if (o->active()) return false;
    if (o->state() == GestureState::Possible) rivals.push_back(o.get());
  }
  for (Gesture* r : rivals) r->PreemptInternal();
  return true;
}

void Input::OnInput() {
  // Events pushed by callbacks land in the emptied queue and wait for the next OnInput.
  auto events = std::move(queue_);
  queue_.clear();
  for (auto& e : events) Deliver(e);
  const double now = nowInternal();
  // The copied shared pointers keep a gesture alive if a callback removes it during the loop.
  auto snapshot = gestures_;
  for (auto& g : snapshot)
    if (g->enabled) g->UpdateInternal(now);
}

void Input::Deliver(const PointerEvent& e) {
  const double now = nowInternal();
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == e.id; });

  auto toGestures = [&](const Pointer& p, PointerPhase phase) {
    auto snapshot = gestures_;  // callbacks may add or remove gestures
    for (auto& g : snapshot) {
      if (!g->enabled) {
        // A gesture disabled in the middle of a touch is cleaned up here, at the next pointer
        // event, so it does not keep old pointers when enabled again.
        if (g->pointerCount() > 0 || g->state() != GestureState::Idle) g->ResetInternal();
        continue;
      }
      switch (phase) {
        case PointerPhase::Down: g->PointerDownInternal(p, now); break;
        case PointerPhase::Move: g->PointerMoveInternal(p, now); break;
        case PointerPhase::Up: g->PointerUpInternal(p, now); break;
        case PointerPhase::Cancel: g->PointerCancelInternal(p, now); break;
      }
    }
  };
  auto route = [&](const Pointer& p, PointerPhase phase) {
    if (p.claimedByUi) {
      // Without a claimer the event is dropped; a claimed pointer does not fall back to gestures.
      if (claimer_) claimer_->ClaimedPointerInternal(p, phase);
    } else {
      toGestures(p, phase);
    }
  };
  auto move = [&](std::vector<Pointer>::iterator pit, Vec2 to) {
    // An unchanged position produces no Move and keeps previousPosition.
    if (pit->position == to) return;
    pit->previousPosition = pit->position;
    pit->position = to;
    Pointer copy = *pit;  // the list may change inside callbacks
    route(copy, PointerPhase::Move);
  };

  switch (e.phase) {
    case PointerPhase::Down: {
      // A repeated press of a known id is treated as a move, so gestures do not see a second Down.
      if (it != pointers_.end()) {
        move(it, e.position);
        return;
      }
      Pointer p;
      p.id = e.id;
      p.position = p.previousPosition = p.pressPosition = e.position;
      p.pressTime = now;
      // Listed before the claimer is asked, so FindPointer already knows it. The flag is then set
      // by searching for the id, since the claimer's code may have changed the list.
      pointers_.push_back(p);
      if (claimer_ && claimer_->ClaimPointerInternal(p)) {
        for (auto& q : pointers_)
          if (q.id == e.id) q.claimedByUi = true;
        return;
      }
      toGestures(p, PointerPhase::Down);
      return;
    }
    case PointerPhase::Move:
      if (it != pointers_.end()) move(it, e.position);
      return;
    case PointerPhase::Up:
    case PointerPhase::Cancel: {
      if (it == pointers_.end()) return;
      if (e.phase == PointerPhase::Up) {
        // A release at a new place first sends a Move: pressed at (0,0) and lifted at (30,0),
        // gestures get Move to (30,0), then Up.
        move(it, e.position);
        // Callbacks of that Move may have changed the list, so the old iterator cannot be used.
        it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == e.id; });
        if (it == pointers_.end()) return;
      }
      Pointer p = *it;
      // Erased before routing, so FindPointer no longer reports the pointer while the release is
      // handled.
      pointers_.erase(it);
      route(p, e.phase);
      return;
    }
  }
}

}  // namespace engine
