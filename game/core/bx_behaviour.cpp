/*
 * Gives components shared references to the main singletons, delayed callbacks, screen scales and
 * keyboard input. Each Awake runs DiscoverReferences, which fills the static references still
 * empty, so an override has to call the base Awake to take part. Callbacks and the keyboard wait
 * both go through StartWait and end with the component, which is why their lambdas may use this.
 */
#include "game/core/bx_behaviour.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/device.hpp"
#include "game/content/resources_manager.hpp"
#include "game/core/bx_manager.hpp"
#include "game/core/game.hpp"
#include "game/persistence/data_manager.hpp"
#include "game/seeker/cam.hpp"
#include "game/seeker/player.hpp"

namespace game {

namespace {
// BXMANAGER is left out: it comes from BXManager::instance, so a missing hub does not trigger a
// scene search.
bool AllFound() {
  return BXBehaviour::GAME && BXBehaviour::DATAMANAGER && BXBehaviour::RESOURCESMANAGER && BXBehaviour::PLAYER &&
         BXBehaviour::CAM;
}

/// The first `limit` characters of UTF-8 text (never splits a character).
std::string TruncateCharacters(const std::string& text, int limit) {
  int chars = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted. With limit 2, "aéb" is
  // cut at the b, byte 3, which leaves "aé".
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == limit) return text.substr(0, i);
  return text;
}

template <class T>
void FillFrom(engine::Ref<T>& ref, engine::GameObject* root) {
  // A reference already set is kept, so the first match in root order wins; inactive objects are
  // searched too.
  if (!ref) ref = root->GetComponentInChildren<T>(true);
}
}  // namespace

void BXBehaviour::DiscoverReferences() {
  // Done before the early return, so it is refreshed even when the rest are known.
  BXMANAGER = BXManager::instance;
  if (AllFound()) return;
  engine::Engine* e = engine::Engine::Current();
  engine::Scene* scene = e ? e->activeScene() : nullptr;
  if (!scene) return;
  for (engine::GameObject* root : scene->GetRootGameObjects()) {
    FillFrom(GAME, root);
    FillFrom(DATAMANAGER, root);
    FillFrom(RESOURCESMANAGER, root);
    FillFrom(PLAYER, root);
    FillFrom(CAM, root);
    if (AllFound()) return;
  }
}

void BXBehaviour::Awake() {
  DiscoverReferences();
}

void BXBehaviour::OnApplicationQuit() {
  isQuitting = true;
}

void BXBehaviour::OnDestroy() {
  // Shutdown also sets isQuitting through the engine's quit step; the engine flag covers objects
  // that never received it (created after the quit step started).
  if (!isQuitting && !(engine() && engine()->isQuitting())) OnDestroyNotQuitting();
}

engine::TimerHandle BXBehaviour::InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme) {
  const engine::Wait w = unscaleTIme ? engine::Wait::RealSeconds(delay) : engine::Wait::Seconds(delay);
  return StartWait(w, std::move(lambda));
}

float BXBehaviour::ScreenScaleW() {
  return static_cast<float>(engine::Engine::Get().screenWidth()) / 1248.0f;
}
float BXBehaviour::ScreenScaleH() {
  return static_cast<float>(engine::Engine::Get().screenHeight()) / 2688.0f;
}

void BXBehaviour::OpenKeyboard(std::function<void(const std::string&)> action, const std::string& text,
                               KeyboardType type, bool autocorrection, bool multiline, bool secure, bool alert,
                               const std::string& textPlaceholder, int characterLimit) {
  // The device keyboard has a single text mode; the layout hints only matter on phones.
  (void)type;
  (void)autocorrection;
  (void)multiline;
  (void)secure;
  (void)alert;
  (void)textPlaceholder;
  _keyboardAction = std::move(action);
  engine::Device::OpenKeyboard(text);
  _keyboardOpen = engine::Device::keyboardVisible();
  // If no keyboard came up there is nothing to wait for, and the action is not called.
  if (!_keyboardOpen) return;
  StartWait(engine::Wait::Until([] { return !engine::Device::keyboardVisible(); }), [this, characterLimit] {
    _keyboardOpen = false;
    std::string typed = engine::Device::keyboardText();
    // A limit of 0 or less leaves the text whole.
    if (characterLimit > 0) typed = TruncateCharacters(typed, characterLimit);
    if (_keyboardAction) _keyboardAction(typed);
  });
}

}  // namespace game
