#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "game/core/base_manager.hpp"

namespace game {

class SoundResourcesManager;

/// One effect player: its audio source and the game time before which it may not play again.
class SoundElement : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> audioSource;
  float time = 0;                         ///< game time of the next permitted play
  std::function<void()> onDestroyAction;  ///< run when the element is destroyed

  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<SoundElement>& t);
};

/// Named sound effects and one music track, under the player's switches.
///
/// An effect is played by a player per effect key (clip name + key): a key plays at most once per
/// `delta` seconds of game time, different keys have independent players and throttles. A 3D effect
/// moves its player under the given parent (and dies with it).
class SoundManager : public BaseManager {
 public:
  /// Settings of one PlayEffect call.
  struct SoundEffectSetup {
    float delta = 0.03f;
    std::string key;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    engine::Transform* spacialParent = nullptr;
    float spacialMaxDistance = 10;
  };

  engine::Ref<SoundElement> pfSoundElement;  ///< template of one effect player (a default one is built when unset)

  static void Reflect(engine::TypeBuilder<SoundManager>& t);

  void PlayEffect(const std::string& song, float volume, const std::string& key, float delta);
  void PlayEffect(const std::string& song, float volume, float pitch, const std::string& key, float delta);
  void PlayEffect(const std::string& song, float volume, float pitch, bool loop, const std::string& key, float delta);
  void PlayEffect(const std::string& song, float volume, float pitch, engine::Transform* spacialParent,
                  float spacialMaxDistance, bool loop, const std::string& key, float delta);
  void PlayEffect(const std::string& song, const SoundEffectSetup& setup);

  void PauseEffect(const std::string& song);  ///< a looping effect played with an empty key
  void UnPauseEffect(const std::string& song);
  void StopEffect(const std::string& song);
  engine::AudioSource* GetEffectAudioSource(const std::string& song);
  std::shared_ptr<engine::AudioClip> GetEffectAudioClip(const std::string& song) const;
  std::shared_ptr<engine::AudioClip> GetMusicAudioClip(const std::string& song) const;

  void PlayMusic(const std::string& song, float volume);
  void PauseMusic();
  void UnPauseMusic();
  void StopMusic();
  void CheckStartStopMusic();  ///< follows the player's music switch

  engine::AudioSource* musicSourceInternal() const { return _audioSourceMusics.get(); }
  SoundElement* effectInternal(const std::string& effectKey) const;
  size_t effectCountInternal() const { return _effects.size(); }
  SoundResourcesManager* resourcesInternal() const { return _rc.get(); }

  void Awake() override;

 private:
  bool CanPlayEffects() const;
  bool CanPlayMusic() const;
  /// The live effect for song, or nullptr after logging error + song (also when mustLoop and it does not loop).
  SoundElement* Element(const std::string& song, const char* error, bool mustLoop = false);
  SoundElement* CreateElement(const std::string& song, const std::string& effectKey);

  engine::Ref<engine::AudioSource> _audioSourceMusics;
  std::map<std::string, engine::Ref<SoundElement>> _effects;
  engine::Ref<SoundResourcesManager> _rc;
};

}  // namespace game
