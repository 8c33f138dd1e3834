/*
 * Drives one hiding kid from its marker to its spot and out of the level. SetKid ties it to a spot
 * of the map while the level is built; the Playing state then makes Activate start a run whose
 * completion calls Hide, and arms a taunt timer that re-arms itself. OnClick acts only while
 * _isHidden is set, and two seconds later destroys the object, which is how the map comes to see
 * one kid fewer.
 */
#include "game/level/kid.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/anim/tween.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/physics.hpp"
#include "game/content/resources_manager.hpp"
#include "game/level/anim_params.hpp"
#include "game/level/hub_calls.hpp"
#include "game/level/map.hpp"
#include "game/level/spot.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"

namespace engine {
// Members left out keep KidSate's defaults, while an unknown name or a wrong type, such as a
// skinId of 2.5, throws. The result is assigned only once the whole record has parsed, so a failed
// read leaves v as it was.
void FieldTraits<std::shared_ptr<game::KidSate>>::Read(std::shared_ptr<game::KidSate>& v, const Json& j, LoadContext&) {
  if (!j.is_object()) throw LoadError("expected {\"skinId\": n, \"spotId\": n, \"haveBeenFound\": false}");
  auto rec = std::make_shared<game::KidSate>();
  for (auto& [key, value] : j.items()) {
    if (key == "skinId" && value.is_number_integer())
      rec->skinId = value.get<int>();
    else if (key == "spotId" && value.is_number_integer())
      rec->spotId = value.get<int>();
    else if (key == "haveBeenFound" && value.is_boolean())
      rec->haveBeenFound = value.get<bool>();
    else
      throw LoadError("bad kid record member '" + key + "'");
  }
  v = rec;
}
}  // namespace engine

namespace game {

void Kid::Reflect(engine::TypeBuilder<Kid>& t) {
  t.Field("_isMan", &Kid::_isMan)
      .Field("kidSprite", &Kid::kidSprite)
      .Field("runDirection", &Kid::runDirection)
      .Field("kidSate", &Kid::kidSate)
      .Field("_max", &Kid::_max)
      .Field("currentTime", &Kid::currentTime);
}

Spot* Kid::SpotKid() const {
  return _hideOut.get();
}

void Kid::Awake() {
  BXBehaviour::Awake();
  _animator = anim::Find(gameObject());
}

void Kid::Start() {
  // The upper bound is exclusive, so the + 1 lets the draw reach the clip count itself: with 3
  // clips Expression is 0 to 3.
  anim::SetInteger(_animator.get(), "Expression",
                   engine::Random::RangeInt(0, anim::PlayingClipCount(_animator.get()) + 1));
  pitch = engine::Random::RangeFloat(0.7f, 1.3f);
  if (Game* g = game()) g->onStateChange.Add([this](Game::States s) { Activate(s); }, this);
}

// Needs game()->map and, on a resumed level, a kidSate->spotId that is already filled in.
void Kid::SetKid(bool found) {
  Map* map = game() ? game()->map.get() : nullptr;
  if (!map) return;
  if (dataManager() && dataManager()->HasKidHugeKey()) {
    _hideOut = map->GetSpotFromSave(kidSate->spotId);
    if (_hideOut) _hideOut->occupied = !found;
  } else {
    auto [spot, index] = map->GetRandomSpot();
    _hideOut = spot;
    // With no free spot the index is -1 and the record is still added, which keeps the map's list
    // in step with its kids.
    kidSate->spotId = index;
    map->kidSates.push_back(kidSate);
  }
  if (_hideOut) map->addKidInSpot(_hideOut.get());
}

void Kid::Activate(Game::States newState) {
  if (newState != Game::States::Playing) return;
  const engine::Vec3 r = transform()->right();
  engine::Vec3 d(0);
  // The sides are mirrored against the kid's own axes: Right runs along -right, Left along +right.
  switch (runDirection) {
    case RunDirection::Right: d = -r; break;
    case RunDirection::Left: d = r; break;
    case RunDirection::Random: d = engine::Random::RangeFloat(-1, 1) >= 0 ? r : -r; break;
  }
  RunTo(transform()->position() + d * RunLength(d), [this] { Hide(_hideOut.get()); });
  InvokeCallback(engine::Random::RangeFloat(currentTime - 10, currentTime + 10), [this] { PlayTauntInTime(); });
}

float Kid::RunLength(const engine::Vec3& direction) const {
  // The run is 3 units unless a wall, door or piece of furniture comes first: the kid stops short of it
  // (by about its own half width) rather than running through. Other kids and triggers do not stop it.
  constexpr float kRun = 3.0f, kHalfWidth = 0.3f;
  const int mask = ~((1 << engine::LayerMask::kPlayer) | (1 << engine::LayerMask::kInteractIgnored));
  float run = kRun;
  for (float height : {0.3f, 1.0f}) {
    const engine::Vec3 from = transform()->position() + engine::Vec3(0, height, 0);
    // The ray reaches kHalfWidth past the run, so a wall at 3.2 still shortens it to 2.9. The loop
    // leaves at the first hit that is not a kid and so relies on hits coming nearest first; the
    // shorter result of the two heights wins.
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(from, direction, kRun + kHalfWidth, mask,
                                                                     engine::QueryTriggerInteraction::Ignore)) {
      engine::GameObject* g = hit.gameObject();
      if (!g || g->GetComponentInParent<Kid>()) continue;
      run = std::min(run, std::max(0.0f, hit.distance - kHalfWidth));
      break;
    }
  }
  return run;
}

void Kid::RunTo(const engine::Vec3& worldPos, std::function<void()> onComplete) {
  anim::SetTrigger(_animator.get(), "Run");
  const engine::Vec3 p = transform()->position();
  // A run cut to nothing gives LookAt no direction, so the kid keeps its facing. The target is
  // taken at the kid's own height to keep it upright.
  if (std::abs(worldPos.x - p.x) + std::abs(worldPos.z - p.z) > 1e-5f)
    transform()->LookAt(engine::Vec3(worldPos.x, p.y, worldPos.z));
  engine::Tween::Move(transform(), worldPos, Character::TIME_TO_HIDE)
      .SetEase(engine::Ease::Linear)
      .OnComplete(std::move(onComplete));
}

void Kid::Hide(Spot* spot) {
  // Without a spot (a level with too few) the kid hides where its run ended.
  if (spot) {
    anim::SetInteger(_animator.get(), "Hide", static_cast<int>(spot->hide));
    transform()->SetPosition(spot->transform()->position());
    transform()->SetRotation(spot->transform()->rotation());
    if (Game* g = game())
      if (g->trash) spot->transform()->SetParent(g->trash.get(), true);
    spot->gameObject()->SetActive(true);
  }
  // Set with or without a spot; otherwise a kid without one could not be tapped.
  _isHidden = true;
}

void Kid::PlayTauntInTime() {
  hub::PlayEffect3D("taunt", 0.9f, pitch, transform(), 100, false, "", 0.03f);
  // From 90 with _max 40 the centre goes to 70, 50, then 30 and stays: the first taunt comes after
  // 80 to 100 s, later ones settle at 20 to 40 s apart.
  if (currentTime >= _max) currentTime -= 20;
  InvokeCallback(engine::Random::RangeFloat(currentTime - 10, currentTime + 10), [this] { PlayTauntInTime(); });
}

void Kid::OnClick(const engine::RaycastHit&) {
  if (!_isHidden) return;
  const int n = engine::Random::RangeInt(1, 4);
  hub::PlayEffect(std::string(_isMan ? "gotchaMan" : "gotchaWoman") + std::to_string(n), 1,
                  engine::Random::RangeFloat(0.8f, 1.2f), "", 0.03f);
  // Cleared at once, so further taps during the 2 s before the object goes are ignored.
  _isHidden = false;
  if (Player* p = player())
    if (Character* c = p->character.get()) transform()->LookAt(c->transform()->position());
  anim::SetTrigger(_animator.get(), "Found");
  if (_hideOut) _hideOut->occupied = false;
  InvokeCallback(2.0f, [this] {
    Game* g = game();
    ResourcesManager* res = resourcesManager();
    if (res && res->fxPuff) {
      // The puff hangs under the trash node or under nothing, not under the kid, so it outlives
      // the Destroy below.
      engine::GameObject* puff =
          engine::Engine::Get().Instantiate(res->fxPuff.get(), g && g->trash ? g->trash.get() : nullptr);
      if (puff) puff->transform()->SetPosition(transform()->position());
    }
    engine::Engine::Get().Destroy(gameObject());
  });
}

}  // namespace game
