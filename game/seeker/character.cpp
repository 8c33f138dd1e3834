/*
 * Turns walking requests, taps and game states into the seeker's body velocity, arm animations and
 * records of found kids. Awake finds the body and the animator that the other methods use, and
 * Start subscribes to the state changes that begin the covered-eyes phase. A tap goes from
 * Interact through the hit object's OnClick to KidFound, which updates the map, the data manager,
 * the slate and the guiding dog. The compass and stick handed over by GetCompass and GetStick stay
 * until Update sees the Home state.
 */
#include "game/seeker/character.hpp"

#include "engine/anim/animator.hpp"
#include "engine/anim/tween.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/outline.hpp"
#include "game/aids/dog.hpp"
#include "game/aids/item.hpp"
#include "game/content/resources_manager.hpp"
#include "game/content/skin.hpp"
#include "game/level/anim_params.hpp"
#include "game/level/hub_calls.hpp"
#include "game/level/kid.hpp"
#include "game/level/map.hpp"
#include "game/seeker/cam.hpp"
#include "game/seeker/i_interactable.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/menu_ardoise.hpp"
#include "game/ui/menu_game.hpp"

namespace game {

namespace {
// The seeker's own camera pair draws this layer last, over a cleared depth: arms never sink into walls.
void OnSeekerLayer(engine::GameObject* g) {
  if (!g) return;
  g->layer = engine::LayerMask::kPlayer;
  engine::Transform* t = g->transform();
  // The whole subtree is walked, because the layer is set on one object at a time.
  for (int i = 0; i < t->childCount(); ++i) OnSeekerLayer(t->GetChild(i)->gameObject());
}
}  // namespace

void Character::Reflect(engine::TypeBuilder<Character>& t) {
  t.Field("movementSpeed", &Character::movementSpeed)
      .Field("maxInteractionDistance", &Character::maxInteractionDistance)
      .Field("_torche", &Character::_torche)
      .Field("_compass", &Character::_compass)
      .Field("_stick", &Character::_stick)
      .Field("curHandL", &Character::curHandL)
      .Field("curHandR", &Character::curHandR);
}

engine::Animator* Character::animator() const {
  return _animator.get();
}

void Character::Awake() {
  // Replaces the base creation step: the seeker never searches for the shared references.
  if (Game* g = game())
    if (g->AbNoDistanceLimit()) maxInteractionDistance = 1000;
  _rbCharacter = gameObject()->GetComponent<engine::Rigidbody>();
  _animator = anim::Find(gameObject());
  SetUpOutline();
  // An aid hides itself at its own creation, which runs after this one: hidden here first, it would
  // be created (and hide again) only when first handed over.
  for (auto* o : {_compass.get(), _stick.get(), _torche.get()})
    if (o && !o->GetComponent<Item>()) o->SetActive(false);
  OnSeekerLayer(gameObject());
}

void Character::SetUpOutline() {
  // Called from Awake and again from Start: the first call that finds the game camera does the
  // work, and _outlineSet turns the other into a no-op. A renderer already on the camera is reused
  // rather than doubled.
  if (_outlineSet) return;
  Cam* c = cam();
  engine::Camera* camera = c ? c->bxCamera.get() : nullptr;
  if (!camera) return;  // the camera is not known yet: done at start
  auto* o = camera->gameObject()->GetComponent<engine::OutlineRenderer>();
  if (!o) o = camera->gameObject()->AddComponent<engine::OutlineRenderer>();
  o->fillAlpha = 0.1f;
  o->blurIterations = 4;
  o->blurMinSpread = 0.5f;
  o->blurSpread = 0.2f;
  o->blurIntensity = 0.4f;
  _outlineSet = true;
}

void Character::Start() {
  SetUpOutline();
  // SetGravity may run before Awake has found the body; the wanted value is then kept in
  // _useGravity and applied here. With the default of false the seeker hangs in place until
  // SetGravity(true).
  if (_rbCharacter) _rbCharacter->SetUseGravity(_useGravity);
  if (Game* g = game()) g->onStateChange.Add([this](Game::States s) { OnGameStateChanged(s); }, this);
}

void Character::OnGameStateChanged(Game::States s) {
  if (s == Game::States::Playing) {
    // Control is gone from here until the timer fires 3 seconds later; the game buttons are then
    // shown and HideView(false) gives control back.
    HideView(true);
    InvokeCallback(TIME_TO_HIDE, [this] {
      if (Game* g = game())
        if (auto* m = dynamic_cast<MenuGame*>(g->menuGame.get())) m->DisplayButtons(true);
      HideView(false);
    });
  } else {
    anim::Rebind(_animator.get());
  }
}

void Character::HideView(bool hide) {
  anim::SetBool(_animator.get(), "HideEyes", hide);
  // This is the same flag that MoveTo uses, and it locks both drags and taps in Player.
  if (Player* p = player()) p->IsControllable = !hide;
  if (hide) hub::PlayEffect("Tiktok", 1, 1, "", 0.03f);
}

void Character::FixedUpdate() {
  if (hub::AdvertOnScreen() || !_rbCharacter) return;
  // Collisions never spin the seeker; only input turns it.
  _rbCharacter->SetAngularVelocity(engine::Vec3(0));
  _rbCharacter->SetInertiaTensorRotation(engine::Quat(1, 0, 0, 0));
}

void Character::Update() {
  if (hub::AdvertOnScreen()) return;
  if (Game::GameState != Game::States::Home) return;
  // Items last until the player is back home.
  if (_haveCompass) {
    if (_compass) _compass->SetActive(false);
    anim::SetBool(_animator.get(), "WithCompass", false);
    _haveCompass = false;
  }
  // The flag lets this run once per pick-up although Update comes every frame. Clearing it also
  // keeps a later animation event in CharacterAnim from showing the stick again.
  if (_haveStick) {
    if (_stick) _stick->SetActive(false);
    anim::SetBool(_animator.get(), "WithStick", false);
    _haveStick = false;
  }
}

void Character::Move(float ratioMovement) {
  Move(ratioMovement, transform()->forward());
}

void Character::Move(float ratioMovement, const engine::Vec3& direction) {
  if (_rbCharacter) {
    const engine::Vec3 v = _rbCharacter->velocity();
    // With movementSpeed 3, ratio 0.5 and direction (0, 0, 1) the body gets z = 1.5 and keeps its
    // own y, so a fall goes on while walking. The direction is not normalised again after its
    // vertical part is dropped: one pitched by 60 degrees walks at half speed.
    _rbCharacter->SetVelocity(
        engine::Vec3(direction.x * ratioMovement * movementSpeed, v.y, direction.z * ratioMovement * movementSpeed));
  }
  anim::SetBool(_animator.get(), "Walk", true);
}

void Character::StopMoving() {
  anim::SetBool(_animator.get(), "Walk", false);
  if (_rbCharacter) _rbCharacter->SetVelocity(engine::Vec3(0));
}

void Character::MoveTo(const engine::Vec3& worldPos, const engine::Vec3& rotation, float moveTime,
                       std::function<void()> onComplete) {
  if (Player* p = player()) p->IsControllable = false;
  const engine::Vec3 e = transform()->eulerAngles();
  engine::Tween::Rotate(transform(), engine::Vec3(e.x, rotation.y, rotation.z), moveTime, engine::RotateMode::Fast);
  // The callback captures the continuation but not this seeker, and looks the player up again at
  // the end. Control returns first, so that onComplete may take it away once more, for example
  // with a following MoveTo.
  engine::Tween::Move(transform(), worldPos, moveTime).OnComplete([onComplete = std::move(onComplete)] {
    if (Player* p = player()) p->IsControllable = true;
    if (onComplete) onComplete();
  });
}

void Character::Interact(const engine::Vec2& fingerPos) {
  Cam* c = cam();
  engine::Camera* camera = c ? c->bxCamera.get() : nullptr;
  if (!camera) return;
  const engine::Ray ray = camera->ScreenPointToRay(fingerPos);
  // A set bit lets the ray hit that layer. Inverting the two bits leaves all other layers, so the
  // seeker's own arms, put on kPlayer by OnSeekerLayer, cannot catch the tap.
  const int mask = ~((1 << engine::LayerMask::kPlayer) | (1 << engine::LayerMask::kInteractIgnored));
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(ray, &hit, maxInteractionDistance, mask)) return;
  engine::GameObject* target = hit.gameObject();
  if (!target) return;
  // The kid's own reaction runs first; only a kid that was hidden when the tap came is recorded.
  Kid* kid = target->GetComponentInParent<Kid>();
  const bool wasHidden = kid && kid->isHidden();
  if (IInteractable* i = target->GetComponentInParent<IInteractable>()) i->OnClick(hit);
  if (kid && wasHidden) KidFound(kid);
}

void Character::KidFound(Kid* k) {
  anim::SetTrigger(_animator.get(), "Find");
  // The kid must carry a kidSate; it is marked before the map is looked up, so the mark stands
  // even when the method ends early.
  k->kidSate->haveBeenFound = true;
  Map* map = game() ? game()->map.get() : nullptr;
  if (!map) return;
  int index = -1;
  // The kid is matched by its spot, and the first match wins; empty entries are skipped. The index
  // found is also the one the slate is told about.
  for (size_t i = 0; i < map->kidSates.size(); ++i)
    if (map->kidSates[i] && map->kidSates[i]->spotId == k->kidSate->spotId) {
      index = static_cast<int>(i);
      break;
    }
  if (index < 0) {
    engine::Log::Warning("[Character] the found kid's spot " + std::to_string(k->kidSate->spotId) +
                         " is not in the level's kid list");
    return;
  }
  // The map has to hold the updated record before KidSatesCopy is taken, or the data manager would
  // receive a list without this find.
  map->kidSates[static_cast<size_t>(index)] = k->kidSate;
  if (DataManager* d = dataManager()) d->SetKidHuge(map->KidSatesCopy());
  if (auto* slate = dynamic_cast<MenuArdoise*>(game()->menuArdoise.get())) slate->AddChildFound(index);
  // The dog that guides, not merely the first one found: an untaken dog in the house knows no spot.
  if (haveDog)
    if (Dog* dog = Dog::Guiding()) dog->UpdateDog(k);
}

void Character::GetCompass() {
  // Set even when there is no compass object; CharacterAnim tests this flag before it shows or
  // hides anything.
  _haveCompass = true;
  if (_compass) _compass->SetActive(true);
  anim::SetBool(_animator.get(), "WithCompass", true);
}

void Character::GetStick() {
  _haveStick = true;
  if (_stick) _stick->SetActive(true);
  anim::SetBool(_animator.get(), "WithStick", true);
}

void Character::footStep() {
  hub::PlayEffect("Footstep", 0.5f, engine::Random::RangeFloat(0.3f, 1.8f), "", 0.03f);
}

bool Character::OnAnimationEvent(const std::string& method) {
  // False tells the caller that the event was not handled here.
  if (method != "footStep") return false;
  footStep();
  return true;
}

void Character::SetGravity(bool gravity) {
  _useGravity = gravity;
  if (_rbCharacter) _rbCharacter->SetUseGravity(gravity);
}

void Character::OnChangeHandL() {
  ResourcesManager* res = resourcesManager();
  Skin* skin = res ? res->GetSkin() : nullptr;
  engine::Transform* rig = _animator ? anim::Node(_animator.get()) : transform();
  if (!skin || !curHandL) return;
  engine::GameObject* copy = engine::Engine::Get().Instantiate(skin->gameObject(), curHandL->transform());
  // The copy is created under the old arm and moved to the rig before that arm is destroyed; left
  // there, it would be destroyed along with it.
  copy->transform()->SetParent(rig, true);
  copy->name = "HandL";
  OnSeekerLayer(copy);
  engine::Engine::Get().DestroyImmediate(curHandL->gameObject());
  curHandL = copy->GetComponent<Skin>();
  anim::Rebind(_animator.get());
  // The right arm follows from here alone, so a missing skin or left arm leaves both arms as they
  // are.
  OnChangeHandR();
}

void Character::OnChangeHandR() {
  ResourcesManager* res = resourcesManager();
  Skin* skin = res ? res->GetSkin() : nullptr;
  engine::Transform* rig = _animator ? anim::Node(_animator.get()) : transform();
  // Leaving before the items are detached keeps them in the old hand.
  if (!skin || !curHandR) return;
  engine::GameObject* held[3] = {_torche.get(), _compass.get(), _stick.get()};
  // The torch, compass and stick may hang below the old right arm. They are detached before it is
  // destroyed and attached to the new one afterwards, with their world pose kept.
  for (auto* o : held)
    if (o) o->transform()->SetParent(nullptr, true);
  engine::GameObject* copy = engine::Engine::Get().Instantiate(skin->gameObject(), curHandR->transform());
  copy->transform()->SetParent(rig, true);
  engine::Engine::Get().DestroyImmediate(curHandR->gameObject());
  copy->name = "HandR";
  OnSeekerLayer(copy);
  curHandR = copy->GetComponent<Skin>();
  for (auto* o : held)
    if (o) o->transform()->SetParent(copy->transform(), true);
  // The rebind in OnChangeHandL ran before this arm existed, so another one is needed to take it
  // in.
  InvokeCallback(1.0f, [this] { anim::Rebind(_animator.get()); });
}

}  // namespace game
