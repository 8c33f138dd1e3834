/*
 * Leads a guide dog through a queue of hiding-spot markers. Use and a watched advert both start
 * the bark timer and call Take, which fills the queue from the map's occupied spots and sends the
 * dog to the first. From then on UpdateDog, given a found kid, either moves the dog on or shortens
 * the queue. _isWoofing links the two halves: GoToSpot sets it and SfxSong obeys it.
 */
#include "game/aids/dog.hpp"

#include <algorithm>
#include <string>

#include "engine/anim/tween_animation.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/outline.hpp"
#include "game/content/resources_manager.hpp"
#include "game/core/game.hpp"
#include "game/level/hub_calls.hpp"
#include "game/level/kid.hpp"
#include "game/level/map.hpp"
#include "game/level/spot.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/screen_calls.hpp"

namespace game {

namespace {
constexpr const char* kBark = "bark";
constexpr float kBarkEvery = 1.8f;

DogSpot* MarkerOf(Spot* spot) {
  return spot ? spot->gameObject()->GetComponentInChildren<DogSpot>() : nullptr;
}
}  // namespace

void Dog::Reflect(engine::TypeBuilder<Dog>& t) {
  t.Field("_Ireward", &Dog::_Ireward).Field("_isBonus", &Dog::_isBonus);
}

void Dog::Awake() {
  ItemAwake(_isBonus);
}

void Dog::OnDestroy() {
  BXBehaviour::OnDestroy();
  CancelInvoke(kBark);
}

void Dog::Enable(bool enable) {
  gameObject()->SetActive(enable);
}

Dog* Dog::Guiding() {
  for (Dog* d : engine::Engine::Get().FindObjectsOfType<Dog>())
    if (d->_taken) return d;
  return nullptr;
}

void Dog::StartBarking() {
  // The first bark comes 1.8 s after the start, not at once. GoToSpot does not stop this timer;
  // SfxSong's check of _isWoofing silences it.
  InvokeRepeating(kBark, kBarkEvery, kBarkEvery, [this] { SfxSong(); });
}

void Dog::Take() {
  _taken = true;
  if (auto* box = gameObject()->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  if (engine::GameObject* r = _Ireward.get()) r->SetActive(false);
  if (Player* p = player())
    if (Character* c = p->character.get()) c->haveDog = true;
  // The queue must be filled before GoToSpot, which takes an empty one to mean that no kid is left
  // and hides the dog.
  GetDogSpot();
  GoToSpot();
}

void Dog::Use() {
  StartBarking();
  if (Game* g = game())
    if (g->trash) transform()->SetParent(g->trash.get(), true);
  Take();
  // With no kid left to guard it is gone: showing it again would leave it where it was made.
  if (_isWoofing) Enable(true);
  _isBonus = true;
}

void Dog::OnClick(const engine::RaycastHit&) {
  if (_taken) return;
  // The advert ends later, when the dog may be gone, so the callback holds a weak handle instead
  // of a bare pointer.
  engine::Ref<Dog> self = this;
  screens::ShowRewarded([self](bool done) {
    Dog* d = self.get();
    // _taken is tested again because two taps may both have opened an advert before either
    // finished; a second Take would append the same markers once more.
    if (!done || !d || d->_taken) return;
    // A bought dog barks like a granted one.
    d->StartBarking();
    d->Take();
  });
}

void Dog::GetDogSpot() {
  Map* map = game() ? game()->map.get() : nullptr;
  if (!map) return;
  for (const auto& s : map->SpotOccupied())
    if (Spot* spot = s.get())
      if (spot->occupied) _dogSpot.emplace_back(MarkerOf(spot));
}

void Dog::Puff(bool turned) {
  ResourcesManager* res = resourcesManager();
  if (!res || !res->fxPuff) return;
  const engine::Quat rot = turned ? engine::math::Euler(engine::Vec3(90, 0, 0)) : engine::Quat(1, 0, 0, 0);
  engine::Engine::Get().Instantiate(res->fxPuff.get(), transform()->position(), rot);
}

void Dog::GoToSpot() {
  if (auto* tween = gameObject()->GetComponentInChildren<engine::TweenAnimation>(true)) tween->Rewind();
  if (auto* glow = gameObject()->GetComponentInChildren<engine::Outline>(true)) glow->SetEnabled(false);
  if (_dogSpot.empty()) {
    Puff(false);
    _isWoofing = false;
    Enable(false);
    return;
  }
  // Played before the move, so the puff appears at the place the dog is leaving.
  Puff(true);
  if (lastSpot.get() != _dogSpot.front().get()) {
    lastSpot = _dogSpot.front();
    _dogSpot.erase(_dogSpot.begin());
  }
  _isWoofing = true;
  DogSpot* marker = lastSpot.get();
  if (!marker) return;  // a spot without a marker: content error
  transform()->SetPosition(marker->transform()->position());
  if (engine::Transform* spot = marker->transform()->parent()) transform()->LookAt(spot->position());
}

// With markers A, B and C the dog sits at A while the queue holds B and C. Finding B's kid leaves
// C in the queue; finding A's kid then moves the dog to C. Finding C's kid meets an empty queue,
// and the dog is hidden.
void Dog::UpdateDog(Kid* k) {
  if (!k || !_taken) return;
  DogSpot* m = MarkerOf(k->SpotKid());
  if (m != lastSpot.get()) {
    auto it =
        std::find_if(_dogSpot.begin(), _dogSpot.end(), [m](const engine::Ref<DogSpot>& r) { return r.get() == m; });
    if (it != _dogSpot.end()) _dogSpot.erase(it);
    return;
  }
  GoToSpot();
}

void Dog::SfxSong() {
  if (!_isWoofing) return;
  hub::PlayEffect3D("WolfCuteAttack1", 1, engine::Random::RangeFloat(0.85f, 1.0f), transform(), 20, false,
                    std::to_string(gameObject()->instanceId()), 0.03f);
}

}  // namespace game
