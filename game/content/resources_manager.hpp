#pragma once
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "game/content/a_resources_manager.hpp"

namespace game {

class Map;
class Kid;
class Skin;

/// The game's resource tables (RESOURCESMANAGER): the numbered series "Maps/Map", "Kids/Kid" and
/// "Skins/Skin". Kids and skins load at creation; the map templates, a few dozen whole houses the
/// level flow loads as scenes of their own, only when first asked for.
class ResourcesManager : public AResourcesManager {
 public:
  int ignoreFirstMapRandom = 2;            ///< lowest map index GetMap draws past the last map
  engine::Ref<engine::GameObject> fxPuff;  ///< puff effect of kids and the dog
  engine::Ref<Map> mapLast;                ///< the last GetMap choice; cleared on a win
  std::vector<Skin*> skins;                ///< element 0 is the default skin

  static inline int _kidId = 0;  ///< the next kid model to hand out

  /// The kid model at _kidId; _kidId then advances, wrapping after the last model.
  Kid* GetKid();
  Kid* GetKidFromId(int id);  ///< nullptr when out of range
  /// The skin whose label is the saved one, else Skins/Skin0 (nullptr only with no skins at all).
  Skin* GetSkin();
  /// The map template of the current level (random from ignoreFirstMapRandom past the last map).
  Map* GetMap();

  const std::vector<Map*>& maps();
  const std::vector<Kid*>& kids() const { return _kids; }

  void Awake() override;

  static void Reflect(engine::TypeBuilder<ResourcesManager>& t);

 private:
  std::vector<Map*> _maps;
  bool _mapsLoaded = false;
  std::vector<Kid*> _kids;
};

}  // namespace game
