#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/handle.hpp"

namespace engine {

class AudioSource;
class AudioListener;

enum class AudioBackendKind {
  Null,      ///< silent, records what played (headless runs, tests)
  SdlMixer,  ///< sound device through SDL_mixer, dummy driver when there is none
  OpenAl,    ///< browser build: the page's Web Audio through emscripten's OpenAL
};

/// The engine's audio: the backend, the listener, the sources with live sounds, the master volume
/// and pause, and the music channel. One per engine, installed by the front-end; a run without one
/// (tools, most tests) is silent: sources play nothing.
class AudioSystem final : public EngineSystem {
 public:
  AudioSystem(Engine* engine, AudioBackendKind kind);
  ~AudioSystem() override;

  /// Creates the engine's audio system with `kind` (the existing one is returned unchanged).
  static AudioSystem& Install(Engine& engine, AudioBackendKind kind = AudioBackendKind::Null);
  static AudioSystem& Of(Engine& engine);    ///< the installed one (a missing one is an error)
  static AudioSystem* Find(Engine& engine);  ///< the installed one, or null: the run is silent

  AudioBackend& backend() { return *backend_; }
  /// The recording backend, or nullptr when real output is in use.
  NullAudioBackend* nullBackend() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }
  const char* backendName() const { return backend_->name(); }

  /// Master pause (adverts, application in background): every sound holds, except sources
  /// marked ignoreListenerPause. Sounds started meanwhile start held.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  void SetMasterVolume(float v);  ///< 0..1
  float masterVolume() const { return masterVolume_; }

  // The music channel. Playing replaces the current track.
  void PlayMusic(std::shared_ptr<AudioClip> clip, float volume = 1, bool loop = true);
  void PauseMusic();
  void ResumeMusic();
  void StopMusic();
  void SetMusicVolume(float v);
  float musicVolume() const { return musicVolume_; }
  bool isMusicPlaying() const;  ///< a track is loaded and neither it nor the master is paused
  std::shared_ptr<AudioClip> musicClip() const { return musicClip_; }

  AudioListener* listener() const;

  // --- engine internals used by sources and listeners ---
  void AddListenerInternal(AudioListener* l);
  void RemoveListenerInternal(AudioListener* l);
  void TrackSourceInternal(AudioSource* s);  ///< refreshed every frame while it has sounds
  /// Music channel through a source; the source learns when another took the channel.
  void PlayMusicFromSourceInternal(AudioSource* s, std::shared_ptr<AudioClip> clip, float volume, bool loop,
                                   bool paused);
  AudioSource* musicSourceInternal() const { return musicSource_.get(); }
  void SetMusicSourcePausedInternal(bool paused);
  void ReleaseMusicFromSourceInternal(AudioSource* s);
  bool musicPausedInternal() const { return musicPaused_; }
  long frameInternal() const;
  double realTimeInternal() const;

  void OnRender() override;
  void OnShutdown() override;

 private:
  void ApplyMusicPause();
  /// Starts musicClip_ on the backend's music channel (stops the channel when there is none).
  void StartMusic(bool loop, bool paused, const std::string& source);
  std::unique_ptr<AudioBackend> backend_;
  Engine* engine_ = nullptr;
  std::vector<Ref<AudioListener>> listeners_;
  std::vector<Ref<AudioSource>> sources_;
  bool paused_ = false;
  float masterVolume_ = 1;
  std::shared_ptr<AudioClip> musicClip_;
  float musicVolume_ = 1;
  bool musicPaused_ = false;        // paused through the channel API
  bool musicSourcePaused_ = false;  // paused by its source
  bool musicIgnoresMaster_ = false;
  Ref<AudioSource> musicSource_;
};

}  // namespace engine
