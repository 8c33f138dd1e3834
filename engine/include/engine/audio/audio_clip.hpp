#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Resources;

/// Decoded samples: signed 16-bit, interleaved stereo, at AudioClip::kFrequency.
struct PcmBuffer {
  std::vector<std::int16_t> samples;
  int frames() const { return static_cast<int>(samples.size() / 2); }
  double seconds() const;
};

/// A sound loaded from a WAV or OGG file. Samples are decoded once into the mixing format; each
/// pitch it is played at is resampled once and kept (the mixer itself cannot change speed).
class AudioClip {
 public:
  static constexpr int kFrequency = 44100;
  static constexpr int kChannels = 2;
  static constexpr float kMinPitch = 0.1f;
  static constexpr float kMaxPitch = 4.0f;

  /// Reads a .wav or .ogg file; nullptr with a message naming the file when it is missing or undecodable.
  static std::shared_ptr<AudioClip> LoadFile(const std::string& filePath, const std::string& name, std::string* error);
  /// A clip made from samples (tests, generated sounds).
  static std::shared_ptr<AudioClip> FromPcm(const std::string& name, PcmBuffer pcm);

  const std::string& name() const { return name_; }  ///< file name without folder or extension
  const std::string& filePath() const { return path_; }
  float length() const { return length_; }  ///< seconds at pitch 1

  /// Pitch steps of 0.01 in [kMinPitch, kMaxPitch]; anything not finite is 1.
  static float QuantizePitch(float pitch);
  /// The samples as heard at `pitch` (1 = as recorded, 2 = twice as fast and an octave up).
  /// Cached per quantized pitch: the same buffer comes back for the same step.
  std::shared_ptr<const PcmBuffer> Pitched(float pitch) const;
  size_t pitchCacheSizeInternal() const;

  AudioClip(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}

 private:
  bool DecodeInternal(std::string* error) const;
  std::string name_;
  std::string path_;
  float length_ = 0;
  mutable std::vector<unsigned char> compressed_;  // OGG bytes, decoded on first use
  mutable std::mutex mutex_;
  mutable std::shared_ptr<const PcmBuffer> base_;
  mutable std::map<int, std::shared_ptr<const PcmBuffer>> pitched_;  // key: pitch * 100
};

/// Clip look-up in the packaged resources, cached per path.
namespace audio {
/// "Sounds/Effects/Door" (extension .wav or .ogg found on disk); nullptr (logged) when missing.
std::shared_ptr<AudioClip> LoadClip(Resources& resources, const std::string& path);
/// Every clip of a folder, sorted by name; undecodable files are logged and skipped.
std::vector<std::shared_ptr<AudioClip>> LoadFolder(Resources& resources, const std::string& folder);
}  // namespace audio

}  // namespace engine
