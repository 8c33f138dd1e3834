// Sound output through SDL_mixer: one mixer channel per voice, channel 0 kept for music.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_math.hpp"
#include "engine/core/log.hpp"

namespace engine {
namespace {

// Includes the music channel, so 47 channels are left for voices.
constexpr int kMixChannels = 48;
constexpr int kMusicChannel = 0;

// Bumped from the mixer thread whenever a channel stops, so a voice can tell its channel was reused.
std::array<std::atomic<unsigned>, kMixChannels> gChannelGeneration{};

// Also called from within Mix_HaltChannel, on the thread that halts. It just raises an atomic
// counter, because SDL_mixer must not be called from this callback.
void OnChannelFinished(int channel) {
  if (channel >= 0 && channel < kMixChannels) gChannelGeneration[channel].fetch_add(1);
}

// On failure the audio subsystem is released again, so Open can call this a second time with
// another driver selected.
bool OpenMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // Exactly the clips' format: SDL converts to whatever the device really takes.
  if (Mix_OpenAudioDevice(AudioClip::kFrequency, AUDIO_S16SYS, AudioClip::kChannels, 1024, nullptr, 0) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// A voice is a channel plus the generation that channel had when the voice began. A channel that
// has stopped since then has a higher generation, so an old id cannot reach the sound that
// follows.
class SdlMixerBackend final : public AudioBackend {
 public:
  ~SdlMixerBackend() override {
    if (!opened_) return;
    // Halting comes first so that no channel still reads a chunk when it is freed. The samples
    // themselves belong to the PcmBuffer, which the chunk entry releases later.
    Mix_HaltChannel(-1);
    Mix_ChannelFinished(nullptr);
    for (auto& [key, entry] : chunks_) Mix_FreeChunk(entry.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open() {
    if (!OpenMixer()) {
      // Copied now, because the second attempt can replace the mixer's error text.
      const std::string why = Mix_GetError();
      // No sound card (servers, CI): SDL's dummy driver keeps the timing without any output.
      SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
      if (!OpenMixer()) {
        Log::Warning("[Audio] no sound device (" + why + ") and the dummy driver failed too: " + Mix_GetError());
        return false;
      }
      Log::Warning("[Audio] no sound device (" + why + "); playing silently through the dummy driver");
    }
    opened_ = true;
    Mix_AllocateChannels(kMixChannels);
    // Keeps channel 0 out of the search that Mix_PlayChannel(-1) makes for a free channel, so a
    // voice never lands on the music channel.
    Mix_ReserveChannels(1);
    for (auto& g : gChannelGeneration) g.store(0);
    Mix_ChannelFinished(&OnChannelFinished);
    driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?";
    return true;
  }

  const char* name() const override { return "sdl_mixer"; }

  VoiceId Play(const VoiceStart& start) override {
    Mix_Chunk* chunk = ChunkFor(start);
    if (!chunk) return 0;
    const int ch = Mix_PlayChannel(-1, chunk, start.loop ? -1 : 0);
    if (ch < 0) return 0;  // every channel busy: the sound is dropped
    Apply(ch, start.gain, start.pan);
    if (start.paused) Mix_Pause(ch);
    const VoiceId id = ++next_;
    // With channel 5 at generation 7, the voice stores {5, 7}. The end of the sound makes it 8,
    // and Channel then answers -1 for this voice even if another sound is playing there.
    voices_[id] = {ch, gChannelGeneration[ch].load()};
    return id;
  }

  void SetMix(VoiceId voice, float gain, float pan) override {
    if (int ch = Channel(voice); ch >= 0) Apply(ch, gain, pan);
  }
  void SetPaused(VoiceId voice, bool paused) override {
    if (int ch = Channel(voice); ch >= 0) paused ? Mix_Pause(ch) : Mix_Resume(ch);
  }
  void Stop(VoiceId voice) override {
    if (int ch = Channel(voice); ch >= 0) Mix_HaltChannel(ch);
    voices_.erase(voice);
  }
  bool IsAlive(VoiceId voice) const override { return Channel(voice) >= 0; }

  bool PlayMusic(const VoiceStart& start) override {
    Mix_Chunk* chunk = ChunkFor(start);
    if (!chunk) return false;
    // Halting a playing track raises the channel's generation, so musicGeneration_ is read further
    // down, after the new track has started. Read before the halt, it would make the new track
    // look finished.
    Mix_HaltChannel(kMusicChannel);
    if (Mix_PlayChannel(kMusicChannel, chunk, start.loop ? -1 : 0) < 0) return false;
    Apply(kMusicChannel, start.gain, 0);
    if (start.paused) Mix_Pause(kMusicChannel);
    musicGeneration_ = gChannelGeneration[kMusicChannel].load();
    musicPlaying_ = true;
    return true;
  }
  void SetMusicMix(float gain) override {
    if (IsMusicAlive()) Apply(kMusicChannel, gain, 0);
  }
  void SetMusicPaused(bool paused) override {
    if (IsMusicAlive()) paused ? Mix_Pause(kMusicChannel) : Mix_Resume(kMusicChannel);
  }
  void StopMusic() override {
    Mix_HaltChannel(kMusicChannel);
    musicPlaying_ = false;
  }
  bool IsMusicAlive() const override {
    return musicPlaying_ && gChannelGeneration[kMusicChannel].load() == musicGeneration_ && Mix_Playing(kMusicChannel);
  }

  // Forgets voices whose sound has ended by itself, which otherwise would stay in the map until
  // Stop is called for them.
  void Update(double) override {
    for (auto it = voices_.begin(); it != voices_.end();)
      it = Channel(it->first) < 0 ? voices_.erase(it) : std::next(it);
  }

 private:
  struct VoiceSlot {
    int channel;
    unsigned generation;
  };
  struct ChunkEntry {
    std::shared_ptr<const PcmBuffer> pcm;  // the chunk points into it
    Mix_Chunk* chunk = nullptr;
  };

  // Turns a voice into its channel, or -1 when the id is unknown, the channel has moved on or the
  // sound is over. Mix_Playing also counts paused channels, so a paused voice stays alive.
  int Channel(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return -1;
    const int ch = it->second.channel;
    if (gChannelGeneration[ch].load() != it->second.generation || !Mix_Playing(ch)) return -1;
    return ch;
  }

  Mix_Chunk* ChunkFor(const VoiceStart& start) {
    if (!start.clip) return nullptr;
    auto pcm = start.clip->Pitched(start.pitch);
    if (!pcm || pcm->samples.empty()) return nullptr;
    auto it = chunks_.find(pcm.get());
    if (it != chunks_.end()) return it->second.chunk;
    // The mixer takes a pointer to writable bytes and keeps it without copying, hence the cast and
    // the shared pointer stored beside the chunk.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(pcm->samples.data()));
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(pcm->samples.size() * sizeof(std::int16_t)));
    if (!chunk) {
      Log::Error("[Audio] cannot hand " + start.clip->name() + " to the mixer: " + Mix_GetError());
      return nullptr;
    }
    chunks_[pcm.get()] = {pcm, chunk};
    return chunk;
  }

  // A channel keeps the volume of its previous sound, so Play and PlayMusic call this after each
  // start. Gain 0.5 becomes 64 of MIX_MAX_VOLUME's 128, and a side gain of 1 becomes 255.
  static void Apply(int ch, float gain, float pan) {
    const int volume = static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    Mix_Volume(ch, volume);
    const StereoGains g = audio::PanGains(pan);
    Mix_SetPanning(ch, static_cast<Uint8>(std::lround(g.left * 255)), static_cast<Uint8>(std::lround(g.right * 255)));
  }

  // Keyed by address. Each entry holds its PcmBuffer, so the address cannot be taken by another
  // buffer while the entry exists.
  std::map<const PcmBuffer*, ChunkEntry> chunks_;
  std::unordered_map<VoiceId, VoiceSlot> voices_;
  VoiceId next_ = 0;
  unsigned musicGeneration_ = 0;
  bool musicPlaying_ = false;
  bool opened_ = false;
  std::string driver_;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateSdlMixerBackend() {
  auto backend = std::make_unique<SdlMixerBackend>();
  if (!backend->Open()) return nullptr;
  return backend;
}

}  // namespace engine
