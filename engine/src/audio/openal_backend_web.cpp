// Sound output in the browser through emscripten's OpenAL (Web Audio underneath): one source per
// voice from a pool, one buffer per pitched clip. Voices are mono buffers placed left or right of
// the listener for their pan; music keeps its stereo buffer.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/core/log.hpp"

namespace engine {
namespace {

// Bounds pool_ alone. The music source is generated apart from the pool, so music still gets a
// source while 48 voices sound.
constexpr size_t kMaxVoices = 48;

// A voice id maps to a pooled source, and it counts as alive while that source is playing or
// paused. Sources are reused between voices; buffers are cached until the backend is destroyed.
class OpenAlBackend final : public AudioBackend {
 public:
  // Sources go before buffers because OpenAL refuses to delete a buffer that is still attached to
  // a source. The context is released as current before it is destroyed, and the device closes
  // last.
  ~OpenAlBackend() override {
    if (!context_) return;
    for (ALuint s : pool_) alDeleteSources(1, &s);
    if (music_) alDeleteSources(1, &music_);
    for (auto& [key, b] : buffers_) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  bool Open() {
    device_ = alcOpenDevice(nullptr);
    if (!device_) {
      Log::Warning("[Audio] no audio device in this browser; playing silently");
      return false;
    }
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
      Log::Warning("[Audio] no audio context in this browser; playing silently");
      if (context_) alcDestroyContext(context_);
      alcCloseDevice(device_);
      // The destructor tests context_, so clearing it keeps the device closed here from being
      // closed a second time.
      context_ = nullptr;
      return false;
    }
    alDistanceModel(AL_NONE);  // distance is in the voice's gain already; positions only pan
    alListener3f(AL_POSITION, 0, 0, 0);
    return true;
  }

  const char* name() const override { return "openal"; }

  VoiceId Play(const VoiceStart& start) override {
    const ALuint buffer = BufferFor(start, true);
    if (!buffer) return 0;
    const ALuint src = FreeSource();
    if (!src) return 0;  // every voice busy: the sound is dropped
    alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(src, AL_LOOPING, start.loop ? AL_TRUE : AL_FALSE);
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
    Apply(src, start.gain, start.pan);
    alSourcePlay(src);
    // Pausing after the start leaves the source in AL_PAUSED, which Sounding accepts. A source
    // that had never been started would be dropped by the next Update.
    if (start.paused) alSourcePause(src);
    // Ids are counted up before use, so the first is 1 and 0 stays free to mean "no voice".
    const VoiceId id = ++next_;
    voices_[id] = src;
    return id;
  }

  void SetMix(VoiceId voice, float gain, float pan) override {
    if (ALuint s = Source(voice)) Apply(s, gain, pan);
  }
  void SetPaused(VoiceId voice, bool paused) override {
    if (ALuint s = Source(voice)) paused ? alSourcePause(s) : alSourcePlay(s);
  }
  void Stop(VoiceId voice) override {
    if (ALuint s = Source(voice)) alSourceStop(s);
    voices_.erase(voice);
  }
  bool IsAlive(VoiceId voice) const override { return Source(voice) != 0; }

  // The buffer is fetched first, so a clip that yields none returns false and leaves the current
  // music playing. The source is stopped before the new buffer is attached because OpenAL rejects
  // that change on a playing or paused source.
  bool PlayMusic(const VoiceStart& start) override {
    const ALuint buffer = BufferFor(start, false);
    if (!buffer) return false;
    if (!music_) alGenSources(1, &music_);
    alSourceStop(music_);
    alSourcei(music_, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(music_, AL_LOOPING, start.loop ? AL_TRUE : AL_FALSE);
    alSourcei(music_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(music_, AL_GAIN, std::clamp(start.gain, 0.0f, 1.0f));
    alSourcePlay(music_);
    if (start.paused) alSourcePause(music_);
    musicPlaying_ = true;
    return true;
  }
  void SetMusicMix(float gain) override {
    if (IsMusicAlive()) alSourcef(music_, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
  }
  void SetMusicPaused(bool paused) override {
    if (IsMusicAlive()) paused ? alSourcePause(music_) : alSourcePlay(music_);
  }
  void StopMusic() override {
    if (music_) alSourceStop(music_);
    musicPlaying_ = false;
  }
  // The source state is asked as well as the flag, since musicPlaying_ stays true after a track
  // without looping has run out.
  bool IsMusicAlive() const override { return musicPlaying_ && music_ && Sounding(music_); }

  void Update(double) override {
    for (auto it = voices_.begin(); it != voices_.end();) it = Sounding(it->second) ? std::next(it) : voices_.erase(it);
  }

 private:
  struct BufferEntry {
    std::shared_ptr<const PcmBuffer> pcm;  // keeps the key alive
    ALuint id = 0;
  };

  static bool Sounding(ALuint s) {
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
  }
  ALuint Source(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && Sounding(it->second) ? it->second : 0;
  }
  // Prefers an idle source of the pool and generates a new one only when none is idle, up to
  // kMaxVoices.
  ALuint FreeSource() {
    for (ALuint s : pool_) {
      bool taken = false;
      for (auto& [id, src] : voices_) taken = taken || src == s;
      if (!taken || !Sounding(s)) {
        // Old ids are forgotten before the source is handed out. If voice 5 ended here and voice 9
        // takes over, a leftover entry would let Stop(5) silence voice 9.
        for (auto it = voices_.begin(); it != voices_.end();) it = it->second == s ? voices_.erase(it) : std::next(it);
        alSourceStop(s);
        return s;
      }
    }
    if (pool_.size() >= kMaxVoices) return 0;
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR || !s) return 0;
    pool_.push_back(s);
    return s;
  }

  ALuint BufferFor(const VoiceStart& start, bool mono) {
    if (!start.clip) return 0;
    auto pcm = start.clip->Pitched(start.pitch);
    if (!pcm || pcm->samples.empty()) return 0;
    // The flag is part of the key because one clip may be needed both as a mono voice and as
    // stereo music.
    const auto key = std::make_pair(pcm.get(), mono);
    auto it = buffers_.find(key);
    if (it != buffers_.end()) return it->second.id;
    ALuint id = 0;
    alGenBuffers(1, &id);
    // OpenAL positions mono buffers only, so the two channels are averaged: 1000 and 3000 give
    // 2000. The sum is an int and cannot overflow 16 bits before the division.
    if (mono) {
      std::vector<std::int16_t> m(pcm->samples.size() / 2);
      for (size_t i = 0; i < m.size(); ++i)
        m[i] = static_cast<std::int16_t>((pcm->samples[i * 2] + pcm->samples[i * 2 + 1]) / 2);
      alBufferData(id, AL_FORMAT_MONO16, m.data(), static_cast<ALsizei>(m.size() * sizeof(std::int16_t)),
                   AudioClip::kFrequency);
    } else {
      alBufferData(id, AL_FORMAT_STEREO16, pcm->samples.data(),
                   static_cast<ALsizei>(pcm->samples.size() * sizeof(std::int16_t)), AudioClip::kFrequency);
    }
    if (alGetError() != AL_NO_ERROR) {
      Log::Error("[Audio] cannot hand " + start.clip->name() + " to OpenAL");
      alDeleteBuffers(1, &id);
      return 0;
    }
    buffers_[key] = {pcm, id};
    return id;
  }

  // Places the source on a half circle of radius 1 in front of the listener: pan 0 gives (0, 0,
  // -1), pan 0.6 gives (0.6, 0, -0.8). The clamp keeps the value under the root from going
  // negative.
  static void Apply(ALuint s, float gain, float pan) {
    alSourcef(s, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    const float p = std::clamp(pan, -1.0f, 1.0f);
    alSource3f(s, AL_POSITION, p, 0, -std::sqrt(1 - p * p));
  }

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::vector<ALuint> pool_;
  std::unordered_map<VoiceId, ALuint> voices_;
  std::map<std::pair<const PcmBuffer*, bool>, BufferEntry> buffers_;
  ALuint music_ = 0;
  bool musicPlaying_ = false;
  VoiceId next_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateOpenAlBackend() {
  auto backend = std::make_unique<OpenAlBackend>();
  if (!backend->Open()) return nullptr;
  return backend;
}

}  // namespace engine
