/*
 * Registers a drag and a tap with the input system and turns their callbacks into turning, walking
 * and interaction of the seeker. Start creates both gestures and OnDestroy takes them out again;
 * between the two, OnPan and OnTap drop what arrives outside Playing.
 */
#include "game/seeker/player.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/input/pan_gesture.hpp"
#include "engine/input/tap_gesture.hpp"
#include "engine/render/camera.hpp"
#include "game/aids/bonus_behaviour.hpp"
#include "game/core/game.hpp"
#include "game/seeker/cam.hpp"

namespace game {

void Player::Reflect(engine::TypeBuilder<Player>& t) {
  t.Field("character", &Player::character).Field("bonusBehaviour", &Player::bonusBehaviour);
}

void Player::Start() {
  InitPan();
  InitTap();
}

void Player::OnDestroy() {
  BXBehaviour::OnDestroy();
  // The gestures' callbacks capture this, so they have to leave the input system when the player
  // goes; the tests cover an engine or input system that no longer exists.
  if (engine::Engine* e = engine::Engine::Current()) {
    if (auto* input = e->GetSystem<engine::Input>()) {
      if (_pan) input->Remove(_pan.get());
      if (_tap) input->Remove(_tap.get());
    }
  }
}

void Player::InitPan() {
  _pan = std::make_shared<engine::PanGesture>();
  _pan->name = "PlayerPan";
  _pan->movementThreshold = 0;
  _pan->stateChanged.Add([this](engine::Gesture& g) { OnPan(g); }, this);
  engine::Input::Get().Add(_pan);
}

void Player::InitTap() {
  _tap = std::make_shared<engine::TapGesture>();
  _tap->name = "PlayerTap";
  _tap->recognizeSimultaneously = true;  // the finger that taps may also start the drag
  _tap->stateChanged.Add([this](engine::Gesture& g) { OnTap(g); }, this);
  engine::Input::Get().Add(_tap);
}

void Player::OnPan(engine::Gesture& g) {
  if (Game::GameState != Game::States::Playing) return;
  auto& pan = static_cast<engine::PanGesture&>(g);
  Character* c = character.get();
  switch (g.state()) {
    case engine::GestureState::Began: _panDown = true; break;
    case engine::GestureState::Executing: {
      if (!_panDown || !IsControllable || !c) break;
      const float h = static_cast<float>(engine::Engine::Get().screenHeight());
      engine::Vec3 e = c->transform()->localEulerAngles();
      // With h = 1344, a step of 100 pixels gives 2 * 100 * 0.1 / 0.5 = 40 degrees. Dividing by
      // the height makes the same share of the screen turn the seeker equally at other
      // resolutions.
      e.y += 2.0f * pan.deltaPosition().x * 0.1f / (h / 2688.0f);
      c->transform()->SetLocalEulerAngles(e);
      const float dist = pan.distanceFromStart().y;
      engine::Camera* camera = cam() ? cam()->bxCamera.get() : nullptr;
      const float v = camera ? camera->ScreenToViewportPoint(engine::Vec3(0, dist, 0)).y : dist / h;
      if (std::abs(v) > MIN_PAN_DISTANCE) {
        const float s = v < 0 ? -1.0f : 1.0f;
        // v = 0.075 gives (0.075 - 0.025) / 0.1 = 0.5, half speed forward; v = -0.2 gives 1.75,
        // capped to 1, so full speed backward.
        c->Move(s * std::min((std::abs(v) - MIN_PAN_DISTANCE) / MAX_PAN_DISTANCE, 1.0f));
      } else {
        c->StopMoving();
      }
      break;
    }
    case engine::GestureState::Ended:
    case engine::GestureState::Cancelled:  // a drag taken away mid-way stops like one that ended
      if (c) c->StopMoving();
      _panDown = false;
      break;
    default: break;
  }
}

void Player::OnTap(engine::Gesture& g) {
  if (Game::GameState != Game::States::Playing || g.state() != engine::GestureState::Ended || !IsControllable) return;
  if (Character* c = character.get()) c->Interact(g.screenPosition());
}

}  // namespace game
