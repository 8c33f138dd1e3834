#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_math.hpp"
#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace engine {

class AudioClip;

/// Plays clips from its object. One main sound (Play, optionally looping) plus any number of
/// one-shots on top (PlayOneShot). With spatialBlend > 0 it is placed in 3D relative to the
/// scene's AudioListener, re-evaluated every frame after LateUpdate.
///
/// Contract: Pause/UnPause/Stop act on the main sound and every one-shot; disabling or destroying
/// the source stops them all; pitch applies to sounds started after it is set; volume, distances
/// and placement apply at once.
class AudioSource final : public Component {
 public:
  // Serialized fields.
  std::string clipPath;  ///< "clip" in files: resource path such as "Sounds/Effects/Door"
  float volume = 1;      ///< 0..1
  float pitch = 1;       ///< speed factor, kept within [AudioClip::kMinPitch, kMaxPitch]
  bool loop = false;
  bool playOnAwake = false;  ///< plays on every enable, like a freshly placed speaker
  bool mute = false;
  bool music = false;                ///< plays on the single music channel (3D ignored)
  bool ignoreListenerPause = false;  ///< keeps playing through the master pause
  float spatialBlend = 0;            ///< 0 flat, 1 fully 3D
  float stereoPan = 0;               ///< -1..1 for flat sounds
  float minDistance = 1;
  float maxDistance = 500;
  AudioRolloff rolloffMode = AudioRolloff::Logarithmic;
  std::vector<Vec2> rolloffCurve;  ///< (distance / maxDistance, gain) keys for Custom

  static void Reflect(TypeBuilder<AudioSource>& t);

  std::shared_ptr<AudioClip> clip() const { return clip_; }
  void SetClip(std::shared_ptr<AudioClip> c);  ///< stops the main sound when it changes
  void Play();                                 ///< (re)starts the clip from the beginning
  void PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1);
  void Pause();
  void UnPause();
  void Stop();
  bool isPlaying() const;  ///< any of its sounds is playing and not paused
  bool isPaused() const { return paused_; }
  int voiceCountInternal() const;

  /// Current gain and pan as the listener hears it (before the source volume for gain).
  AudioMix CurrentMixInternal() const;
  void RefreshInternal();  ///< re-applies volume and 3D placement to live voices, drops finished ones
  void MasterPauseChangedInternal();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Voice {
    VoiceId id = 0;
    float volumeScale = 1;
    bool oneShot = false;
  };
  VoiceId Start(const std::shared_ptr<AudioClip>& c, float volumeScale, bool oneShot);
  bool EffectivePaused() const;
  std::shared_ptr<AudioClip> clip_;
  std::vector<Voice> voices_;
  bool paused_ = false;
  bool musicOwner_ = false;
};

/// Marks the object that hears 3D sounds (the camera). The first enabled one counts.
class AudioListener final : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
