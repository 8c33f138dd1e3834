#pragma once
#include <functional>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/timers.hpp"

namespace game {

class Game;
class DataManager;
class ResourcesManager;
class BXManager;
class Player;
class Cam;

/// Base of every game component. Awake runs the discovery of the main scene's singletons:
/// BXMANAGER is refreshed on every creation; the other five are searched in the active scene's
/// roots only while one of them is still empty, so components of map scenes never search again.
/// The references are weak: a destroyed singleton reads as empty (and is searched for again).
class BXBehaviour : public engine::Component {
 public:
  static inline engine::Ref<Game> GAME;                          ///< the game controller
  static inline engine::Ref<DataManager> DATAMANAGER;            ///< the game's save data
  static inline engine::Ref<ResourcesManager> RESOURCESMANAGER;  ///< maps, kids and skins tables
  static inline engine::Ref<BXManager> BXMANAGER;                ///< the publisher hub
  static inline engine::Ref<Player> PLAYER;                      ///< touch input; its character is the seeker
  static inline engine::Ref<Cam> CAM;                            ///< the game camera

  static Game* game() { return GAME.get(); }
  static DataManager* dataManager() { return DATAMANAGER.get(); }
  static ResourcesManager* resourcesManager() { return RESOURCESMANAGER.get(); }
  static BXManager* bxManager() { return BXMANAGER.get(); }
  static Player* player() { return PLAYER.get(); }
  static Cam* cam() { return CAM.get(); }

  /// Runs `lambda` once after `delay` seconds (real time when `unscaleTIme`, else game time).
  /// Never synchronous: a zero delay runs next frame at the earliest. The wait dies with this
  /// component or when its object is deactivated. Returns an empty handle on an inactive object.
  engine::TimerHandle InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme = false);

  static float ScreenScaleW();  ///< screen width / 1248
  static float ScreenScaleH();  ///< screen height / 2688

  enum class KeyboardType { Default = 0, NumberPad = 1, Email = 2, Url = 3 };
  /// Opens the on-screen keyboard; `action` receives the text when it closes with "done".
  void OpenKeyboard(std::function<void(const std::string&)> action, const std::string& text,
                    KeyboardType type = KeyboardType::Default, bool autocorrection = false, bool multiline = false,
                    bool secure = false, bool alert = false, const std::string& textPlaceholder = "",
                    int characterLimit = 0);

  /// Fills the shared references (the base creation step, public for code that builds objects).
  static void DiscoverReferences();

  void Awake() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 protected:
  /// Clean-up that must not run while the application shuts down.
  virtual void OnDestroyNotQuitting() {}

  bool isQuitting = false;
  bool _keyboardOpen = false;
  std::function<void(const std::string&)> _keyboardAction;
};

}  // namespace game
