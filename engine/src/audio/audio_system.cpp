/*
 * Owns the audio backend and coordinates what plays on it: one music channel, a list of enabled
 * listeners and a list of sources that have sounds running. Sources add themselves when they start
 * something, and OnRender refreshes them, drops the idle ones and then advances the backend. The
 * music is held by any of three flags, for the channel, for its source and for the whole system,
 * which ApplyMusicPause combines.
 */
#include "engine/audio/audio_system.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"

namespace engine {

AudioSystem::AudioSystem(Engine* engine, AudioBackendKind kind) : engine_(engine) {
#ifdef __EMSCRIPTEN__
  if (kind == AudioBackendKind::OpenAl) backend_ = CreateOpenAlBackend();
#else
  if (kind == AudioBackendKind::SdlMixer) backend_ = CreateSdlMixerBackend();
#endif
  // When no backend was created, the silent one takes its place. The other methods rely on this
  // and use backend_ without a null check.
  if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Install(Engine& engine, AudioBackendKind kind) {
  // A second call returns the system that is already installed and ignores kind.
  if (AudioSystem* s = engine.GetSystem<AudioSystem>()) return *s;
  return *engine.AddSystem<AudioSystem>(&engine, kind);
}

AudioSystem& AudioSystem::Of(Engine& engine) {
  return engine.InstalledSystem<AudioSystem>("the audio system",
                                             "engine::AudioSystem::Install(engine, kind) (the front-end does)");
}

AudioSystem* AudioSystem::Find(Engine& engine) {
  return engine.GetSystem<AudioSystem>();
}

long AudioSystem::frameInternal() const {
  return engine_->clock().frameCount;
}
double AudioSystem::realTimeInternal() const {
  return engine_->clock().unscaledTime;
}

void AudioSystem::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  for (auto& s : sources_)
    if (s) s->MasterPauseChangedInternal();
  ApplyMusicPause();
}

void AudioSystem::SetMasterVolume(float v) {
  masterVolume_ = std::clamp(v, 0.0f, 1.0f);
  for (auto& s : sources_)
    if (s) s->RefreshInternal();
  // Covers music that no source owns, since the loop above reaches the music only through its
  // owner. A music volume of 0.5 at master 0.4 plays at 0.2.
  backend_->SetMusicMix(musicVolume_ * masterVolume_);
}

// ---- music channel ----

void AudioSystem::StartMusic(bool loop, bool paused, const std::string& source) {
  // Starting with a null clip is a way to silence the channel.
  if (!musicClip_) {
    backend_->StopMusic();
    return;
  }
  VoiceStart start;
  start.clip = musicClip_;
  start.gain = musicVolume_ * masterVolume_;
  start.loop = loop;
  start.paused = paused;
  start.source = source;
  start.frame = frameInternal();
  start.realTime = realTimeInternal();
  backend_->PlayMusic(start);
}

void AudioSystem::PlayMusic(std::shared_ptr<AudioClip> clip, float volume, bool loop) {
  // Music started directly belongs to no source; a previous owner finds that out at its next
  // refresh. Old pause flags are cleared so that they do not hold the new track, but a system-wide
  // pause still does.
  musicSource_.reset();
  musicSourcePaused_ = false;
  musicIgnoresMaster_ = false;
  musicPaused_ = false;
  musicClip_ = std::move(clip);
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
  StartMusic(loop, paused_, "music");
}

void AudioSystem::PlayMusicFromSourceInternal(AudioSource* s, std::shared_ptr<AudioClip> clip, float volume, bool loop,
                                              bool paused) {
  // The old owner is read before it is replaced and refreshed only afterwards, so that its refresh
  // sees the new owner and gives up its claim.
  AudioSource* previous = musicSource_.get();
  musicSource_ = s;
  musicClip_ = std::move(clip);
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
  musicPaused_ = false;
  musicSourcePaused_ = paused;
  musicIgnoresMaster_ = s && s->ignoreListenerPause;
  if (previous && previous != s) previous->RefreshInternal();  // it learns it lost the channel
  StartMusic(loop, paused || (paused_ && !musicIgnoresMaster_), s ? s->name() : "music");
}

void AudioSystem::SetMusicSourcePausedInternal(bool paused) {
  musicSourcePaused_ = paused;
  ApplyMusicPause();
}

void AudioSystem::ReleaseMusicFromSourceInternal(AudioSource* s) {
  // A source that has already lost the channel must not stop the music of its successor.
  if (musicSource_.get() != s) return;
  StopMusic();
}

void AudioSystem::PauseMusic() {
  musicPaused_ = true;
  ApplyMusicPause();
}
void AudioSystem::ResumeMusic() {
  musicPaused_ = false;
  ApplyMusicPause();
}
void AudioSystem::StopMusic() {
  backend_->StopMusic();
  musicClip_.reset();
  musicSource_.reset();
  musicPaused_ = false;
  musicSourcePaused_ = false;
}
void AudioSystem::SetMusicVolume(float v) {
  musicVolume_ = std::clamp(v, 0.0f, 1.0f);
  backend_->SetMusicMix(musicVolume_ * masterVolume_);
}
bool AudioSystem::isMusicPlaying() const {
  // Music that is loaded but held by any flag counts as not playing. musicIgnoresMaster_ lifts
  // only the system-wide pause, not the other two.
  return backend_->IsMusicAlive() && !musicPaused_ && !musicSourcePaused_ && !(paused_ && !musicIgnoresMaster_);
}
void AudioSystem::ApplyMusicPause() {
  backend_->SetMusicPaused(musicPaused_ || musicSourcePaused_ || (paused_ && !musicIgnoresMaster_));
}

// ---- listeners and sources ----

AudioListener* AudioSystem::listener() const {
  // The earliest registered listener that is still active wins.
  for (auto& l : listeners_)
    if (l && l->isActiveAndEnabled()) return l.get();
  return nullptr;
}

void AudioSystem::AddListenerInternal(AudioListener* l) {
  // Clears dead references and an earlier entry for the same listener, so a listener that is
  // enabled again moves to the back without appearing twice.
  std::erase_if(listeners_, [l](const Ref<AudioListener>& r) { return !r || r.get() == l; });
  listeners_.push_back(l);
  if (listeners_.size() > 1)
    Log::Warning("[Audio] more than one audio listener is enabled; the first one, on " + listeners_.front()->name() +
                 ", is heard");
}

void AudioSystem::RemoveListenerInternal(AudioListener* l) {
  std::erase_if(listeners_, [l](const Ref<AudioListener>& r) { return !r || r.get() == l; });
}

void AudioSystem::TrackSourceInternal(AudioSource* s) {
  // One entry per source is enough, however many sounds it starts; duplicates would refresh it
  // several times a frame.
  for (auto& r : sources_)
    if (r.get() == s) return;
  sources_.push_back(s);
}

void AudioSystem::OnRender() {
  // Sources copy: a refresh never adds sources, but keep the loop safe anyway.
  std::vector<Ref<AudioSource>> live;
  live.reserve(sources_.size());
  for (auto& r : sources_)
    if (r) live.push_back(r);
  sources_.clear();
  for (auto& r : live) {
    if (!r) continue;
    r->RefreshInternal();
    // The list is rebuilt every frame: a source with no voice and no music drops out, and its next
    // start adds it again.
    if (r && r->voiceCountInternal() > 0) sources_.push_back(r);
  }
  // The backend advances after the refreshes, so it works with this frame's gains, and by unscaled
  // time, so sounds do not follow the game's time scale.
  backend_->Update(engine_->clock().unscaledDeltaTime);
}

void AudioSystem::OnShutdown() {
  for (auto& r : sources_)
    if (r) r->Stop();
  sources_.clear();
  // Music that was started without a source is not reached by the loop above and is stopped here.
  backend_->StopMusic();
}

}  // namespace engine
