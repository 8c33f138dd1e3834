#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"
#include "game/core/game.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/seeker/i_interactable.hpp"

namespace engine {
class Animator;
}

namespace game {

class Spot;

/// One hider. It waits at its marker at home; on Playing it runs 3 units sideways for
/// Character::TIME_TO_HIDE, then takes its spot's place and pose and taunts at shrinking intervals.
/// A tap while hidden: a cry, it turns to the seeker, plays "Found" and vanishes in a puff 2 s later.
class Kid : public BXBehaviour, public IInteractable {
 public:
  enum class RunDirection : std::int32_t { Right = 0, Left = 1, Random = 2 };

  bool _isMan = false;    ///< male or female voice
  std::string kidSprite;  ///< portrait on the slate (picture resource path)
  RunDirection runDirection = RunDirection::Right;
  /// The kid's own saved state; a copy of the model's record, shared with the map's list.
  std::shared_ptr<KidSate> kidSate = std::make_shared<KidSate>();
  float pitch = 1;         ///< of the taunts, drawn at start
  float _max = 40;         ///< while currentTime >= _max each taunt brings the next one 20 s closer
  float currentTime = 90;  ///< centre of the current taunt interval, seconds

  Spot* SpotKid() const;
  bool isHidden() const { return _isHidden; }
  /// Takes the saved spot (resumed level) or a random free one (fresh level; the record joins the
  /// map's list). `found` only matters when resuming: a found kid leaves its spot free.
  void SetKid(bool found);
  void OnClick(const engine::RaycastHit& clickInfo) override;

  void Awake() override;
  void Start() override;

  static void Reflect(engine::TypeBuilder<Kid>& t);

 private:
  void Activate(Game::States newState);
  void RunTo(const engine::Vec3& worldPos, std::function<void()> onComplete);
  float RunLength(const engine::Vec3& direction) const;  ///< how far the hiding run goes before a wall
  void Hide(Spot* spot);
  void PlayTauntInTime();

  engine::Ref<engine::Animator> _animator;
  bool _isHidden = false;
  engine::Ref<Spot> _hideOut;
};

}  // namespace game

namespace engine {
/// A kid model's record in its template: {"skinId": 0, "spotId": 0, "haveBeenFound": false}.
/// Instantiating gives every copy its own record.
template <>
struct FieldTraits<std::shared_ptr<game::KidSate>> {
  static void Read(std::shared_ptr<game::KidSate>& v, const Json& j, LoadContext&);
  static void Clone(std::shared_ptr<game::KidSate>& d, const std::shared_ptr<game::KidSate>& s, const CloneContext&) {
    d = std::make_shared<game::KidSate>(s ? *s : game::KidSate());
  }
};
}  // namespace engine
