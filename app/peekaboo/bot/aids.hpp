// The bot and the free-standing search aids, only by taps (and the walks of the hunt): it walks up to
// each untaken X-ray, stick and dog of the house, faces it and taps it; the stick and the dog it
// taps once a rewarded advert is ready (the advert is watched to the end by the bot's overlay
// handling). While a dog guides, the hunt goes to the spot the dog sits by first.
#pragma once
#include <functional>
#include <set>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace engine {
class GameObject;
}
namespace game {
class Kid;
class Map;
}  // namespace game

namespace bot {

class AidPlay {
 public:
  struct Hooks {
    std::function<void(const std::string&)> say;  ///< one line of the bot's log
  };
  static constexpr float kAdvertWait = 5;  ///< game seconds by a paid aid waiting for an advert

  explicit AidPlay(Hooks hooks) : h_(std::move(hooks)) {}

  /// The nearest untaken aid still to try (its object), or nullptr.
  engine::GameObject* Next(const engine::Vec3& from);
  /// Where on the aid a tap is aimed (world).
  static engine::Vec3 TapPoint(engine::GameObject* aid);
  /// The aid this object belongs to (what a tap on it reaches), or nullptr.
  static engine::GameObject* AidOf(engine::GameObject* hit);
  /// A paid aid (stick, dog): wait for a rewarded advert before tapping it.
  static bool Paid(engine::GameObject* aid);
  /// Done with this aid on this map (tapped, or its advert never came).
  void Tried(engine::GameObject* aid) { tried_.insert(aid); }
  /// The hidden kid at the spot the guiding dog sits by, or nullptr.
  game::Kid* DogsKid(game::Map* map);
  /// Lines when the X-ray starts and ends, the stick is held, the dog moves.
  void Observe();
  void NewMap() { tried_.clear(); }

 private:
  Hooks h_;
  std::set<const engine::GameObject*> tried_;
  bool xray_ = false, stick_ = false;
  const void* dogSpot_ = nullptr;
};

}  // namespace bot
