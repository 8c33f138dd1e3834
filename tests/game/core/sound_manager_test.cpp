/*
 * Exercises the sound manager inside a started service hub and judges it by what reaches the audio
 * system: the list of plays made, the voices still sounding and the music voice. Effects are
 * looked up by clip name plus key, and each such key has a player object and a throttle of its
 * own. Tests advance time with Frames, because throttles run on game time and destroyed objects
 * are forgotten only as frames pass. Music is checked apart from effects, with one source that
 * obeys the player's switch.
 */
#include <gtest/gtest.h>

#include "../services/service_hub_fixture.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

using engine::AudioPlayRecord;
using testhub::kDt;
using testhub::ServiceHub;

namespace {

// Counts direct children only; the comparison adds 1 for a match and 0 otherwise.
int ChildrenNamed(engine::Transform* t, const std::string& name) {
  int n = 0;
  for (int i = 0; i < t->childCount(); ++i) n += t->GetChild(i)->gameObject()->name == name;
  return n;
}

TEST(SoundManager, ThrottlesEachEffectKeyInGameTime) {
  ServiceHub h;
  h.Start();
  h.sound->PlayEffect("Door", 1.0f, "", 0.03f);
  h.sound->PlayEffect("Door", 1.0f, "", 0.03f);
  EXPECT_EQ(h.audio->CountPlays("Door"), 1) << "the same frame plays once";
  // Kept to compare by address later: the second play must reuse this player rather than build
  // another.
  game::SoundElement* first = h.sound->effectInternal("Door");
  ASSERT_TRUE(first);
  h.Frames(3);  // 0.05 s later
  h.sound->PlayEffect("Door", 1.0f, "", 0.03f);
  EXPECT_EQ(h.audio->CountPlays("Door"), 2);
  EXPECT_EQ(h.sound->effectInternal("Door"), first) << "on the same player";
  EXPECT_EQ(h.sound->effectCountInternal(), 1u);
  EXPECT_EQ(first->gameObject()->name, "AudioSourceEffects-Door");
  EXPECT_EQ(first->transform()->parent(), h.hubObject->transform());

  // Game time stopped: the throttle does not run out.
  engine::Time::SetTimeScale(0);
  // This call comes at the same game time as the last play, so it is refused. The 30 frames after
  // it add no game time, so the next call is refused too; a throttle on real time would have let
  // it through.
  h.sound->PlayEffect("Door", 1.0f, "", 0.03f);
  h.Frames(30);
  h.sound->PlayEffect("Door", 1.0f, "", 0.03f);
  EXPECT_EQ(h.audio->CountPlays("Door"), 2);
  // The time scale is set through a static call rather than on the hub, so it is put back to 1
  // before the test ends.
  engine::Time::SetTimeScale(1);
}

TEST(SoundManager, KeysHaveTheirOwnPlayersAndThrottles) {
  ServiceHub h;
  h.Start();
  h.sound->PlayEffect("WolfCuteAttack1", 0.5f, 1.2f, "1", 0.03f);
  h.sound->PlayEffect("WolfCuteAttack1", 0.5f, 1.2f, "2", 0.03f);
  EXPECT_EQ(h.audio->CountPlays("WolfCuteAttack1"), 2);
  EXPECT_EQ(h.sound->effectCountInternal(), 2u);
  // The lookup name is the clip name with the key appended: "WolfCuteAttack1" with keys "1" and
  // "2" gives the two names used here.
  EXPECT_NE(h.sound->effectInternal("WolfCuteAttack11"), h.sound->effectInternal("WolfCuteAttack12"));
  // The object name leaves the key out, so both players share one name and only a count can tell
  // that there are two.
  EXPECT_EQ(ChildrenNamed(h.hubObject->transform(), "AudioSourceEffects-WolfCuteAttack1"), 2);
  const AudioPlayRecord& r = h.audio->plays().back();
  EXPECT_FLOAT_EQ(r.volume, 0.5f);
  EXPECT_FLOAT_EQ(r.pitch, 1.2f);
  EXPECT_FALSE(r.loop);
  EXPECT_EQ(r.kind, AudioPlayRecord::Kind::OneShot);
}

TEST(SoundManager, SwitchesOffMeansNothingPlaysAndNoPlayerIsMade) {
  ServiceHub h;
  h.Start();
  h.data->SetSoundEffect(false);
  h.sound->PlayEffect("Door", 1.0f, "", 0.03f);
  // Two switches can silence effects, the player's saved one and the one in the config. The first
  // is turned back on so that the second half tests the config alone, and the clip changes so that
  // no throttle on "Door" can explain the silence.
  h.data->SetSoundEffect(true);
  h.config->SoundEffect = false;
  h.sound->PlayEffect("Pop", 1.0f, "", 0.03f);
  EXPECT_TRUE(h.audio->plays().empty());
  EXPECT_EQ(h.sound->effectCountInternal(), 0u);
  EXPECT_EQ(ChildrenNamed(h.hubObject->transform(), "AudioSourceEffects-Door"), 0);
}

TEST(SoundManager, MissingClipsAndPlayersAreLoggedNeverFatal) {
  ServiceHub h;
  h.Start();
  engine::LogCapture log;
  h.sound->PlayEffect("Nope", 1.0f, "", 0.03f);
  EXPECT_TRUE(log.Contains("[SOUNDMANAGER] EFFECT NOT FOUND Nope"));
  EXPECT_EQ(h.sound->effectCountInternal(), 0u);
  h.sound->StopEffect("Door");
  EXPECT_TRUE(log.Contains("[SOUNDMANAGER] EFFECT NOT FOUND Door"));
  EXPECT_EQ(h.sound->GetEffectAudioSource("Door"), nullptr);
  // This gives "Door" a player, so the two calls that follow fail because it does not loop, not
  // because it is missing. Each logs once, hence the count of 2.
  h.sound->PlayEffect("Door", 1.0f, "", 0.03f);  // not looping
  h.sound->PauseEffect("Door");
  h.sound->UnPauseEffect("Door");
  EXPECT_EQ(log.Count("[SOUNDMANAGER] EFFECT NOT FOUND OR NOT LOOPING Door"), 2);
  h.sound->PlayMusic("Nope", 1);
  EXPECT_TRUE(log.Contains("[SOUNDMANAGER] MUSIC NOT FOUND Nope"));
  for (const auto& l : log.lines())
    if (l.text.find("[SOUNDMANAGER]") != std::string::npos) {
      // The captured log may hold lines from other code, so only those with the manager's tag have
      // to be errors.
      EXPECT_EQ(l.level, engine::LogLevel::Error) << l.text;
    }
}

TEST(SoundManager, LoopingEffectPausesResumesAndStops) {
  ServiceHub h;
  h.Start();
  h.sound->PlayEffect("Footstep", 0.7f, 1.0f, true, "", 0.03f);
  engine::AudioSource* src = h.sound->GetEffectAudioSource("Footstep");
  ASSERT_TRUE(src);
  ASSERT_EQ(h.audio->voices().size(), 1u);
  EXPECT_TRUE(h.audio->voices()[0].record.loop);
  EXPECT_EQ(h.audio->voices()[0].record.kind, AudioPlayRecord::Kind::Play);
  // Long enough to show that the loop goes on sounding without further calls.
  h.Frames(120);
  EXPECT_TRUE(src->isPlaying());
  h.sound->PauseEffect("Footstep");
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(h.audio->voices()[0].paused);
  h.sound->UnPauseEffect("Footstep");
  EXPECT_TRUE(src->isPlaying());
  h.Frames(2);
  h.sound->PlayEffect("Footstep", 0.7f, 1.0f, true, "", 0.03f);
  // One voice but two recorded plays: the restart replaces the running loop instead of laying a
  // second one over it.
  EXPECT_EQ(h.audio->voices().size(), 1u) << "a later call restarts the loop";
  EXPECT_EQ(h.audio->CountPlays("Footstep"), 2);
  h.sound->StopEffect("Footstep");
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(h.audio->voices().empty());
}

TEST(SoundManager, SpatialEffectsLiveUnderTheirParent) {
  ServiceHub h;
  h.Start();
  engine::GameObject* kid = h.e->CreateObject("Kid");
  kid->transform()->SetPosition({5, 0, 0});  // right of the camera, half its hearing distance
  h.sound->PlayEffect("taunt", 0.8f, 1.0f, kid->transform(), 10.0f, false, "", 0.03f);
  game::SoundElement* el = h.sound->effectInternal("taunt");
  ASSERT_TRUE(el);
  EXPECT_EQ(el->transform()->parent(), kid->transform());
  // Sitting at the parent's origin, the player is carried along when the kid moves.
  EXPECT_EQ(el->transform()->localPosition(), engine::Vec3(0, 0, 0));
  engine::AudioSource* src = el->audioSource.get();
  EXPECT_FLOAT_EQ(src->spatialBlend, 1);
  EXPECT_FLOAT_EQ(src->maxDistance, 10);
  EXPECT_EQ(src->rolloffMode, engine::AudioRolloff::Custom);
  const AudioPlayRecord& r = h.audio->plays().back();
  // The kid is straight to the right, so the pan is fully right. The volume is only bounded on
  // both sides, which leaves the shape of the distance curve free.
  EXPECT_NEAR(r.pan, 1, 1e-5f);
  EXPECT_LT(r.volume, 0.8f) << "faded by distance";
  EXPECT_GT(r.volume, 0.0f);

  // The player hangs under the kid and is destroyed with it. Had the manager kept its entry, the
  // next "taunt" would reach for a dead player.
  h.e->Destroy(kid);
  h.Frames(1);
  EXPECT_EQ(h.sound->effectCountInternal(), 0u) << "the player died with its parent and was forgotten";
  h.Frames(2);
  h.sound->PlayEffect("taunt", 0.8f, 1.0f, "", 0.03f);
  EXPECT_EQ(h.audio->CountPlays("taunt"), 2) << "a new player is made for the next play";
  ASSERT_TRUE(h.sound->effectInternal("taunt"));
  // Played without a parent this time, the new player goes under the hub object.
  EXPECT_EQ(h.sound->effectInternal("taunt")->transform()->parent(), h.hubObject->transform());
}

TEST(SoundManager, MusicFollowsThePlayersSwitch) {
  ServiceHub h;
  h.Start();
  h.sound->PauseMusic();  // before any music: nothing to do
  h.sound->PlayMusic("Music", 0.6f);
  engine::AudioSource* music = h.sound->musicSourceInternal();
  ASSERT_TRUE(music);
  EXPECT_EQ(music->gameObject()->name, "AudioSourceMusics");
  EXPECT_TRUE(music->loop);
  ASSERT_TRUE(h.audio->music());
  EXPECT_EQ(h.audio->music()->record.clip, "Music");
  EXPECT_FLOAT_EQ(h.audio->music()->gain, 0.6f);
  EXPECT_TRUE(music->isPlaying());

  h.sound->PauseMusic();  // an advert
  EXPECT_FALSE(music->isPlaying());
  h.sound->UnPauseMusic();
  EXPECT_TRUE(music->isPlaying());

  h.data->SetSoundMusic(false);
  // Applies the changed switch to music that is already loaded; the same call starts it again once
  // the switch is back on.
  h.sound->CheckStartStopMusic();
  EXPECT_FALSE(music->isPlaying());
  h.sound->UnPauseMusic();
  EXPECT_FALSE(music->isPlaying()) << "music may not play with the switch off";
  h.data->SetSoundMusic(true);
  h.sound->CheckStartStopMusic();
  EXPECT_TRUE(music->isPlaying());

  h.sound->StopMusic();
  EXPECT_FALSE(music->isPlaying());
  // Stopping drops the clip and the voice, while the pauses above keep both the source and its
  // clip, so that UnPauseMusic can resume.
  EXPECT_FALSE(music->clip());
  EXPECT_FALSE(h.audio->music());
}

TEST(SoundManager, NoMusicPlayerWhileMusicIsOff) {
  ServiceHub h;
  h.Start();
  h.data->SetSoundMusic(false);
  h.sound->PlayMusic("Music", 1);
  // With the switch off, PlayMusic does not even create the source, so musicSourceInternal stays
  // null.
  EXPECT_FALSE(h.sound->musicSourceInternal());
  EXPECT_FALSE(h.audio->music());
}

TEST(SoundManager, LoadsEveryPackagedClip) {
  ServiceHub h;
  h.Start();
  for (const char* n :
       {"Win", "Tiktok", "Footstep", "Pop", "WolfCuteAttack1", "Door", "Stairs", "shot", "dismantle", "taunt",
        "gotchaMan1", "gotchaMan2", "gotchaMan3", "gotchaWoman1", "gotchaWoman2", "gotchaWoman3"})
    EXPECT_TRUE(h.sound->GetEffectAudioClip(n)) << n;
  EXPECT_TRUE(h.sound->GetMusicAudioClip("Music"));
  // "Music" exists as a music clip, so this fails if effect lookups ever fall through to the other
  // table.
  EXPECT_FALSE(h.sound->GetEffectAudioClip("Music")) << "effects and musics are separate tables";
}

}  // namespace
