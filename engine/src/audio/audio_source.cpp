/*
 * Plays clips for a component through the backend of the AudioSystem and keeps one entry in
 * voices_ for each sound it started. Ordinary sounds and one-shots go through Start, while a
 * source marked as music claims the system's single music channel and remembers that in
 * musicOwner_. Once a sound has started, the system calls RefreshInternal from its render step,
 * which drops ended voices and sends the current volume and pan to the rest. The listener methods
 * at the end register and unregister listeners with the same system.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>

#include "engine/assets/resources.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/reflect.hpp"

namespace engine {

namespace {
// Audio is optional: without an audio system (tools, most tests) every source is silent.
AudioSystem* AudioOf(const Component& c) {
  Engine* e = c.engine();
  return e ? AudioSystem::Find(*e) : nullptr;
}
}  // namespace

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clipPath)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("music", &AudioSource::music)
      .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("stereoPan", &AudioSource::stereoPan)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Field("rolloffMode", &AudioSource::rolloffMode)
      .Field("rolloffCurve", &AudioSource::rolloffCurve);
}

void AudioSource::Awake() {
  // A clip assigned before this point is kept and the path is ignored.
  if (!clip_ && !clipPath.empty()) clip_ = audio::LoadClip(engine()->resources(), clipPath);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  Stop();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
  // Assigning the clip that is already set must not cut off its sound.
  if (c == clip_) return;
  AudioSystem* sys = AudioOf(*this);
  if (!sys) {  // silent: nothing is playing
    clip_ = std::move(c);
    return;
  }
  // The main sound belongs to the old clip; one-shots keep playing on top.
  if (musicOwner_) {
    // musicOwner_ can be out of date if another source took the channel since the last refresh.
    // The system compares the owner itself, so this call cannot stop someone else's music.
    sys->ReleaseMusicFromSourceInternal(this);
    musicOwner_ = false;
  }
  auto& backend = sys->backend();
  std::erase_if(voices_, [&](const Voice& v) {
    if (v.oneShot) return false;
    backend.Stop(v.id);
    return true;
  });
  clip_ = std::move(c);
}

AudioMix AudioSource::CurrentMixInternal() const {
  // Music and purely flat sources skip the positions altogether: a blend of 0 yields gain 1 and
  // the plain stereoPan.
  if (spatialBlend <= 0 || music) return audio::Spatialize(0, stereoPan, 1, 0);
  AudioSystem* sys = AudioOf(*this);
  AudioListener* l = sys ? sys->listener() : nullptr;
  if (!l) return audio::Spatialize(0, stereoPan, 1, 0);  // nobody to place it for: heard flat
  const Vec3 lp = l->transform()->position();
  const Vec3 sp = transform()->position();
  const float att = audio::Attenuation(glm::length(sp - lp), minDistance, maxDistance, rolloffMode, rolloffCurve);
  return audio::Spatialize(spatialBlend, stereoPan, att, audio::Pan(lp, l->transform()->rotation(), sp));
}

// ignoreListenerPause exempts the source from the system-wide pause only; its own Pause still
// holds it.
bool AudioSource::EffectivePaused() const {
  const AudioSystem* sys = AudioOf(*this);
  return paused_ || (!ignoreListenerPause && sys && sys->paused());
}

VoiceId AudioSource::Start(const std::shared_ptr<AudioClip>& c, float volumeScale, bool oneShot) {
  AudioSystem* found = AudioOf(*this);
  if (!found) return 0;  // silent run
  AudioSystem& sys = *found;
  const AudioMix mix = CurrentMixInternal();
  VoiceStart start;
  start.clip = c;
  // The factors multiply before the clamp, so a volumeScale above 1 can lift a quiet sound but not
  // push it past full gain: 0.8 * 0.5 * 0.5 * 1 gives 0.2.
  start.gain = mute ? 0 : std::clamp(volume * volumeScale * mix.gain * sys.masterVolume(), 0.0f, 1.0f);
  start.pan = mix.pan;
  // Pitch is fixed when the voice starts. RefreshInternal updates only gain and pan, so a later
  // change of pitch is heard from the next start on.
  start.pitch = AudioClip::QuantizePitch(pitch);
  start.loop = !oneShot && loop;
  start.oneShot = oneShot;
  start.paused = EffectivePaused();
  start.source = gameObject() ? gameObject()->name : std::string();
  start.frame = sys.frameInternal();
  start.realTime = sys.realTimeInternal();
  const VoiceId id = sys.backend().Play(start);
  // An id of 0 means the backend started nothing, so there is nothing to follow. Otherwise
  // tracking makes the system refresh this source each frame until its voice count is back to 0.
  if (id) {
    voices_.push_back({id, volumeScale, oneShot});
    sys.TrackSourceInternal(this);
  }
  return id;
}

void AudioSource::Play() {
  if (!gameObject() || !isActiveAndEnabled()) {
    Log::Warning("[Audio] cannot play a disabled audio source on " + (gameObject() ? name() : std::string("?")));
    return;
  }
  if (!clip_) return;
  paused_ = false;
  AudioSystem* found = AudioOf(*this);
  if (!found) return;  // silent run
  AudioSystem& sys = *found;
  if (music) {
    // The source's own pause was just cleared, so false is passed; the system adds its own pause
    // if that applies.
    sys.PlayMusicFromSourceInternal(this, clip_, mute ? 0 : volume, loop, false);
    musicOwner_ = true;
    // Without tracking, volume and mute changes would not reach the music, and the source would
    // not notice when it loses the channel.
    sys.TrackSourceInternal(this);
    return;
  }
  auto& backend = sys.backend();
  // Playing again restarts the main sound, so the previous one is stopped first while one-shots go
  // on.
  std::erase_if(voices_, [&](const Voice& v) {
    if (v.oneShot) return false;
    backend.Stop(v.id);
    return true;
  });
  Start(clip_, 1, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
  if (!gameObject() || !isActiveAndEnabled()) {
    Log::Warning("[Audio] cannot play a disabled audio source on " + (gameObject() ? name() : std::string("?")));
    return;
  }
  if (!c) return;
  // Unpausing here would resume the held main sound too; a one-shot on a paused source waits with it.
  Start(c, volumeScale, true);
}

void AudioSource::Pause() {
  paused_ = true;
  AudioSystem* found = AudioOf(*this);
  if (!found) return;
  AudioSystem& sys = *found;
  // Ownership is checked against the system because musicOwner_ may lag behind until the next
  // refresh, and pausing then would hit another source's music.
  if (musicOwner_ && sys.musicSourceInternal() == this) sys.SetMusicSourcePausedInternal(true);
  for (auto& v : voices_) sys.backend().SetPaused(v.id, true);
}

void AudioSource::UnPause() {
  paused_ = false;
  AudioSystem* found = AudioOf(*this);
  if (!found) return;
  AudioSystem& sys = *found;
  if (musicOwner_ && sys.musicSourceInternal() == this) sys.SetMusicSourcePausedInternal(false);
  // The voices may still have to wait for the system-wide pause, so the state is worked out anew
  // instead of simply being set to false.
  const bool held = EffectivePaused();
  for (auto& v : voices_) sys.backend().SetPaused(v.id, held);
}

void AudioSource::Stop() {
  // Clearing the pause here keeps the next one-shot from starting held.
  paused_ = false;
  AudioSystem* sys = AudioOf(*this);
  if (!sys) return;
  if (musicOwner_) sys->ReleaseMusicFromSourceInternal(this);
  musicOwner_ = false;
  for (auto& v : voices_) sys->backend().Stop(v.id);
  voices_.clear();
}

bool AudioSource::isPlaying() const {
  AudioSystem* sys = AudioOf(*this);
  if (!sys || EffectivePaused()) return false;
  if (musicOwner_ && sys->musicSourceInternal() == this && sys->isMusicPlaying()) return true;
  // voices_ can still list sounds that ended since the last refresh, so the backend is asked about
  // each one.
  for (auto& v : voices_)
    if (sys->backend().IsAlive(v.id)) return true;
  return false;
}

int AudioSource::voiceCountInternal() const {
  // The music channel counts as a voice; otherwise the system would stop tracking a source that
  // plays nothing but music.
  return static_cast<int>(voices_.size()) + (musicOwner_ ? 1 : 0);
}

void AudioSource::MasterPauseChangedInternal() {
  AudioSystem& sys = AudioSystem::Of(*engine());
  const bool held = EffectivePaused();
  // Only the voices are handled here. The system applies its pause to the music channel itself,
  // after it has notified the sources.
  for (auto& v : voices_) sys.backend().SetPaused(v.id, held);
}

void AudioSource::RefreshInternal() {
  AudioSystem& sys = AudioSystem::Of(*engine());
  // Lost ownership has to be noticed before the volume is sent, or this source would overwrite the
  // volume of the new owner's music.
  if (musicOwner_ && sys.musicSourceInternal() != this) musicOwner_ = false;
  if (musicOwner_) sys.SetMusicVolume(mute ? 0 : volume);
  auto& backend = sys.backend();
  // Ended voices go first, so that a source with none left returns before any distance or pan is
  // computed.
  std::erase_if(voices_, [&](const Voice& v) { return !backend.IsAlive(v.id); });
  if (voices_.empty()) return;
  const AudioMix mix = CurrentMixInternal();
  for (auto& v : voices_) {
    // volumeScale was stored at the start so that the gain can be rebuilt here from the current
    // volume, position and master volume.
    const float gain = mute ? 0 : std::clamp(volume * v.volumeScale * mix.gain * sys.masterVolume(), 0.0f, 1.0f);
    backend.SetMix(v.id, gain, mix.pan);
  }
}

void AudioListener::OnEnable() {
  if (AudioSystem* sys = AudioOf(*this)) sys->AddListenerInternal(this);
}

void AudioListener::OnDisable() {
  if (AudioSystem* sys = AudioOf(*this)) sys->RemoveListenerInternal(this);
}

}  // namespace engine
