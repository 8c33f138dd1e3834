/*
 * Imitates playback without producing sound, so that timing and play counts behave as with real
 * output. Each started voice is recorded in plays_ and gets its remaining seconds, which Update
 * counts down until the voice is removed. Music sits in a slot of its own, empty while its id is
 * 0, and draws ids from the same counter as the voices.
 */
#include <algorithm>

#include "engine/audio/audio_backend.hpp"

namespace engine {

namespace {
double VoiceLength(const VoiceStart& s) {
  if (!s.clip) return 0;
  // A higher pitch plays faster: a 3 second clip at pitch 1.5 lasts 2 seconds. The lower bound
  // keeps a tiny pitch from stretching the length without limit.
  return s.clip->length() / std::max(s.pitch, AudioClip::kMinPitch);
}

// Music keeps its pan at the centre; voices take theirs from the start.
NullAudioBackend::Voice StartVoice(VoiceId id, const VoiceStart& s, AudioPlayRecord::Kind kind) {
  NullAudioBackend::Voice v;
  v.id = id;
  v.record.kind = kind;
  // The clip is used unchecked here, so both callers turn away a null clip first.
  v.record.clip = s.clip->name();
  v.record.volume = s.gain;
  v.record.pitch = s.pitch;
  v.record.loop = s.loop;
  v.record.source = s.source;
  v.record.frame = s.frame;
  v.record.realTime = s.realTime;
  v.gain = s.gain;
  v.paused = s.paused;
  v.remaining = VoiceLength(s);
  if (kind != AudioPlayRecord::Kind::Music) {
    v.record.pan = s.pan;
    v.pan = s.pan;
  }
  return v;
}
}  // namespace

VoiceId NullAudioBackend::Play(const VoiceStart& start) {
  if (!start.clip) return 0;
  Voice v = StartVoice(++next_, start, start.oneShot ? AudioPlayRecord::Kind::OneShot : AudioPlayRecord::Kind::Play);
  Record(v.record);
  voices_.push_back(std::move(v));
  return next_;
}

// If kKeptPlays were 100, the list would grow to 200 records, shrink to the newest 100 and then
// take the new one.
void NullAudioBackend::Record(const AudioPlayRecord& r) {
  // Dropping the older half at once keeps appends cheap.
  if (plays_.size() >= 2 * kKeptPlays) plays_.erase(plays_.begin(), plays_.end() - static_cast<long>(kKeptPlays));
  plays_.push_back(r);
}

NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId id) {
  return const_cast<Voice*>(FindVoice(id));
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
  // A null clip leaves the current music as it is.
  if (!start.clip) return false;
  music_ = StartVoice(++next_, start, AudioPlayRecord::Kind::Music);
  Record(music_.record);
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

// Counts only the records still kept, so very old plays may be missing from the result.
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
    // Paused and looping voices do not use up their time, so they stay until they are stopped or,
    // if paused, resumed.
    if (v.paused || v.record.loop) return true;
    v.remaining -= realDeltaSeconds;
    // Repeated subtraction leaves rounding residue: 1.0 less ten times 0.1 ends slightly above 0.
    // The small tolerance treats that as finished instead of keeping the voice for one more frame.
    return v.remaining > 1e-9;
  };
  std::erase_if(voices_, [&](Voice& v) { return !advance(v); });
  if (music_.id && !advance(music_)) music_ = Voice{};
}

}  // namespace engine
