#include <algorithm>

#include "engine/audio/audio_backend.hpp"

namespace engine {

namespace {
double VoiceLength(const VoiceStart& s) {
  if (!s.clip) return 0;
  return s.clip->length() / std::max(s.pitch, AudioClip::kMinPitch);
}
}  // namespace

VoiceId NullAudioBackend::Play(const VoiceStart& start) {
  if (!start.clip) return 0;
  Voice v;
  v.id = ++next_;
  v.record.kind = start.oneShot ? AudioPlayRecord::Kind::OneShot : AudioPlayRecord::Kind::Play;
  v.record.clip = start.clip->name();
  v.record.volume = start.gain;
  v.record.pan = start.pan;
  v.record.pitch = start.pitch;
  v.record.loop = start.loop;
  v.record.source = start.source;
  v.record.frame = start.frame;
  v.record.realTime = start.realTime;
  v.gain = start.gain;
  v.pan = start.pan;
  v.paused = start.paused;
  v.remaining = VoiceLength(start);
  plays_.push_back(v.record);
  voices_.push_back(std::move(v));
  return next_;
}

NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId id) {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const NullAudioBackend::Voice* NullAudioBackend::FindVoice(VoiceId id) const {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

void NullAudioBackend::SetMix(VoiceId voice, float gain, float pan) {
  if (Voice* v = Find(voice)) {
    v->gain = gain;
    v->pan = pan;
  }
}

void NullAudioBackend::SetPaused(VoiceId voice, bool paused) {
  if (Voice* v = Find(voice)) v->paused = paused;
}

void NullAudioBackend::Stop(VoiceId voice) {
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool NullAudioBackend::IsAlive(VoiceId voice) const {
  return FindVoice(voice) != nullptr;
}

bool NullAudioBackend::PlayMusic(const VoiceStart& start) {
  if (!start.clip) return false;
  music_ = Voice{};
  music_.id = ++next_;
  music_.record.kind = AudioPlayRecord::Kind::Music;
  music_.record.clip = start.clip->name();
  music_.record.volume = start.gain;
  music_.record.pitch = start.pitch;
  music_.record.loop = start.loop;
  music_.record.source = start.source;
  music_.record.frame = start.frame;
  music_.record.realTime = start.realTime;
  music_.gain = start.gain;
  music_.paused = start.paused;
  music_.remaining = VoiceLength(start);
  plays_.push_back(music_.record);
  return true;
}

void NullAudioBackend::SetMusicMix(float gain) {
  if (music_.id) music_.gain = gain;
}
void NullAudioBackend::SetMusicPaused(bool paused) {
  if (music_.id) music_.paused = paused;
}
void NullAudioBackend::StopMusic() {
  music_ = Voice{};
}

int NullAudioBackend::CountPlays(const std::string& clip) const {
  return static_cast<int>(
      std::count_if(plays_.begin(), plays_.end(), [&](const AudioPlayRecord& r) { return r.clip == clip; }));
}

void NullAudioBackend::Update(double realDeltaSeconds) {
  // Sounds started during this frame have not been heard yet: they start counting next frame.
  auto advance = [&](Voice& v) {
    if (v.fresh) {
      v.fresh = false;
      return true;
    }
    if (v.paused || v.record.loop) return true;
    v.remaining -= realDeltaSeconds;
    return v.remaining > 1e-9;
  };
  std::erase_if(voices_, [&](Voice& v) { return !advance(v); });
  if (music_.id && !advance(music_)) music_ = Voice{};
}

}  // namespace engine
