/*
 * Takes one shop entry from locked to unlocked and worn. Awake fills in the name and picture;
 * Start either unlocks the entry from saved data or arms the advert button. Both paths end in
 * OnReward, which makes the entry's own button usable and attaches the tap that wears the skin
 * through ChangeArm.
 */
#include "game/ui/b_skin.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/content/resources_manager.hpp"
#include "game/content/skin.hpp"
#include "game/level/hub_calls.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/menu_shop.hpp"
#include "game/ui/screen_calls.hpp"

namespace game {

void BSkin::Reflect(engine::TypeBuilder<BSkin>& t) {
  t.Field("bgActive", &BSkin::bgActive)
      .Field("tActive", &BSkin::tActive)
      .Field("tReward", &BSkin::tReward)
      .Field("bReward", &BSkin::bReward)
      .Field("label", &BSkin::label)
      .Field("tName", &BSkin::tName)
      .Field("iPicture", &BSkin::iPicture);
}

namespace {
void Pop() {
  hub::PlayEffect("Pop", 1, engine::Random::RangeFloat(0.8f, 1.2f), "", 0.03f);
}
}  // namespace

engine::ui::Button* BSkin::button() const {
  return gameObject()->GetComponent<engine::ui::Button>();
}

MenuShop* BSkin::Shop() const {
  for (engine::Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* shop = t->gameObject()->GetComponent<MenuShop>()) return shop;
  return nullptr;
}

void BSkin::Awake() {
  BXBehaviour::Awake();
  if (tName) tName->text = label;
  const ResourcesManager* res = resourcesManager();
  if (!iPicture || !res) return;
  // The sprite number is the position in the table, counting empty slots: a match at index 2 gives
  // "Sprites/Skins/Skin2". The first match wins.
  for (size_t i = 0; i < res->skins.size(); ++i)
    if (res->skins[i] && res->skins[i]->label == label) {
      iPicture->sprite = "Sprites/Skins/Skin" + std::to_string(i);
      break;
    }
}

void BSkin::Start() {
  DataManager* d = dataManager();
  if (d && d->IsUnlockSkin(label)) {
    OnReward();
    // The layout highlights the first skin; the one worn since an earlier run takes it over.
    if (d->GetSkin() == label)
      if (MenuShop* shop = Shop()) shop->Deactive(bgActive.get(), tActive.get());
    return;
  }
  if (!bReward) return;
  bReward->onClick.Add(
      [this] {
        // The entry may be gone when the advert ends, so the callback keeps a handle and checks it
        // instead of using a bare `this`.
        engine::Ref<BSkin> self(this);
        screens::ShowRewarded([self](bool done) {
          BSkin* s = self.get();
          // An advert that was not completed changes nothing, and the button stays armed for
          // another try.
          if (!done || !s) return;
          Pop();
          if (DataManager* data = dataManager()) {
            data->UnlockSkin(s->label);
            data->SetSkin(s->label);
          }
          s->OnReward();
        });
      },
      this);
}

void BSkin::OnReward() {
  // A second call would attach a second tap handler, and one tap would then wear the skin twice.
  if (_unlocked) return;
  _unlocked = true;
  engine::ui::Button* own = button();
  if (own) own->interactable = true;
  screens::SetShown(tReward.get(), false);
  screens::SetShown(bReward.get(), false);
  if (own)
    own->onClick.Add(
        [this] {
          Pop();
          ChangeArm();
        },
        this);
}

void BSkin::ChangeArm() {
  // Saved before the hands are told to change, so a rebuild that reads the saved skin finds the
  // new one.
  if (DataManager* d = dataManager()) d->SetSkin(label);
  if (MenuShop* shop = Shop()) shop->Deactive(bgActive.get(), tActive.get());
  if (Player* p = player())
    if (Character* c = p->character.get()) c->OnChangeHandL();
}

}  // namespace game
