/*
 * Asks the player for a star rating and reports the answer through OnAnswered. Show decides
 * whether a prompt is due and Open builds the screen; the button callbacks then end in CloseWith,
 * which tears the screen down and sends the answer. The refusal to be asked again lives in the
 * prefs, while the request count and the time of the last prompt are kept in members.
 */
#include "engine/sdk/rating_popup.hpp"

#include "engine/assets/prefs.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/device.hpp"
#include "overlay.hpp"

namespace engine::sdk {

using internal::AddImage;
using internal::AddText;
using internal::MakeButton;
using internal::MakeFill;
using internal::MakeOverlay;
using internal::MakeRect;

RatingPopup& RatingPopup::Install(Engine& engine) {
  return *engine.AddSystem<RatingPopup>(&engine);
}

RatingPopup& RatingPopup::Of(Engine& engine) {
  return engine.InstalledSystem<RatingPopup>(
      "the rating popup", "engine::InstallSystems(engine) or engine::sdk::RatingPopup::Install(engine)");
}

RatingPopup& RatingPopup::Get() {
  return Of(Engine::Get());
}

void RatingPopup::SetStoreIdentifiers(const std::string& iosId, const std::string& androidId) {
  iosId_ = iosId;
  androidId_ = androidId;
}

std::string RatingPopup::StorePageUrl() const {
  return "market://details?id=" + androidId_;
}

bool RatingPopup::neverAsk() const {
  return engine_->prefs().GetInt(kNeverAskKey, 0) == 1;
}

// An unforced call must pass three gates in order: no stored refusal, enough requests, enough time
// since the last prompt. The request is counted before the time is checked, so once the count is
// reached, the first call after the wait opens the prompt. A forced call skips these gates, but
// not the check for an open popup.
bool RatingPopup::Show(bool force) {
  if (isOpen()) return false;
  if (!force) {
    if (neverAsk()) return false;
    ++requests_;
    if (requests_ < kRequestsPerPrompt) return false;
    if (engine_->clock().unscaledTime - lastPrompt_ < kMinSecondsBetween) return false;
  }
  Open();
  return true;
}

void RatingPopup::Open() {
  requests_ = 0;
  ++prompts_;
  lastPrompt_ = engine_->clock().unscaledTime;
  GameObject* root = MakeOverlay(*engine_, "RatingPopup", kSortingOrder);
  root_ = root;
  GameObject* back = MakeFill(root, "Back");
  AddImage(back, Color(0, 0, 0, 0.6f));
  back->AddComponent<ui::Button>()->transition = ui::Transition::None;  // swallows taps on the game
  GameObject* card = MakeRect(back, "Card", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(1000, 1000));
  AddImage(card, Color(0.98f, 0.97f, 0.94f, 1), false);
  AddText(MakeRect(card, "Title", Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -130), Vec2(900, 120)), "Enjoying the game?",
          70, Color(0.2f, 0.22f, 0.3f, 1), ui::TextAnchor::MiddleCenter, true);
  AddText(MakeRect(card, "Ask", Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -250), Vec2(900, 90)), "Tap a star to rate it",
          46, Color(0.3f, 0.32f, 0.4f, 1));
  for (int i = 0; i < 5; ++i) {
    const int stars = i + 1;
    // The five stars sit 170 apart around the centre, at x from -340 to 340; being 150 wide, they
    // leave gaps of 20.
    stars_[i] = MakeButton(card, "Star" + std::to_string(stars), Vec2(0.5f, 0.5f), Vec2((i - 2) * 170.0f, 60),
                           Vec2(150, 150), Color(0.98f, 0.72f, 0.16f, 1), "\xE2\x98\x85", 96);
    stars_[i]->onClick.Add([this, stars] { Rate(stars); });
  }
  notNow_ = MakeButton(card, "NotNow", Vec2(0.5f, 0), Vec2(0, 290), Vec2(640, 130), Color(0.3f, 0.55f, 0.85f, 1),
                       "Not now", 54);
  notNow_->onClick.Add([this] { NotNow(); });
  never_ = MakeButton(card, "Never", Vec2(0.5f, 0), Vec2(0, 120), Vec2(640, 110), Color(0.55f, 0.56f, 0.6f, 1),
                      "Never ask again", 46);
  never_->onClick.Add([this] { NeverAskAgain(); });
}

// The answer is 1 to 5 for stars, 0 for not now and -1 for never again.
void RatingPopup::CloseWith(int answer) {
  if (!root_) return;
  engine_->Destroy(root_.get());
  // The references are dropped before OnAnswered runs, so a handler already finds them cleared.
  root_.reset();
  for (auto& s : stars_) s.reset();
  notNow_.reset();
  never_.reset();
  OnAnswered.Invoke(answer);
}

void RatingPopup::Rate(int stars) {
  if (!isOpen()) return;
  // Five stars open the store page and stop later unforced prompts; four or fewer only report the
  // number, so the player can be asked again.
  if (stars >= 5) {
    if (!Device::OpenUrl(StorePageUrl())) Log::Warning("[RatingPopup] the store page could not be opened");
    // Rated at the top: no need to ask again.
    engine_->prefs().SetInt(kNeverAskKey, 1);
    engine_->prefs().Save();
  }
  CloseWith(stars);
}

void RatingPopup::NotNow() {
  CloseWith(0);
}

void RatingPopup::NeverAskAgain() {
  if (!isOpen()) return;
  engine_->prefs().SetInt(kNeverAskKey, 1);
  engine_->prefs().Save();
  CloseWith(-1);
}

ui::Button* RatingPopup::starButtonInternal(int stars) const {
  return stars >= 1 && stars <= 5 ? stars_[stars - 1].get() : nullptr;
}

}  // namespace engine::sdk
