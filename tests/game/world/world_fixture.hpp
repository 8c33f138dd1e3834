// A level world for the house's tap targets: Map4's 5 x 2 room with the seeker at (1.5, 1.5) looking
// east (+x) at eye height, Playing and controllable, the hub's sound service on the recording
// audio backend, and builders for panes, doors, cupboards and props.
#pragma once
#include <string>

#include "../level/level_world.hpp"
#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/canvas.hpp"
#include "game/core/bx_manager.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/sound_resources_manager.hpp"
#include "game/seeker/i_interactable.hpp"

namespace world_test {

using level_test::World;

inline constexpr float kZ = 1.5f;  // the middle of Map4's room, between its walls

// A tap handler standing behind the things under test.
class Backstop : public engine::Component, public game::IInteractable {
 public:
  int clicks = 0;
  void OnClick(const engine::RaycastHit&) override { ++clicks; }
};

struct TapWorld : World {
  engine::NullAudioBackend* audio = nullptr;

  TapWorld() : World(Options()) {
    audio = engine::AudioSystem::Install(engine(), engine::AudioBackendKind::Null).nullBackend();
    if (game::BXManager* hub = game::BXBehaviour::bxManager()) {
      hub->gameObject()->AddComponent<game::SoundResourcesManager>();
      hub->gameObject()->AddComponent<game::SoundManager>();
    }
    // Map4 has no kids: a stand-in under the kid node, before the map's first frame, keeps the
    // level from being won meanwhile.
    EXPECT_NE(engine().LoadScene("Maps/Map4", engine::LoadSceneMode::Additive), nullptr);
    if (auto* m = engine().FindObjectOfType<game::Map>())
      if (m->kids) engine().CreateObject("StandIn", m->kids.get());
    Step();
    PlaceSeeker({1.5f, 0, kZ}, 90);
    game()->SetState(game::Game::States::Playing);
    player()->IsControllable = true;
    Step();
  }
  static level_test::WorldOptions Options() {
    level_test::WorldOptions o;
    o.hub = true;
    return o;
  }
  int Plays(const std::string& clip) const { return audio ? audio->CountPlays(clip) : -1; }
  double Now() { return engine().clock().time; }
  void RunUntil(double t) {
    while (Now() < t - 1e-6) Step();
  }
  /// A tap a little below the middle of the view (the test HUD's slate button sits in the middle).
  void TapCentre() { Tap({engine().screenWidth() / 2.0f, engine().screenHeight() * 0.42f}); }

  /// A thin upright box across the view at `x`, eye height, `width` wide along z.
  engine::GameObject* Pane(const std::string& name, float x, float width = 2, engine::Transform* parent = nullptr) {
    engine::GameObject* go = engine().CreateObject(name, parent);
    go->transform()->SetPosition({x, 1.6f, kZ});
    go->transform()->SetLocalScale({0.1f, 2, width});
    go->AddComponent<engine::BoxCollider>();
    return go;
  }
  /// A world canvas with one picture under `parent`.
  engine::ui::Canvas* Hint(engine::GameObject* parent) {
    engine::GameObject* c = engine().CreateObject("Hint", parent->transform());
    auto* canvas = c->AddComponent<engine::ui::Canvas>();
    canvas->renderMode = engine::ui::RenderMode::WorldSpace;
    canvas->worldSize = {0.3f, 0.3f};
    return canvas;
  }
  static engine::Rigidbody* Body(engine::GameObject* go, bool kinematic, bool gravity) {
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(kinematic);
    rb->SetUseGravity(gravity);
    return rb;
  }
};

inline engine::RaycastHit NoHit() {
  return {};
}

}  // namespace world_test
