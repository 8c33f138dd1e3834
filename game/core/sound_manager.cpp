/*
 * Plays sound effects through one reusable player per effect key, and music through a single
 * looping source. PlayEffect's overloads gather their arguments into a setup and hand it to the
 * last one, which checks the switches, finds the clip, applies the throttle and then configures
 * the player. Players are child objects created on first use and remembered in a map; each removes
 * its own entry when destroyed. Clips come from the resources manager that Awake finds or adds, so
 * without it no sound is found.
 */
#include "game/core/sound_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "game/core/bx_data_manager.hpp"
#include "game/core/sound_resources_manager.hpp"
#include "game/services/hub_registration.hpp"

namespace game {

void SoundElement::Reflect(engine::TypeBuilder<SoundElement>& t) {
  t.Field("audioSource", &SoundElement::audioSource);
}

void SoundElement::OnDestroy() {
  // The action is moved into a local first, so the callable stays alive while it runs whatever
  // happens to the member meanwhile.
  if (auto action = std::move(onDestroyAction)) action();
}

void SoundManager::Reflect(engine::TypeBuilder<SoundManager>& t) {
  t.Field("pfSoundElement", &SoundManager::pfSoundElement);
}

void SoundManager::Awake() {
  RegisterInHub(&BXManager::soundManager, this, "SoundManager");
  _rc = gameObject()->GetComponentInChildren<SoundResourcesManager>(true);
  // Added only when no child supplies one, so clips loaded by an existing manager are reused.
  if (!_rc) _rc = gameObject()->AddComponent<SoundResourcesManager>();
  if (_rc) _rc->LoadAll();  // it may sit after us on the object and not be awake yet
}

namespace {
BXDataManager* PlayerData() {
  return FromHub(&BXManager::dataManager);
}
BXConfig* Config() {
  return FromHub(&BXManager::bxConfig);
}
}  // namespace

// Both the application's and the player's switch must be on; a missing config or missing player
// data counts as on.
bool SoundManager::CanPlayEffects() const {
  const BXConfig* cfg = Config();
  const BXDataManager* data = PlayerData();
  return (!cfg || cfg->SoundEffect) && (!data || data->GetSoundEffect());
}

bool SoundManager::CanPlayMusic() const {
  const BXConfig* cfg = Config();
  const BXDataManager* data = PlayerData();
  return (!cfg || cfg->SoundMusic) && (!data || data->GetSoundMusic());
}

// ---- effects ----

void SoundManager::PlayEffect(const std::string& song, float volume, const std::string& key, float delta) {
  SoundEffectSetup s;
  s.volume = volume;
  s.key = key;
  s.delta = delta;
  PlayEffect(song, s);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, const std::string& key, float delta) {
  SoundEffectSetup s;
  s.volume = volume;
  s.pitch = pitch;
  s.key = key;
  s.delta = delta;
  PlayEffect(song, s);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, bool loop, const std::string& key,
                              float delta) {
  SoundEffectSetup s;
  s.volume = volume;
  s.pitch = pitch;
  s.loop = loop;
  s.key = key;
  s.delta = delta;
  PlayEffect(song, s);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, engine::Transform* spacialParent,
                              float spacialMaxDistance, bool loop, const std::string& key, float delta) {
  SoundEffectSetup s;
  s.volume = volume;
  s.pitch = pitch;
  s.spacialParent = spacialParent;
  s.spacialMaxDistance = spacialMaxDistance;
  s.loop = loop;
  s.key = key;
  s.delta = delta;
  PlayEffect(song, s);
}

// Builds the player for a new effect key, files it in the map and returns it, or returns null when
// no usable player results.
SoundElement* SoundManager::CreateElement(const std::string& song, const std::string& effectKey) {
  engine::Engine& e = *engine();
  engine::GameObject* go = nullptr;
  if (pfSoundElement) {
    go = e.Instantiate(pfSoundElement->gameObject(), transform());
  } else {
    // No template set: a plain player whose 3D fade reaches silence at its maximum distance.
    go = e.CreateObject("AudioSourceEffects", transform());
    auto* src = go->AddComponent<engine::AudioSource>();
    src->rolloffCurve = {{0, 1}, {0.1f, 0.8f}, {0.25f, 0.5f}, {0.5f, 0.2f}, {1, 0}};
    go->AddComponent<SoundElement>()->audioSource = src;
  }
  if (!go) return nullptr;
  go->name = "AudioSourceEffects-" + song;
  SoundElement* el = go->GetComponent<SoundElement>();
  if (!el) {
    engine::Log::Error("[SOUNDMANAGER] pfSoundElement has no SoundElement");
    // Without a SoundElement the object could not be tracked or throttled, so it is removed again
    // instead of staying under the manager.
    e.Destroy(go);
    return nullptr;
  }
  // A template may leave its source unset: one on the same object is used first, and a new one is
  // added as the last resort.
  if (!el->audioSource) el->audioSource = go->GetComponent<engine::AudioSource>();
  if (!el->audioSource) el->audioSource = go->AddComponent<engine::AudioSource>();
  // The action captures references instead of raw pointers, so it can tell when the manager was
  // destroyed before the player.
  engine::Ref<SoundManager> self(this);
  engine::Ref<SoundElement> me(el);
  el->onDestroyAction = [self, me, effectKey] {
    if (!self) return;
    auto it = self->_effects.find(effectKey);
    // The entry goes only if it is dead or still refers to this player. A newer player filed under
    // the same key must survive the late destruction of an older one.
    if (it != self->_effects.end() && (!it->second || it->second.rawInternal() == me.rawInternal()))
      self->_effects.erase(it);
  };
  _effects[effectKey] = el;
  return el;
}

void SoundManager::PlayEffect(const std::string& song, const SoundEffectSetup& setup) {
  // 1. Forget players that died (3D players die with their parent).
  std::erase_if(_effects, [](const auto& kv) { return !kv.second; });
  // 2. The application's and the player's switches.
  if (!CanPlayEffects()) return;
  // 3. The clip.
  std::shared_ptr<engine::AudioClip> clip = GetEffectAudioClip(song);
  if (!clip) {
    engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND " + song);
    return;
  }
  // 4. Throttle per effect key.
  const std::string effectKey = song + setup.key;
  const float now = engine::Time::time();
  auto it = _effects.find(effectKey);
  // With a play at time 2.0 and delta 0.5 the stored time is 2.5: a call at 2.25 is dropped, one
  // at 2.5 plays. Reading the player here relies on dead entries having been erased above.
  if (it != _effects.end() && now < it->second->time) return;
  // 5. The player of that key.
  SoundElement* el = it != _effects.end() ? it->second.get() : CreateElement(song, effectKey);
  if (!el) return;
  engine::AudioSource* src = el->audioSource.get();
  if (!src) return;
  // 6.
  el->time = now + setup.delta;
  src->volume = setup.volume;
  src->pitch = setup.pitch;
  // 7. Placement in 3D.
  if (setup.spacialParent) {
    // Attached first and zeroed afterwards, because the local position is relative to the new
    // parent and puts the sound exactly on it.
    el->transform()->SetParent(setup.spacialParent, false);
    el->transform()->SetLocalPosition({0, 0, 0});
    src->maxDistance = setup.spacialMaxDistance;
    src->spatialBlend = 1;
    src->rolloffMode = engine::AudioRolloff::Custom;
  }
  // 8.
  if (setup.loop) {
    // A loop takes over the source's own clip and sets the flag that PauseEffect and UnPauseEffect
    // require.
    src->SetClip(clip);
    src->loop = true;
    src->Play();
  } else {
    src->PlayOneShot(clip);
  }
}

SoundElement* SoundManager::effectInternal(const std::string& effectKey) const {
  auto it = _effects.find(effectKey);
  return it == _effects.end() ? nullptr : it->second.get();
}

// The name is used as the complete effect key, so players started with a non-empty key are found
// only by clip name plus key.
SoundElement* SoundManager::Element(const std::string& song, const char* error, bool mustLoop) {
  SoundElement* el = effectInternal(song);
  if (!el || el->destroyed() || !el->audioSource || (mustLoop && !el->audioSource->loop)) {
    engine::Log::Error(std::string(error) + song);
    return nullptr;
  }
  return el;
}

void SoundManager::PauseEffect(const std::string& song) {
  if (SoundElement* el = Element(song, "[SOUNDMANAGER] EFFECT NOT FOUND OR NOT LOOPING ", true))
    el->audioSource->Pause();
}

void SoundManager::UnPauseEffect(const std::string& song) {
  if (SoundElement* el = Element(song, "[SOUNDMANAGER] EFFECT NOT FOUND OR NOT LOOPING ", true))
    el->audioSource->UnPause();
}

void SoundManager::StopEffect(const std::string& song) {
  if (SoundElement* el = Element(song, "[SOUNDMANAGER] EFFECT NOT FOUND ")) el->audioSource->Stop();
}

engine::AudioSource* SoundManager::GetEffectAudioSource(const std::string& song) {
  SoundElement* el = Element(song, "[SOUNDMANAGER] EFFECT NOT FOUND ");
  return el ? el->audioSource.get() : nullptr;
}

std::shared_ptr<engine::AudioClip> SoundManager::GetEffectAudioClip(const std::string& song) const {
  return _rc ? _rc->GetEffect(song) : nullptr;
}

std::shared_ptr<engine::AudioClip> SoundManager::GetMusicAudioClip(const std::string& song) const {
  return _rc ? _rc->GetMusic(song) : nullptr;
}

// ---- music ----

void SoundManager::PlayMusic(const std::string& song, float volume) {
  if (!CanPlayMusic()) return;
  // The source is created on the first permitted play and reused later, so a new song replaces the
  // old one instead of mixing with it.
  if (!_audioSourceMusics) {
    engine::GameObject* go = engine()->CreateObject("AudioSourceMusics", transform());
    auto* src = go->AddComponent<engine::AudioSource>();
    src->loop = true;
    src->music = true;
    _audioSourceMusics = src;
  }
  std::shared_ptr<engine::AudioClip> clip = GetMusicAudioClip(song);
  // Checked before the source is touched, so an unknown song leaves the current track as it was.
  if (!clip) {
    engine::Log::Error("[SOUNDMANAGER] MUSIC NOT FOUND " + song);
    return;
  }
  _audioSourceMusics->SetClip(clip);
  _audioSourceMusics->volume = volume;
  _audioSourceMusics->Play();
}

void SoundManager::PauseMusic() {
  if (_audioSourceMusics) _audioSourceMusics->Pause();
}

void SoundManager::UnPauseMusic() {
  // Tests the switches again, since they may have been turned off while the music was paused.
  if (_audioSourceMusics && CanPlayMusic()) _audioSourceMusics->UnPause();
}

void SoundManager::StopMusic() {
  // Removing the clip ends the track but keeps the source for the next PlayMusic.
  if (_audioSourceMusics) _audioSourceMusics->SetClip(nullptr);
}

void SoundManager::CheckStartStopMusic() {
  if (!_audioSourceMusics) return;
  const BXDataManager* data = PlayerData();
  // Missing player data counts as music on. Pausing keeps the clip in place, so switching back on
  // can resume it.
  if (!data || data->GetSoundMusic())
    _audioSourceMusics->UnPause();
  else
    _audioSourceMusics->Pause();
}

}  // namespace game
