/*
 * Drives audio sources, a listener and the audio system through a running engine and mostly reads
 * the outcome from the recording backend, which keeps a history of plays next to the voices still
 * going and the one music track. Play, pause and stop take effect at once, but time heard and
 * changes of position reach the voices only when a frame runs, so tests step the engine before
 * reading those. The last tests cover an engine without an audio system and the SDL_mixer backend.
 */
#include "engine/audio/audio_source.hpp"

#include <gtest/gtest.h>

#include "engine/assets/assets_system.hpp"
#include "engine/assets/resources.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "support/packaged_config.hpp"

using namespace engine;

namespace {

// At this step 120 frames make two seconds of game time.
constexpr float kDt = 1.0f / 60.0f;

/// An engine with the recording backend, a listener at the origin facing +z and one source.
struct AudioFixture : ::testing::Test {
  // Declared first because the initializer of assets installs into it.
  Engine e{testsupport::PackagedConfig()};
  engine::AssetsSystem& assets = engine::AssetsSystem::Install(e);
  AudioSystem* sys = nullptr;
  NullAudioBackend* rec = nullptr;
  GameObject* ear = nullptr;
  GameObject* speaker = nullptr;
  AudioSource* src = nullptr;

  void SetUp() override {
    e.CreateScene("Main");
    sys = &AudioSystem::Install(e, AudioBackendKind::Null);
    rec = sys->nullBackend();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a null
    // rec.
    ASSERT_TRUE(rec);
    ear = e.CreateObject("Camera");
    ear->AddComponent<AudioListener>();
    speaker = e.CreateObject("Speaker");
    src = speaker->AddComponent<AudioSource>();
  }
  std::shared_ptr<AudioClip> Clip(const std::string& name) {
    return audio::LoadClip(e.resources(), "Sounds/Effects/" + name);
  }
};

TEST_F(AudioFixture, OneShotsAreRecordedWithWhatWasAsked) {
  src->volume = 0.5f;
  src->pitch = 1.25f;
  src->PlayOneShot(Clip("Door"), 0.8f);
  src->PlayOneShot(Clip("Door"), 0.8f);  // no throttle in the engine: both play
  ASSERT_EQ(rec->plays().size(), 2u);
  const auto& r = rec->plays()[0];
  EXPECT_EQ(r.kind, AudioPlayRecord::Kind::OneShot);
  EXPECT_EQ(r.clip, "Door");
  // The source volume and the one-shot's scale multiply: 0.5 * 0.8 = 0.4.
  EXPECT_FLOAT_EQ(r.volume, 0.4f);
  EXPECT_FLOAT_EQ(r.pan, 0);
  EXPECT_FLOAT_EQ(r.pitch, 1.25f);
  EXPECT_FALSE(r.loop);
  EXPECT_EQ(r.source, "Speaker");
  EXPECT_EQ(rec->CountPlays("Door"), 2);
  EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioFixture, SoundsEndAfterTheirLengthAtTheirPitch) {
  src->pitch = 2;
  src->PlayOneShot(Clip("Pop"));  // 0.09 s, 0.045 s at pitch 2
  // The frame in which a sound starts adds nothing to its heard time. Three frames therefore give
  // 2 / 60 = 0.033 s, and the fourth gives 0.05 s, which is past the 0.045 s the sound lasts.
  e.Frame(kDt);
  EXPECT_TRUE(src->isPlaying()) << "not heard yet in the frame it started";
  e.Frame(kDt);
  e.Frame(kDt);
  EXPECT_TRUE(src->isPlaying()) << "0.033 s heard of 0.045";
  e.Frame(kDt);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(rec->voices().empty());
}

TEST_F(AudioFixture, LoopingMainSoundRestartsAndOneShotsPlayOnTop) {
  src->SetClip(Clip("Footstep"));
  src->loop = true;
  src->Play();
  src->PlayOneShot(Clip("Pop"));
  // Two seconds are far more than the 0.09 s of Pop, so the looping voice is the only one left and
  // voices()[0] below must be it.
  e.RunFrames(120, kDt);
  EXPECT_TRUE(src->isPlaying()) << "a loop never runs out";
  EXPECT_EQ(rec->voices().size(), 1u) << "the one-shot ended, the loop goes on";
  EXPECT_TRUE(rec->voices()[0].record.loop);
  src->Play();
  EXPECT_EQ(rec->voices().size(), 1u) << "Play restarts the main sound instead of stacking it";
  // Two calls to Play make two records; the passes of the loop in between add none.
  EXPECT_EQ(rec->CountPlays("Footstep"), 2);
}

TEST_F(AudioFixture, PauseResumeStopCoverEverySound) {
  src->SetClip(Clip("Footstep"));
  src->loop = true;
  src->Play();
  src->PlayOneShot(Clip("Door"));
  src->Pause();
  EXPECT_FALSE(src->isPlaying());
  for (auto& v : rec->voices()) EXPECT_TRUE(v.paused);
  // Two seconds would outlast the 1.2 s Door one-shot if a paused voice still counted time.
  e.RunFrames(120, kDt);
  EXPECT_EQ(rec->voices().size(), 2u) << "held sounds do not run out";
  src->UnPause();
  EXPECT_TRUE(src->isPlaying());
  for (auto& v : rec->voices()) EXPECT_FALSE(v.paused);
  // Stop removes the voices altogether, where Pause keeps them in the list.
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(rec->voices().empty());
}

TEST_F(AudioFixture, ThreeDimensionalSourcesFollowTheListenerEveryFrame) {
  src->spatialBlend = 1;
  src->minDistance = 1;
  src->maxDistance = 10;
  src->rolloffMode = AudioRolloff::Linear;
  speaker->transform()->SetPosition({5.5f, 0, 0});  // halfway, to the right
  src->SetClip(Clip("taunt"));
  src->loop = true;
  src->Play();
  ASSERT_EQ(rec->plays().size(), 1u);
  // Play works out gain and pan itself, before any frame: (10 - 5.5) / (10 - 1) = 0.5, fully to
  // the right.
  EXPECT_NEAR(rec->plays()[0].volume, 0.5f, 1e-5f);
  EXPECT_NEAR(rec->plays()[0].pan, 1, 1e-5f);

  speaker->transform()->SetPosition({0, 0, -1});  // right behind, at min distance
  e.Frame(kDt);
  EXPECT_NEAR(rec->voices()[0].gain, 1, 1e-5f);
  EXPECT_NEAR(rec->voices()[0].pan, 0, 1e-5f);

  ear->transform()->SetEulerAngles({0, 90, 0});  // the listener turns to +x: -z is now on its right
  // A gain of 0 does not end the voice. It stays in the list with its pan kept current, so it can
  // be heard again as soon as the distance allows.
  speaker->transform()->SetPosition({0, 0, -20});
  e.Frame(kDt);
  EXPECT_NEAR(rec->voices()[0].gain, 0, 1e-5f) << "beyond the maximum distance";
  EXPECT_NEAR(rec->voices()[0].pan, 1, 1e-5f);

  ear->SetActive(false);  // no listener: heard flat
  // Without an active listener the gain goes back to 1 and the pan to 0, although spatialBlend is
  // still 1 and the source is still 20 units away.
  e.Frame(kDt);
  EXPECT_NEAR(rec->voices()[0].gain, 1, 1e-5f);
  EXPECT_NEAR(rec->voices()[0].pan, 0, 1e-5f);
}

TEST_F(AudioFixture, MasterPauseHoldsSoundsExceptThoseThatIgnoreIt) {
  auto* uiObj = e.CreateObject("Ui");
  auto* ui = uiObj->AddComponent<AudioSource>();
  ui->ignoreListenerPause = true;
  src->SetClip(Clip("Footstep"));
  src->loop = true;
  src->Play();
  // The source's own pause and the master pause are separate holds, and a voice sounds only when
  // neither applies. The two halves of this test lift them in opposite orders.
  sys->SetPaused(true);
  EXPECT_FALSE(src->isPlaying());
  ui->PlayOneShot(Clip("Pop"));
  EXPECT_TRUE(ui->isPlaying());
  src->PlayOneShot(Clip("Door"));
  // voices() is in order of starting, so the last entry is the Door just asked for.
  EXPECT_TRUE(rec->voices().back().paused) << "started during the pause: held";
  src->UnPause();
  EXPECT_FALSE(src->isPlaying()) << "the source's own resume does not lift the master pause";
  sys->SetPaused(false);
  EXPECT_TRUE(src->isPlaying());
  for (auto& v : rec->voices()) EXPECT_FALSE(v.paused);

  src->Pause();
  sys->SetPaused(true);
  sys->SetPaused(false);
  EXPECT_FALSE(src->isPlaying()) << "lifting the master pause keeps the source's own pause";
}

TEST_F(AudioFixture, DisablingOrDestroyingStopsTheSource) {
  src->SetClip(Clip("Footstep"));
  src->loop = true;
  src->Play();
  // Deactivating the object drops its voices at once, without waiting for a frame.
  speaker->SetActive(false);
  EXPECT_TRUE(rec->voices().empty());
  speaker->SetActive(true);
  src->Play();
  EXPECT_EQ(rec->voices().size(), 1u);
  // Destroy is deferred to the end of the frame, so the voices are checked only after one has run.
  e.Destroy(speaker);
  e.Frame(kDt);
  EXPECT_TRUE(rec->voices().empty());
  // One more frame runs the engine with the source already gone, so anything still holding on to
  // it would show up here.
  e.Frame(kDt);
}

TEST_F(AudioFixture, ClipFieldAndPlayOnAwakeFromTheObject) {
  auto* obj = e.CreateObject("Jingle");
  // The object is inactive while the fields are set. On an active object the component would awake
  // inside AddComponent, before clipPath and playOnAwake have their values, and nothing would
  // play.
  obj->SetActive(false);
  auto* s = obj->AddComponent<AudioSource>();
  s->clipPath = "Sounds/Effects/Win";
  s->playOnAwake = true;
  obj->SetActive(true);
  ASSERT_TRUE(s->clip());
  EXPECT_EQ(s->clip()->name(), "Win");
  EXPECT_EQ(rec->CountPlays("Win"), 1);
}

TEST_F(AudioFixture, MusicChannelPlaysOneTrack) {
  auto music = audio::LoadClip(e.resources(), "Sounds/Musics/Music");
  sys->PlayMusic(music, 0.7f);
  EXPECT_TRUE(sys->isMusicPlaying());
  ASSERT_TRUE(rec->music());
  EXPECT_EQ(rec->music()->record.kind, AudioPlayRecord::Kind::Music);
  EXPECT_TRUE(rec->music()->record.loop);
  EXPECT_FLOAT_EQ(rec->music()->gain, 0.7f);
  // The new volume replaces the old one on the running track; it is not multiplied with it, which
  // would give 0.14.
  sys->SetMusicVolume(0.2f);
  EXPECT_FLOAT_EQ(rec->music()->gain, 0.2f);
  sys->PauseMusic();
  EXPECT_FALSE(sys->isMusicPlaying());
  EXPECT_TRUE(rec->music()->paused);
  sys->ResumeMusic();
  EXPECT_TRUE(sys->isMusicPlaying());
  sys->SetPaused(true);
  EXPECT_FALSE(sys->isMusicPlaying()) << "the master pause holds music too";
  sys->SetPaused(false);

  // A source marked as music takes the channel over.
  src->music = true;
  src->loop = true;
  src->volume = 0.5f;
  src->SetClip(music);
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  // The system remembers which source owns the channel. From here on that source's Pause, UnPause
  // and Stop act on the music channel.
  EXPECT_EQ(sys->musicSourceInternal(), src);
  src->Pause();
  EXPECT_FALSE(sys->isMusicPlaying());
  src->UnPause();
  EXPECT_TRUE(sys->isMusicPlaying());
  src->Stop();
  EXPECT_FALSE(sys->isMusicPlaying());
  // Stopping empties the channel, whereas the paused track above was still there to be read.
  EXPECT_FALSE(rec->music());
  // One play came from PlayMusic and one from the source; pausing and resuming add no record.
  EXPECT_EQ(rec->CountPlays("Music"), 2);
}

// Audio is optional: an engine without an audio system (a tool, a test) plays nothing and says so
// through isPlaying, and installing one later lets the same sources sound.
TEST(AudioWithoutSystem, SourcesAreSilentUntilAnAudioSystemIsInstalled) {
  Engine e{testsupport::PackagedConfig()};
  engine::AssetsSystem::Install(e);
  e.CreateScene("Main");
  e.CreateObject("Camera")->AddComponent<AudioListener>();
  auto* s = e.CreateObject("Speaker")->AddComponent<AudioSource>();
  s->SetClip(audio::LoadClip(e.resources(), "Sounds/Effects/Footstep"));
  s->loop = true;
  s->music = true;
  // There is no system for these calls to reach, so each has to return without effect.
  s->Play();
  s->PlayOneShot(audio::LoadClip(e.resources(), "Sounds/Effects/Pop"), 0.5f);
  s->Pause();
  s->UnPause();
  e.RunFrames(3, kDt);
  EXPECT_FALSE(s->isPlaying());
  // Find only looks and gives null when there is nothing; it does not install a system on demand.
  EXPECT_EQ(AudioSystem::Find(e), nullptr) << "nothing installed it";
  s->Stop();

  // No kind is named here, so the default must lead to the recording backend, or the assert below
  // ends the test.
  NullAudioBackend* rec = AudioSystem::Install(e).nullBackend();
  ASSERT_TRUE(rec);
  // Cleared so that Play starts an ordinary voice. The count of 1 then shows that the Play made
  // before the installation was dropped and not kept for later.
  s->music = false;
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(rec->CountPlays("Footstep"), 1);
}

TEST(AudioSdlMixer, PlaysThroughTheDummyDriver) {
  // Tests run with SDL_AUDIODRIVER=dummy; the backend falls back to it on machines without sound too.
  Engine e{testsupport::PackagedConfig()};
  engine::AssetsSystem::Install(e);
  e.CreateScene("Main");
  AudioSystem& sys = AudioSystem::Install(e, AudioBackendKind::SdlMixer);
  // Asking for SdlMixer does not guarantee it, so the backend in use is checked by name. A machine
  // that cannot open it reports a skipped test, not a failed one.
  if (std::string(sys.backendName()) != "sdl_mixer") GTEST_SKIP() << "SDL_mixer could not open any driver";
  auto* obj = e.CreateObject("Speaker");
  auto* s = obj->AddComponent<AudioSource>();
  s->SetClip(audio::LoadClip(e.resources(), "Sounds/Effects/Footstep"));
  s->loop = true;
  s->pitch = 1.5f;
  s->Play();
  // The test does not use play records with this backend; isPlaying and isMusicPlaying are what it
  // goes by.
  EXPECT_TRUE(s->isPlaying());
  s->PlayOneShot(audio::LoadClip(e.resources(), "Sounds/Effects/Pop"), 0.5f);
  e.RunFrames(3, kDt);
  EXPECT_TRUE(s->isPlaying());
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  s->UnPause();
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  sys.PlayMusic(audio::LoadClip(e.resources(), "Sounds/Musics/Music"), 0.5f);
  EXPECT_TRUE(sys.isMusicPlaying());
  sys.StopMusic();
  EXPECT_FALSE(sys.isMusicPlaying());
}

}  // namespace
