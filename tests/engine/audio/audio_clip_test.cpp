/*
 * Checks that clips decode from WAV and Ogg files, that failed loads report the file, and that
 * pitch is applied by resampling. The loading tests need an engine with the assets system
 * installed, since they go through its resources, while the pitch tests build a clip in memory so
 * that sample values can be worked out by hand. Comparing the shared pointers that come back tells
 * a cached result from a freshly made one.
 */
#include "engine/audio/audio_clip.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/assets_system.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "support/packaged_config.hpp"

using engine::AudioClip;
using engine::PcmBuffer;

namespace {

// Frame i holds i * 10 at samples[2 * i] and -i * 10 right after it, so a resampled value tells
// which source frame it came from. Up to 3277 frames fit in 16 bits.
std::shared_ptr<AudioClip> Ramp(int frames) {
  PcmBuffer pcm;
  for (int i = 0; i < frames; ++i) {
    pcm.samples.push_back(static_cast<std::int16_t>(i * 10));
    pcm.samples.push_back(static_cast<std::int16_t>(-i * 10));
  }
  return AudioClip::FromPcm("ramp", std::move(pcm));
}

TEST(AudioClip, LoadsPackagedWavAndOgg) {
  engine::Engine e(testsupport::PackagedConfig());
  engine::AssetsSystem::Install(e);
  auto door = engine::audio::LoadClip(e.resources(), "Sounds/Effects/Door");
  ASSERT_TRUE(door);
  EXPECT_EQ(door->name(), "Door");
  EXPECT_NEAR(door->length(), 1.2f, 0.01f);
  auto pcm = door->Pitched(1);
  ASSERT_TRUE(pcm);
  EXPECT_NEAR(pcm->seconds(), 1.2, 0.01);
  EXPECT_EQ(engine::audio::LoadClip(e.resources(), "Sounds/Effects/Door"), door) << "cached per path";

  auto music = engine::audio::LoadClip(e.resources(), "Sounds/Musics/Music");
  ASSERT_TRUE(music);
  EXPECT_NEAR(music->length(), 24.0f, 0.1f);
  auto musicPcm = music->Pitched(1);
  ASSERT_TRUE(musicPcm) << "the Ogg stream decodes";
  EXPECT_NEAR(musicPcm->seconds(), 24.0, 0.1);
}

TEST(AudioClip, FolderListsEveryEffect) {
  engine::Engine e(testsupport::PackagedConfig());
  engine::AssetsSystem::Install(e);
  auto clips = engine::audio::LoadFolder(e.resources(), "Sounds/Effects");
  std::vector<std::string> names;
  for (auto& c : clips) names.push_back(c->name());
  for (const char* n : {"Win", "Tiktok", "Footstep", "Pop", "WolfCuteAttack1", "Door", "Stairs", "shot", "dismantle",
                        "taunt", "gotchaMan1", "gotchaWoman3"})
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}

TEST(AudioClip, BadFilesGiveAnErrorNamingTheFile) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("peekaboo-audio-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // LoadFile reads them.
    std::ofstream(dir / "broken.wav") << "RIFF not really";
    std::ofstream(dir / "broken.ogg") << "OggS nope";
  }
  // The first two fail on their contents, the last because it was never written.
  for (const char* f : {"broken.wav", "broken.ogg", "missing.wav"}) {
    std::string error;
    auto clip = AudioClip::LoadFile((dir / f).string(), "x", &error);
    EXPECT_FALSE(clip) << f;
    EXPECT_NE(error.find(f), std::string::npos) << error;
  }
  engine::Engine e(testsupport::PackagedConfig());
  engine::AssetsSystem::Install(e);
  engine::LogCapture log;
  EXPECT_FALSE(engine::audio::LoadClip(e.resources(), "Sounds/Effects/NoSuchClip"));
  EXPECT_TRUE(log.Contains("Sounds/Effects/NoSuchClip"));
  fs::remove_all(dir);
}

TEST(AudioClip, PitchIsResampledOncePerStep) {
  // 101 frames span 100 intervals: 100 / 2 + 1 = 51 frames at pitch 2 and 100 / 0.5 + 1 = 201 at
  // pitch 0.5.
  auto clip = Ramp(101);
  auto base = clip->Pitched(1);
  EXPECT_EQ(clip->pitchCacheSizeInternal(), 0u) << "pitch 1 is the clip itself";

  auto fast = clip->Pitched(2);
  ASSERT_TRUE(fast);
  EXPECT_EQ(fast->frames(), 51);
  EXPECT_EQ(fast->samples[2], 20) << "frame 1 reads source frame 2";
  EXPECT_EQ(fast->samples[3], -20);
  EXPECT_EQ(clip->Pitched(2.004f), fast) << "same 0.01 step, same buffer";
  EXPECT_EQ(clip->pitchCacheSizeInternal(), 1u);

  auto slow = clip->Pitched(0.5f);
  EXPECT_EQ(slow->frames(), 201);
  EXPECT_EQ(slow->samples[2], 5) << "halfway between source frames 0 and 1";
  EXPECT_EQ(clip->pitchCacheSizeInternal(), 2u);
  EXPECT_NE(clip->Pitched(2.01f), fast);
  EXPECT_EQ(clip->pitchCacheSizeInternal(), 3u);
}

TEST(AudioClip, PitchIsClampedAndQuantized) {
  // Finite values are clamped to the limits, while NaN and infinity become the neutral pitch 1
  // instead of a limit.
  struct Case {
    float in, out;
  } cases[] = {
      {1, 1},   {1.234f, 1.23f}, {0, AudioClip::kMinPitch}, {-2, AudioClip::kMinPitch}, {9, AudioClip::kMaxPitch},
      {NAN, 1}, {INFINITY, 1}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(AudioClip::QuantizePitch(c.in), c.out) << c.in;
  auto clip = Ramp(10);
  EXPECT_EQ(clip->Pitched(NAN), clip->Pitched(1));
}

}  // namespace
