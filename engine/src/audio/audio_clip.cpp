/*
 * Turns WAV and Ogg Vorbis bytes into 16-bit interleaved stereo at AudioClip::kFrequency and hands
 * that PCM out at different pitches. WAV data is decoded on load, through SDL or, under
 * Emscripten, the parser below. Ogg data is only opened for its length, and its bytes are kept
 * until the first Pitched call decodes them. Pitched works under mutex_: it makes sure base_
 * exists, then resamples it once per hundredth of pitch and caches the result. Failures travel up
 * as text through the error parameters and are logged by Pitched or LoadClip.
 */
#include "engine/audio/audio_clip.hpp"

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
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
  // The negated test also refuses a NaN step, which step <= 0 would let through. The caller then
  // gets an empty buffer.
  if (inFrames <= 0 || !(step > 0)) return out;
  // The last output frame must not read past the last source frame: 5 source frames at step 2 give
  // floor(4 / 2) + 1 = 3 output frames, read at 0, 2 and 4.
  const int outFrames = static_cast<int>(std::floor((inFrames - 1) / step)) + 1;
  out.samples.resize(static_cast<size_t>(outFrames) * 2);
  for (int i = 0; i < outFrames; ++i) {
    const double pos = static_cast<double>(i) * step;
    const int a = std::min(static_cast<int>(pos), inFrames - 1);
    // On the last source frame b falls back to a, so the blend returns that sample itself instead
    // of reading beyond the buffer. Between samples 100 and 200, t = 0.5 gives 150.
    const int b = std::min(a + 1, inFrames - 1);
    const double t = pos - a;
    for (int c = 0; c < 2; ++c) {
      const double v = src.samples[a * 2 + c] * (1.0 - t) + src.samples[b * 2 + c] * t;
      out.samples[static_cast<size_t>(i) * 2 + c] = static_cast<std::int16_t>(std::lround(v));
    }
  }
  return out;
}

#ifdef __EMSCRIPTEN__
// Builds a little-endian value from the last byte down, so the result does not depend on the byte
// order of the host: the bytes 34 12 (hex) give 0x1234. At most 4 bytes fit in the result.
std::uint32_t Le(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The browser build has no SDL: reads PCM WAV files of 8, 16, 24 or 32-bit integer or 32-bit float
// samples, any channel count (the first two are kept, mono is doubled), into the mixing format.
bool DecodeWav(const std::vector<unsigned char>& b, PcmBuffer& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "not a readable WAV file: " + why;
    return false;
  };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return fail("no RIFF/WAVE header");
  int format = 0, channels = 0, rate = 0, bits = 0;
  const unsigned char* data = nullptr;
  size_t dataBytes = 0;
  // Walks the chunks, each an 8-byte header (a tag and a size) followed by its body. Chunks with
  // other tags are skipped, and fmt and data are picked up in whatever order they come.
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::uint32_t size = Le(&b[at + 4], 4);
    // A chunk may claim more bytes than the file has. avail is cut to what is really there, so a
    // truncated data chunk still yields its existing samples. The loop condition ensures body <=
    // b.size(), so the subtraction cannot wrap.
    const size_t body = at + 8, avail = std::min<size_t>(size, b.size() - body);
    if (std::memcmp(&b[at], "fmt ", 4) == 0 && avail >= 16) {
      format = static_cast<int>(Le(&b[body], 2));
      channels = static_cast<int>(Le(&b[body + 2], 2));
      rate = static_cast<int>(Le(&b[body + 4], 4));
      bits = static_cast<int>(Le(&b[body + 14], 2));
      // The extensible header moves the real format code to offset 24 of the body, so 26 bytes
      // must be present before it is read.
      if (format == 0xFFFE && avail >= 26) format = static_cast<int>(Le(&b[body + 24], 2));  // extensible
    } else if (std::memcmp(&b[at], "data", 4) == 0) {
      data = &b[body];
      dataBytes = avail;
    }
    // RIFF pads chunks to an even length without counting the pad byte in the size: a body of 5
    // bytes is stepped over as 6.
    at = body + size + (size & 1);
  }
  if (!data || channels <= 0 || rate <= 0) return fail("no fmt or data chunk");
  const bool ints = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool floats = format == 3 && bits == 32;
  if (!ints && !floats) return fail("unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits));
  const int bytes = bits / 8;
  // The division drops an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames of 4
  // bytes, and the last 2 bytes are ignored.
  const size_t frames = dataBytes / static_cast<size_t>(bytes * channels);
  auto sample = [&](size_t frame, int c) -> std::int16_t {
    const unsigned char* p = data + (frame * static_cast<size_t>(channels) + static_cast<size_t>(c)) * bytes;
    if (floats) {
      float f = 0;
      std::memcpy(&f, p, 4);
      // Clamping comes before scaling so that an overdriven sample saturates instead of
      // overflowing 16 bits: 1.5 is held at 1 and becomes 32767.
      return static_cast<std::int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
    }
    // 8-bit WAV samples are unsigned with silence at 128, unlike the wider signed ones: 128
    // becomes 0, 255 becomes 32512 and 0 becomes -32768.
    if (bytes == 1) return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) << 8);
    const std::uint32_t v = Le(p + bytes - 2, 2);  // the top 16 bits
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
  };
  PcmBuffer stereo;
  stereo.samples.resize(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    stereo.samples[i * 2] = sample(i, 0);
    stereo.samples[i * 2 + 1] = sample(i, channels > 1 ? 1 : 0);
  }
  // The step is source frames per output frame, so a file at twice the mixing rate is read at step
  // 2 and ends up with about half the frames.
  out = rate == AudioClip::kFrequency ? std::move(stereo)
                                      : Resample(stereo, static_cast<double>(rate) / AudioClip::kFrequency);
  return true;
}
#else
// Converts interleaved samples of any SDL format and channel count to 16-bit stereo, then to the
// mixing rate (SDL's own resampler would drop the tail of short clips).
bool ConvertToMixFormat(const Uint8* data, int bytes, SDL_AudioFormat format, int channels, int rate, PcmBuffer& out,
                        std::string* error) {
  // Input and output rate are the same here, so the stream changes only the sample format and
  // channel count. The rate is dealt with by Resample at the end.
  SDL_AudioStream* stream =
      SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS, AudioClip::kChannels, rate);
  if (!stream) {
    if (error) *error = std::string("cannot convert its samples: ") + SDL_GetError();
    return false;
  }
  // The flush tells the stream that no more input follows, which makes whatever it still holds
  // back available to the read below.
  bool ok = SDL_AudioStreamPut(stream, data, bytes) == 0 && SDL_AudioStreamFlush(stream) == 0;
  PcmBuffer stereo;
  if (ok) {
    int available = SDL_AudioStreamAvailable(stream);
    stereo.samples.resize(static_cast<size_t>(available) / sizeof(std::int16_t));
    // Having no output is not an error: got stays 0, ok stays true and the result is an empty
    // buffer.
    int got = available > 0 ? SDL_AudioStreamGet(stream, stereo.samples.data(), available) : 0;
    ok = got >= 0;
    // Keeps whole stereo frames only: 14 bytes are 7 samples, and 7 / 2 * 2 leaves 6.
    if (ok) stereo.samples.resize(static_cast<size_t>(got) / sizeof(std::int16_t) / 2 * 2);
  }
  if (!ok && error) *error = std::string("cannot convert its samples: ") + SDL_GetError();
  SDL_FreeAudioStream(stream);
  if (!ok) return false;
  out = rate == AudioClip::kFrequency ? std::move(stereo)
                                      : Resample(stereo, static_cast<double>(rate) / AudioClip::kFrequency);
  return true;
}
#endif

bool DecodeVorbis(const std::vector<unsigned char>& bytes, PcmBuffer& out, std::string* error) {
  int channels = 0, rate = 0;
  short* samples = nullptr;
  // stb_vorbis allocates samples with malloc and passes ownership to the caller, so every return
  // below has to free it. The returned count is per channel: the array holds frames * channels
  // shorts.
  int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &samples);
  if (frames < 0 || !samples || channels <= 0) {
    if (error) *error = "not a readable Ogg Vorbis stream";
    std::free(samples);
    return false;
  }
#ifdef __EMSCRIPTEN__
  PcmBuffer stereo;
  stereo.samples.resize(static_cast<size_t>(frames) * 2);
  for (size_t i = 0; i < static_cast<size_t>(frames); ++i) {
    stereo.samples[i * 2] = samples[i * static_cast<size_t>(channels)];
    // Mono has one short per frame, so the right side repeats the left one. With 6 channels, frame
    // 2 reads shorts 12 and 13 and skips the other four.
    stereo.samples[i * 2 + 1] = samples[i * static_cast<size_t>(channels) + (channels > 1 ? 1 : 0)];
  }
  std::free(samples);
  out = rate == AudioClip::kFrequency ? std::move(stereo)
                                      : Resample(stereo, static_cast<double>(rate) / AudioClip::kFrequency);
  return true;
#else
  // The samples are freed only after the conversion has returned, because it reads them in place.
  bool ok =
      ConvertToMixFormat(reinterpret_cast<const Uint8*>(samples), frames * channels * static_cast<int>(sizeof(short)),
                         AUDIO_S16SYS, channels, rate, out, error);
  std::free(samples);
  return ok;
#endif
}

std::string Lower(std::string s) {
  // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the cast to unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

double PcmBuffer::seconds() const {
  return static_cast<double>(frames()) / AudioClip::kFrequency;
}

// Limits the pitch to the allowed range and rounds it to hundredths, so 1.234 becomes 1.23 if it
// is within range. This keeps the number of different cache keys in Pitched bounded. NaN and both
// infinities give normal pitch, not the nearest limit.
float AudioClip::QuantizePitch(float pitch) {
  if (!std::isfinite(pitch)) return 1.0f;
  float p = std::min(std::max(pitch, kMinPitch), kMaxPitch);
  return std::round(p * 100.0f) / 100.0f;
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(const std::string& name, PcmBuffer pcm) {
  auto clip = std::make_shared<AudioClip>(name, "");
  // An odd sample count would leave a left sample without its right one, so the stray sample goes
  // before the length is computed.
  if (pcm.samples.size() % 2) pcm.samples.pop_back();
  // The length has to be read before the next line moves the samples out of pcm.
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
  // The extension alone picks the decoder: .ogg in any letter case is read as Vorbis, and
  // everything else is tried as WAV.
  if (ext == ".ogg") {
    int err = 0;
    // Opens the stream just to learn its rate and length, without keeping any decoded samples:
    // 441000 frames at 44100 Hz give a length_ of 10 seconds.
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
#ifdef __EMSCRIPTEN__
  PcmBuffer pcm;
  std::string why;
  if (!DecodeWav(bytes, pcm, &why)) return fail(why);
#else
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The argument 1 makes SDL close rw itself, on failure too. On success buf belongs to SDL and
  // must go back through SDL_FreeWAV, which happens before the result of the conversion is
  // checked.
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len))
    return fail(std::string("not a readable WAV file: ") + SDL_GetError());
  PcmBuffer pcm;
  std::string why;
  bool ok = ConvertToMixFormat(buf, static_cast<int>(len), spec.format, spec.channels, spec.freq, pcm, &why);
  SDL_FreeWAV(buf);
  if (!ok) return fail(why);
#endif
  clip->length_ = static_cast<float>(pcm.seconds());
  clip->base_ = std::make_shared<const PcmBuffer>(std::move(pcm));
  return clip;
}

// Must be called with mutex_ held, as Pitched does, because it changes base_ and compressed_
// although it is const. After a successful decode the compressed bytes are dropped and later calls
// return at once. After a failed one they stay, so the next call tries again.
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
  // A float such as 1.1 times 100 need not come out as exactly 110, so the key is rounded instead
  // of truncated.
  const int key = static_cast<int>(std::lround(p * 100.0f));
  // Normal pitch shares the base buffer itself, without a copy or a cache entry.
  if (key == 100) return base_;
  auto it = pitched_.find(key);
  if (it != pitched_.end()) return it->second;
  // The pitch serves directly as the resampling step: at pitch 2 every second frame is read,
  // giving half the length and a sound one octave higher. The lock is still held, so two threads
  // cannot build the same entry twice.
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
    // The clip is named after the last part of the requested path, not after the resolved file:
    // "sfx/jump" gives a clip named "jump", whichever extension was found.
    auto clip = AudioClip::LoadFile(file, std::filesystem::path(path).filename().string(), &error);
    if (!clip) Log::Error(error);
    return clip;
  });
}

std::vector<std::shared_ptr<AudioClip>> LoadFolder(Resources& resources, const std::string& folder) {
  std::vector<std::shared_ptr<AudioClip>> out;
  // A file that fails to load is logged by LoadClip and left out, so the result can be shorter
  // than the folder listing.
  for (const std::string& name : resources.ListFolder(folder, {".wav", ".ogg"}))
    if (auto clip = LoadClip(resources, folder + "/" + name)) out.push_back(std::move(clip));
  return out;
}

}  // namespace audio
}  // namespace engine
