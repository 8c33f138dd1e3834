#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"
#include "game/core/bx_behaviour.hpp"
#include "game/core/game.hpp"
#include "game/persistence/data_manager.hpp"

namespace engine {
class Transform;
}

namespace game {

class Kid;
class Spot;

/// The level's owner, on the root object of each map scene (named "Map" + index). When it starts it
/// becomes GAME.map, resumes the saved kid layout, places the seeker at `startPos`, collects the
/// active spots in hierarchy order (a spot's index is its saved spot id) and has the kid generator
/// make the kids. On Playing the spots left empty are switched off. Every frame (outside adverts)
/// it starts the win once `kids` has no child left: "Win" plays and Win follows 1 s later, once.
class Map : public BXBehaviour {
 public:
  engine::Ref<engine::Transform> kids;      ///< the kid generator's node: its children are the kids left
  engine::Ref<engine::Transform> startPos;  ///< where the seeker starts
  std::vector<engine::Ref<Kid>> kidsInMap;  ///< every kid of the level in creation order (found ones too)
  /// The level's kid states; entry i describes kidsInMap[i]. Records are shared with the kids.
  std::vector<std::shared_ptr<KidSate>> kidSates;
  float timePerFind = 10;  ///< seconds credited per find
  float starGoal = 120;    ///< time goal of the win screen's stars

  std::vector<engine::Ref<Spot>>& SpotOccupied() { return _spotsOccupied; }
  const std::vector<engine::Ref<Spot>>& spots() const { return _spots; }
  float timerTime() const { return _timerTime; }
  void timerTime(float v) { _timerTime = v; }
  bool isWinStarted() const { return _win; }
  bool isTimerEnabled() const { return _isTimerEnabled; }

  void addKidInSpot(Spot* a);  ///< appends, no duplicate check
  /// Reserves a uniformly drawn free spot; its index is its place in the whole spot list.
  /// (nullptr, -1) when no spot is free (logged).
  std::pair<Spot*, int> GetRandomSpot();
  Spot* GetSpotFromSave(int spotId);  ///< nullptr (logged) for an id the map does not have
  void SetTimer(float time);
  void AddTimeToTimer();
  void EnableTimer(bool enable) { _isTimerEnabled = enable; }
  std::string GetTimerToString() const { return TimeToString(_timerTime); }
  /// MM:SS:CC, each part truncated and at least two digits; minutes are not capped.
  static std::string TimeToString(float t);
  /// The saved kid states as the save data stores them.
  std::vector<KidSate> KidSatesCopy() const;

  /// The index in the object name: the text after its first letter "p" ("Map12" gives 12), or -1.
  int MapIndex() const;

  void Start() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<Map>& t) {
    t.Field("kids", &Map::kids)
        .Field("startPos", &Map::startPos)
        .Field("timePerFind", &Map::timePerFind)
        .Field("starGoal", &Map::starGoal);
  }

 private:
  void OnGameStateChanged(Game::States newState);
  /// Leaves out saved kids this map cannot hold; says which, or empty when all fit.
  std::string DropUnfitSavedKids();

  std::vector<engine::Ref<Spot>> _spots;
  std::vector<engine::Ref<Spot>> _spotsOccupied;
  bool _win = false;
  float _timerTime = 0;
  bool _isTimerEnabled = false;
};

}  // namespace game
