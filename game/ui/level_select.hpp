#pragma once
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace game {

/// One tile of the level choice: a map, locked until the player's level has reached it, whose tap
/// drops the saved kids and loads that map as the forced map.
///
/// Every time the tile becomes visible: the lock goes once level - 1 >= mapId (a map the catalogue does
/// not have stays a locked placeholder), the map's stars light (never more than the tile has images)
/// and its best time shows (hidden while none is recorded). The lock overlay lies over the tile and
/// swallows presses, so a locked tile never loads.
class LevelSelect : public BXBehaviour {
 public:
  static constexpr engine::Color kStarColor{1, 0.92156863f, 0.015686275f, 1};  ///< a lit star

  engine::Ref<engine::ui::Button> bSelectLevel;        ///< the tile itself
  engine::Ref<engine::GameObject> gLock;               ///< over the tile while the map is locked
  std::vector<engine::Ref<engine::ui::Image>> iStars;  ///< the tile's stars, in order
  engine::Ref<engine::ui::Text> tTime;                 ///< best time, MM:SS:CC
  int mapId = 0;                                       ///< the map this tile loads ("Map" + mapId)
  engine::Ref<engine::ui::Text> tNumber;               ///< the level number shown (mapId + 1)
  engine::Ref<engine::GameObject> gSoon;               ///< shown on a map that does not exist yet

  /// `timer` as MM:SS:CC, like the level timer.
  static std::string GetTimerToString(float timer);
  bool locked() const;  ///< the lock overlay is up
  /// Whether the catalogue has this tile's map.
  bool MapExists() const;

  void Awake() override;
  void OnEnable() override;
  void Start() override;

  static void Reflect(engine::TypeBuilder<LevelSelect>& t);

 private:
  void RefreshLock();
  void UpdateUI();

  std::vector<engine::Color> _layoutStarColors;
};

}  // namespace game
