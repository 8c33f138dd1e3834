#pragma once
#include <functional>
#include <string>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace game {
class AdsManager;
}

/// What the screens ask of the publisher hub, each with the fall-back a screen needs when the
/// service is absent (tests without a hub, a hub without that service).
namespace game::screens {

AdsManager* Ads();
/// An interstitial or a rewarded advert covers the screen.
bool AdvertOnScreen();
/// Screen exits: an interstitial may come first; without an ad manager `action` runs at once.
void ShowInterstitial(std::function<void()> action);
/// Paid actions: `action` learns whether the reward was earned (false at once without adverts).
void ShowRewarded(std::function<void(bool)> action);
/// A rewarded advert is ready to be shown.
bool RewardedReady();
/// The settings panel, when the hub has one.
void ShowSettings();
/// Lets the connectivity notice show or hide itself.
void CheckInternet();
/// Localized text of `key` (the key itself without a text service).
std::string GetString(const std::string& key);

/// Shows or hides the object of a component; a missing one is ignored.
void SetShown(engine::Component* c, bool shown);
void SetShown(engine::GameObject* go, bool shown);
bool IsShown(const engine::Component* c);

}  // namespace game::screens
