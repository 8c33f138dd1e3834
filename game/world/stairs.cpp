/*
 * Turns a tap on either end of a staircase into a chain of guided moves. OnClick sets the starting
 * index and the direction, MoveToStep sends the character to one step, and the callback it passes
 * along runs NextStep, which shifts `_currentStep` by one and calls MoveToStep again. The chain
 * ends when the index leaves the list or the next step is gone.
 */
#include "game/world/stairs.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/level/hub_calls.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"

namespace game {

void Stairs::Reflect(engine::TypeBuilder<Stairs>& t) {
  t.Field("_steps", &Stairs::_steps).Field("_currentStep", &Stairs::_currentStep);
}

void Stairs::OnClick(const engine::RaycastHit& clickInfo) {
  engine::Transform* t = clickInfo.transform();
  if (!t || _steps.empty()) return;
  const int last = static_cast<int>(_steps.size()) - 1;
  if (t == _steps.front().get()) {
    _currentStep = 0;
    MoveToStep(t, true, 0.5f, true);
  } else if (t == _steps[static_cast<size_t>(last)].get()) {
    // `else`: on a one-step staircase the first step is also the last, and that is one climb.
    _currentStep = last;
    MoveToStep(t, false, 0.5f, true);
  }
}

void Stairs::MoveToStep(engine::Transform* step, bool up, float time, bool first) {
  Player* p = player();
  Character* c = p ? p->character.get() : nullptr;
  if (!c) return;
  _climbing = true;
  engine::Vec3 e = step->eulerAngles();
  if (!up) e.y += 180;
  if (first) c->StopMoving();
  engine::Ref<Stairs> self(this);
  // The callback checks a Ref instead of using `this`, so it does nothing if the staircase is gone
  // by then.
  c->MoveTo(step->position(), e, time, [self, up] {
    if (Stairs* s = self.get()) s->NextStep(up);
  });
}

void Stairs::NextStep(bool up) {
  // With three steps, a climb visits 0, 1 and 2 and ends at 3; a descent ends at -1.
  _currentStep += up ? 1 : -1;
  if (_currentStep >= static_cast<int>(_steps.size()) || _currentStep < 0) {
    _climbing = false;
    // The body fell through the guided moves' frames; it stands still where the climb ends.
    if (Player* p = player())
      if (Character* c = p->character.get()) c->StopMoving();
    return;
  }
  hub::PlayEffect("Stairs", 0.5f, 1, "", 0.03f);
  engine::Transform* step = _steps[static_cast<size_t>(_currentStep)].get();
  if (!step) {
    _climbing = false;
    return;
  }
  MoveToStep(step, up, 1.0f, false);
}

}  // namespace game
