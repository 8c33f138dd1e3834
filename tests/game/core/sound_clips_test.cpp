// The packaged sound clips as tools/content/make_sounds.sh makes them: one sample rate, matched
// loudness, and a covered-eyes tick as long as the countdown it goes with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/seeker/character.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kSounds = fs::path(PEEKABOO_TEST_DATA) / ".." / ".." / "resources" / "Sounds";

// The numbers stay 0 and samples stays empty until ReadWav meets the matching chunk, so a zero
// field means that chunk was not read.
struct Clip {
  int rate = 0, channels = 0, bits = 0;
  std::vector<float> samples;  // mono, -1..1
};

// Reads four bytes as a little-endian number, starting from the highest byte: 44 AC 00 00 gives
// 0x0000AC44, which is 44100. The cast to unsigned char keeps bytes above 127 from being
// sign-extended. The caller must make sure that at + 4 bytes exist.
std::uint32_t U32(const std::string& b, size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

// Walks the RIFF chunks by their declared sizes, so unknown chunks are stepped over. The format
// chunk has to come before the data, because samples are decoded only once bits is known to be 16.
// True means a sample rate was found; it does not promise any samples.
bool ReadWav(const fs::path& path, Clip& c) {
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const size_t size = U32(b, at + 4), body = at + 8;
    if (id == "fmt ") {
      c.channels = static_cast<unsigned char>(b[body + 2]);
      c.rate = static_cast<int>(U32(b, body + 4));
      c.bits = static_cast<unsigned char>(b[body + 14]);
    } else if (id == "data" && c.bits == 16) {
      // Stops at the chunk's declared end or at the end of the file, whichever comes first, so an
      // overlong size reads nothing past the buffer and an odd last byte is dropped.
      for (size_t i = body; i + 1 < body + size && i + 1 < b.size(); i += 2) {
        std::int16_t v;
        std::memcpy(&v, b.data() + i, 2);
        c.samples.push_back(static_cast<float>(v) / 32768.0f);
      }
    }
    // RIFF pads odd chunks to an even length: a 5-byte body takes 6 bytes, and without the extra
    // one the next id would be read one byte off.
    at = body + size + (size & 1);
  }
  return c.rate > 0;
}

// The loudest 50 ms, as RMS in dBFS, and the peak in dBFS.
void Loudness(const Clip& c, float& loud, float& peak) {
  const size_t win = static_cast<size_t>(c.rate / 20);
  double acc = 0, best = 0, pk = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    // A running sum of squares: the new sample enters and the one leaving the window is taken out,
    // so the clip is scanned once instead of once per window position.
    acc += static_cast<double>(c.samples[i]) * c.samples[i];
    if (i >= win) acc -= static_cast<double>(c.samples[i - win]) * c.samples[i - win];
    // Divides by the full window even while it is still filling, so a clip under 50 ms reads
    // quieter than its own RMS.
    best = std::max(best, acc / static_cast<double>(win));
    pk = std::max(pk, static_cast<double>(std::abs(c.samples[i])));
  }
  // The mean square is a power, hence factor 10 here and 20 for the peak amplitude: an RMS of 0.2
  // is 0.04 in power, about -14 dB. The floors keep silence at -120 and -180 dB instead of minus
  // infinity.
  loud = static_cast<float>(10 * std::log10(std::max(best, 1e-12)));
  peak = static_cast<float>(20 * std::log10(std::max(pk, 1e-9)));
}

TEST(SoundClips, EveryEffectIsMono44kAndAsLoudAsTheOthers) {
  int clips = 0;
  for (const auto& entry : fs::directory_iterator(kSounds / "Effects")) {
    if (entry.path().extension() != ".wav") continue;
    ++clips;
    const std::string name = entry.path().filename().string();
    Clip c;
    ASSERT_TRUE(ReadWav(entry.path(), c)) << name;
    EXPECT_EQ(c.rate, 44100) << name;
    EXPECT_EQ(c.channels, 1) << name;
    EXPECT_EQ(c.bits, 16) << name;
    float loud = 0, peak = 0;
    Loudness(c, loud, peak);
    // Matched at -14 dBFS; a clip whose peaks would pass -1 dBFS is held a little lower.
    EXPECT_NEAR(loud, -14, 0.5f + (peak > -1.5f ? 2.0f : 0.0f)) << name << " peak " << peak;
    EXPECT_LE(peak, -0.9f) << name;
  }
  // Without a minimum count, an empty folder would pass, since the loop would check nothing.
  EXPECT_GE(clips, 10) << "the effects folder";
}

TEST(SoundClips, MusicIs44k) {
  std::ifstream in(kSounds / "Musics" / "Music.ogg", std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t id = b.find("\x01vorbis");
  ASSERT_NE(id, std::string::npos) << "a Vorbis stream";
  ASSERT_LT(id + 16, b.size());
  // The rate follows the type byte, the six letters, a four-byte version and one channel byte: 1 +
  // 6 + 4 + 1 = 12.
  EXPECT_EQ(U32(b, id + 12), 44100u) << "the identification header's rate";
}

TEST(SoundClips, CoveredEyesTickLastsTheCountdownWithOneTickPerNumber) {
  Clip c;
  ASSERT_TRUE(ReadWav(kSounds / "Effects" / "Tiktok.wav", c));
  const float seconds = static_cast<float>(c.samples.size()) / static_cast<float>(c.rate);
  EXPECT_NEAR(seconds, game::Character::TIME_TO_HIDE, 0.02f);
  // Onsets: a loud 10 ms window after at least 300 ms without one.
  const size_t w = static_cast<size_t>(c.rate / 100);
  std::vector<float> starts;
  float lastLoud = -1;
  for (size_t i = 0; i + w <= c.samples.size(); i += w) {
    double e = 0;
    for (size_t k = i; k < i + w; ++k) e += static_cast<double>(c.samples[k]) * c.samples[k];
    if (10 * std::log10(std::max(e / static_cast<double>(w), 1e-12)) < -30) continue;
    const float t = static_cast<float>(i) / static_cast<float>(c.rate);
    // lastLoud moves with every loud window, so a ringing tick counts once: windows at 0.00 to
    // 0.05 s give one start, and the next loud window at 1.00 s opens a second.
    if (lastLoud < 0 || t - lastLoud > 0.3f) starts.push_back(t);
    lastLoud = t;
  }
  ASSERT_EQ(starts.size(), 3u) << "3, 2, 1";
  for (size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], static_cast<float>(i), 0.03f) << "tick " << i;
}

}  // namespace
