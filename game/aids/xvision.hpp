#pragma once
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "game/aids/i_bonus.hpp"
#include "game/aids/item.hpp"
#include "game/core/bx_behaviour.hpp"
#include "game/seeker/i_interactable.hpp"

namespace engine {
class GameObject;
class Light;
class Outline;
namespace ui {
class Image;
}
}  // namespace engine

namespace game {

/// The X-ray's countdown bar: `fillImage` shows the share of the time left.
class XvisionHUD : public BXBehaviour {
 public:
  engine::Ref<engine::ui::Image> fillImage;  ///< a filled image
  void SetLevel(float ratio);                ///< 1 full, 0 empty
  static void Reflect(engine::TypeBuilder<XvisionHUD>& t);
};

/// X-ray vision: for `_duration` seconds of game time the lights that were on go out, the ambient
/// turns to `_nightColor`, every kid is outlined through walls in `_xrayColor` and a HUD bar drains;
/// then the lighting is put back exactly as it was first found. A free-standing one starts 0.5 s
/// after a tap, once its model has flown to the camera; a bonus one at `Use()`.
///
/// Only one X-ray runs at a time: a start while one runs lengthens the running one by this item's
/// `_duration` (no second darkening, outlines or bar), and this item is used up.
class Xvision : public Item, public IInteractable, public IBonus {
 public:
  engine::Color _nightColor{0.05f, 0.05f, 0.1f, 1};
  engine::Color _xrayColor{0.2f, 1, 0.4f, 1};
  engine::Ref<engine::GameObject> model;  ///< what the player taps
  float _duration = 20;
  engine::Ref<engine::GameObject> xvisionHudPrefab;  ///< its root carries XvisionHUD
  engine::Color _ambientSkyColor, _ambientEquatorColor, _ambientGroundColor;
  std::vector<engine::Ref<engine::Light>> _lights;  ///< on at the first activation; never cleared
  std::vector<engine::Ref<engine::Outline>> _highlighters;
  bool _settingsSaved = false;
  engine::Ref<XvisionHUD> hud;
  bool _isBonus = false;

  void Enable(bool enable) override;  ///< true starts the X-ray
  void Use() override;
  void OnClick(const engine::RaycastHit& hit) override;

  bool IsRunning() const { return _counting; }
  float remaining() const { return _remaining; }
  /// The X-ray running now, or nullptr.
  static Xvision* Running();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<Xvision>& t);

 private:
  void SetXvision();
  void XvisionProcess();  ///< one step of the countdown
  void DisableXvision();
  void Lengthen(float seconds);

  bool _counting = false;
  bool _picked = false;  ///< tapped already
  float _remaining = 0;
  float _span = 0;  ///< the bar's full length (more than _duration once lengthened)
};

}  // namespace game
