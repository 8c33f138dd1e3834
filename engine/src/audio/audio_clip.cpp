#include "engine/audio/audio_clip.hpp"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets/resources.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {
namespace {

// Linear interpolation: output frame i reads the source at i * step (step = source frames per output frame).
PcmBuffer Resample(const PcmBuffer& src, double step) {
  const int inFrames = src.frames();
  PcmBuffer out;
  if (inFrames <= 0 || !(step > 0)) return out;
  const int outFrames = static_cast<int>(std::floor((inFrames - 1) / step)) + 1;
  out.samples.resize(static_cast<size_t>(outFrames) * 2);
  for (int i = 0; i < outFrames; ++i) {
    const double pos = static_cast<double>(i) * step;
    const int a = std::min(static_cast<int>(pos), inFrames - 1);
    const int b = std::min(a + 1, inFrames - 1);
    const double t = pos - a;
    for (int c = 0; c < 2; ++c) {
      const double v = src.samples[a * 2 + c] * (1.0 - t) + src.samples[b * 2 + c] * t;
      out.samples[static_cast<size_t>(i) * 2 + c] = static_cast<std::int16_t>(std::lround(v));
    }
  }
  return out;
}

// Converts interleaved samples of any SDL format and channel count to 16-bit stereo, then to the
// mixing rate (SDL's own resampler would drop the tail of short clips).
bool ConvertToMixFormat(const Uint8* data, int bytes, SDL_AudioFormat format, int channels, int rate, PcmBuffer& out,
                        std::string* error) {
  SDL_AudioStream* stream =
      SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS, AudioClip::kChannels, rate);
  if (!stream) {
    if (error) *error = std::string("cannot convert its samples: ") + SDL_GetError();
    return false;
  }
  bool ok = SDL_AudioStreamPut(stream, data, bytes) == 0 && SDL_AudioStreamFlush(stream) == 0;
  PcmBuffer stereo;
  if (ok) {
    int available = SDL_AudioStreamAvailable(stream);
    stereo.samples.resize(static_cast<size_t>(available) / sizeof(std::int16_t));
    int got = available > 0 ? SDL_AudioStreamGet(stream, stereo.samples.data(), available) : 0;
    ok = got >= 0;
    if (ok) stereo.samples.resize(static_cast<size_t>(got) / sizeof(std::int16_t) / 2 * 2);
  }
  if (!ok && error) *error = std::string("cannot convert its samples: ") + SDL_GetError();
  SDL_FreeAudioStream(stream);
  if (!ok) return false;
  out = rate == AudioClip::kFrequency ? std::move(stereo)
                                      : Resample(stereo, static_cast<double>(rate) / AudioClip::kFrequency);
  return true;
}

bool DecodeVorbis(const std::vector<unsigned char>& bytes, PcmBuffer& out, std::string* error) {
  int channels = 0, rate = 0;
  short* samples = nullptr;
  int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &samples);
  if (frames < 0 || !samples || channels <= 0) {
    if (error) *error = "not a readable Ogg Vorbis stream";
    std::free(samples);
    return false;
  }
  bool ok =
      ConvertToMixFormat(reinterpret_cast<const Uint8*>(samples), frames * channels * static_cast<int>(sizeof(short)),
                         AUDIO_S16SYS, channels, rate, out, error);
  std::free(samples);
  return ok;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

double PcmBuffer::seconds() const {
  return static_cast<double>(frames()) / AudioClip::kFrequency;
}

float AudioClip::QuantizePitch(float pitch) {
  if (!std::isfinite(pitch)) return 1.0f;
  float p = std::min(std::max(pitch, kMinPitch), kMaxPitch);
  return std::round(p * 100.0f) / 100.0f;
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(const std::string& name, PcmBuffer pcm) {
  auto clip = std::make_shared<AudioClip>(name, "");
  if (pcm.samples.size() % 2) pcm.samples.pop_back();
  clip->length_ = static_cast<float>(pcm.seconds());
  clip->base_ = std::make_shared<const PcmBuffer>(std::move(pcm));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& filePath, const std::string& name,
                                               std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
    if (error) *error = "[Audio] " + filePath + ": " + why;
    return nullptr;
  };
  std::ifstream in(filePath, std::ios::binary);
  if (!in) return fail("cannot be read");
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return fail("is empty");
  auto clip = std::make_shared<AudioClip>(name, filePath);
  const std::string ext = Lower(std::filesystem::path(filePath).extension().string());
  if (ext == ".ogg") {
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &err, nullptr);
    if (!v) return fail("not a readable Ogg Vorbis stream (error " + std::to_string(err) + ")");
    stb_vorbis_info info = stb_vorbis_get_info(v);
    unsigned frames = stb_vorbis_stream_length_in_samples(v);
    stb_vorbis_close(v);
    if (info.sample_rate == 0) return fail("has no sample rate");
    clip->length_ = static_cast<float>(frames) / static_cast<float>(info.sample_rate);
    clip->compressed_ = std::move(bytes);  // music is long: decoded when first played
    return clip;
  }
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len))
    return fail(std::string("not a readable WAV file: ") + SDL_GetError());
  PcmBuffer pcm;
  std::string why;
  bool ok = ConvertToMixFormat(buf, static_cast<int>(len), spec.format, spec.channels, spec.freq, pcm, &why);
  SDL_FreeWAV(buf);
  if (!ok) return fail(why);
  clip->length_ = static_cast<float>(pcm.seconds());
  clip->base_ = std::make_shared<const PcmBuffer>(std::move(pcm));
  return clip;
}

bool AudioClip::DecodeInternal(std::string* error) const {
  if (base_) return true;
  PcmBuffer pcm;
  if (compressed_.empty() || !DecodeVorbis(compressed_, pcm, error)) return false;
  base_ = std::make_shared<const PcmBuffer>(std::move(pcm));
  compressed_.clear();
  return true;
}

std::shared_ptr<const PcmBuffer> AudioClip::Pitched(float pitch) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string error;
  if (!DecodeInternal(&error)) {
    Log::Error("[Audio] " + (path_.empty() ? name_ : path_) + ": " + error);
    return nullptr;
  }
  const float p = QuantizePitch(pitch);
  const int key = static_cast<int>(std::lround(p * 100.0f));
  if (key == 100) return base_;
  auto it = pitched_.find(key);
  if (it != pitched_.end()) return it->second;
  auto out = std::make_shared<const PcmBuffer>(Resample(*base_, p));
  pitched_[key] = out;
  return out;
}

size_t AudioClip::pitchCacheSizeInternal() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pitched_.size();
}

namespace audio {

std::shared_ptr<AudioClip> LoadClip(Resources& resources, const std::string& path) {
  return resources.Cached<AudioClip>(path, [&]() -> std::shared_ptr<AudioClip> {
    const std::string file = resources.ResolveFile(path, {".wav", ".ogg"});
    if (file.empty()) {
      Log::Error("[Audio] no clip " + path + " (.wav or .ogg) in " + resources.root());
      return nullptr;
    }
    std::string error;
    auto clip = AudioClip::LoadFile(file, std::filesystem::path(path).filename().string(), &error);
    if (!clip) Log::Error(error);
    return clip;
  });
}

std::vector<std::shared_ptr<AudioClip>> LoadFolder(Resources& resources, const std::string& folder) {
  std::vector<std::shared_ptr<AudioClip>> out;
  for (const std::string& name : resources.ListFolder(folder, {".wav", ".ogg"}))
    if (auto clip = LoadClip(resources, folder + "/" + name)) out.push_back(std::move(clip));
  return out;
}

}  // namespace audio
}  // namespace engine
