/*
 * Turns a player's contact during play into one instance of the prefab, placed with the pad's own
 * position and rotation, then ignores further contacts until a delayed callback ends the rest.
 */
#include "game/aids/bonus_spawner.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "game/core/game.hpp"

namespace game {

void BonusSpawner::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->gameObject()->CompareTag("Player") || _resting || !prefab) return;
  if (Game::GameState != Game::States::Playing) return;  // not while the home screen shows the house
  Game* g = game();
  _made = engine::Engine::Get().Instantiate(prefab.get(), transform()->position(), transform()->rotation(),
                                            g && g->trash ? g->trash.get() : nullptr);
  // Contacts during the rest are dropped, not queued.
  _resting = true;
  InvokeCallback(cooldown, [this] { _resting = false; });
}

}  // namespace game
