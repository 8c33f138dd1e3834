#pragma once
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/event.hpp"

namespace engine::ui {
class Button;
}

namespace engine::sdk {

/// The store-rating popup of this platform: five stars, "not now" and "never ask again" (kept in
/// the preference store). Five stars open the store page through the device's URL opener; fewer
/// only thank. A paced request opens the popup only every kRequestsPerPrompt-th time and no sooner
/// than kMinSecondsBetween real seconds after the last one; a forced request always opens it
/// (unless one is open). Nothing is sent anywhere.
class RatingPopup final : public EngineSystem {
 public:
  static constexpr const char* kNeverAskKey = "RATE_POPUP_NEVER";
  static constexpr int kRequestsPerPrompt = 2;
  static constexpr float kMinSecondsBetween = 120;
  static constexpr int kSortingOrder = 29000;  ///< above the game, below adverts

  explicit RatingPopup(Engine* engine) : engine_(engine) {}
  static RatingPopup& Install(Engine& engine);  ///< once; later calls return the same one
  static RatingPopup& Of(Engine& engine);       ///< the installed one (a missing one is an error)
  static RatingPopup& Get();                    ///< of the current engine

  void SetStoreIdentifiers(const std::string& iosId, const std::string& androidId);
  const std::string& androidId() const { return androidId_; }
  const std::string& iosId() const { return iosId_; }
  std::string StorePageUrl() const;  ///< "market://details?id=" + the Android identifier

  /// Opens the popup: always with `force`, otherwise when the pacing allows. True when it opened.
  bool Show(bool force);
  bool isOpen() const { return static_cast<bool>(root_); }
  bool neverAsk() const;

  void Rate(int stars);   ///< 1..5: the answer; 5 opens the store page
  void NotNow();          ///< closes; asked again later
  void NeverAskAgain();   ///< closes for good (stored)
  Event<int> OnAnswered;  ///< stars given, 0 not now, -1 never

  ui::Button* starButtonInternal(int stars) const;  ///< 1..5
  ui::Button* notNowButtonInternal() const { return notNow_.get(); }
  ui::Button* neverButtonInternal() const { return never_.get(); }
  int promptsInternal() const { return prompts_; }

  void OnShutdown() override { root_.reset(); }

 private:
  void Open();
  void CloseWith(int answer);
  Engine* engine_;
  std::string iosId_, androidId_;
  int requests_ = 0, prompts_ = 0;
  double lastPrompt_ = -1e9;
  Ref<GameObject> root_;
  Ref<ui::Button> stars_[5];
  Ref<ui::Button> notNow_, never_;
};

}  // namespace engine::sdk
