#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"

namespace engine {

/// Identifies one playing sound in a backend; 0 is "none".
using VoiceId = unsigned;

/// What a backend needs to start a voice.
struct VoiceStart {
  std::shared_ptr<AudioClip> clip;
  float gain = 1;   ///< final gain 0..1 (volume, distance, master volume)
  float pan = 0;    ///< -1..1
  float pitch = 1;  ///< already quantized
  bool loop = false;
  bool oneShot = false;  ///< played on top of the source's main sound
  bool paused = false;   ///< start held (master pause)
  std::string source;    ///< name of the object playing it (for records)
  long frame = 0;        ///< engine frame count at the start (for records)
  double realTime = 0;   ///< engine real time at the start (for records)
};

/// One sound start as a backend saw it (the null backend keeps every one).
struct AudioPlayRecord {
  enum class Kind { Play, OneShot, Music };
  Kind kind = Kind::Play;
  std::string clip;  ///< clip name
  float volume = 1;  ///< final gain
  float pan = 0;
  float pitch = 1;
  bool loop = false;
  std::string source;
  long frame = 0;       ///< engine frame count when it started
  double realTime = 0;  ///< engine real time when it started
};

/// Sound output. The engine drives it from the main thread only.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  /// 0 when the sound cannot start (no free channel, no samples).
  virtual VoiceId Play(const VoiceStart& start) = 0;
  virtual void SetMix(VoiceId voice, float gain, float pan) = 0;
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  virtual void Stop(VoiceId voice) = 0;
  /// Started, not yet finished or stopped (paused voices are alive).
  virtual bool IsAlive(VoiceId voice) const = 0;
  /// The single music channel: a new track replaces the previous one.
  virtual bool PlayMusic(const VoiceStart& start) = 0;
  virtual void SetMusicMix(float gain) = 0;
  virtual void SetMusicPaused(bool paused) = 0;
  virtual void StopMusic() = 0;
  virtual bool IsMusicAlive() const = 0;
  /// Once per frame, after the frame's sounds were started, with the real frame time.
  virtual void Update(double realDeltaSeconds) {}
};

/// Plays nothing and remembers what started (clip, volume, pan, pitch, loop: the latest
/// kKeptPlays starts at least, so a long headless run stays the same size) and the voices still
/// sounding, whose lengths run out in real frame time. Headless runs and tests use it.
class NullAudioBackend final : public AudioBackend {
 public:
  struct Voice {
    VoiceId id = 0;
    AudioPlayRecord record;
    float gain = 1;  ///< current (3D sources change every frame)
    float pan = 0;
    bool paused = false;
    double remaining = 0;  ///< seconds left; ignored while looping
    bool fresh = true;     ///< started since the last update: not heard yet
  };

  static constexpr size_t kKeptPlays = 1024;

  const char* name() const override { return "null"; }
  VoiceId Play(const VoiceStart& start) override;
  void SetMix(VoiceId voice, float gain, float pan) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void Stop(VoiceId voice) override;
  bool IsAlive(VoiceId voice) const override;
  bool PlayMusic(const VoiceStart& start) override;
  void SetMusicMix(float gain) override;
  void SetMusicPaused(bool paused) override;
  void StopMusic() override;
  bool IsMusicAlive() const override { return music_.id != 0; }
  void Update(double realDeltaSeconds) override;

  const std::vector<AudioPlayRecord>& plays() const { return plays_; }  ///< the latest starts, in order
  int CountPlays(const std::string& clip) const;
  void ClearPlays() { plays_.clear(); }
  const std::vector<Voice>& voices() const { return voices_; }  ///< alive, in start order
  const Voice* FindVoice(VoiceId id) const;
  const Voice* music() const { return music_.id ? &music_ : nullptr; }

 private:
  Voice* Find(VoiceId id);
  void Record(const AudioPlayRecord& r);
  std::vector<AudioPlayRecord> plays_;
  std::vector<Voice> voices_;
  Voice music_;
  VoiceId next_ = 0;
};

/// SDL_mixer output. Falls back to SDL's silent "dummy" driver when no sound device opens;
/// returns nullptr (logged) when even that fails.
std::unique_ptr<AudioBackend> CreateSdlMixerBackend();
/// Browser build: Web Audio through OpenAL; nullptr (logged) when no audio context opens.
std::unique_ptr<AudioBackend> CreateOpenAlBackend();

}  // namespace engine
