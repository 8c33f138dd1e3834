// The four aid templates as the bonus creator uses them: made out of sight under the level's trash,
// the IBonus on their root found and used, in the packaged main scene with a real level.
#include <gtest/gtest.h>

#include <functional>

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "game/aids/compass.hpp"
#include "game/aids/dog.hpp"
#include "game/aids/stick.hpp"
#include "game/aids/xvision.hpp"
#include "game/core/game.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"
#include "game/ui/ui_world.hpp"

namespace {

using ui_test::World;
using ui_test::WorldOptions;

// A missing template is recorded as a failure and gives null, so the caller has to check the
// result before using it. The quaternion is written w first, so (1, 0, 0, 0) means no rotation.
engine::GameObject* MakeBonus(World& w, const std::string& path) {
  engine::GameObject* tmpl = w.engine().resources().LoadTemplate(path);
  EXPECT_NE(tmpl, nullptr) << path;
  if (!tmpl) return nullptr;
  return w.engine().Instantiate(tmpl, engine::Vec3(0, -1000, 0), engine::Quat(1, 0, 0, 0), w.game()->trash.get());
}

// Looks only at the object's own components, not at its children, and gives the first that
// implements the interface, or null.
game::IBonus* BonusOf(engine::GameObject* go) {
  for (const auto& c : go->components())
    if (auto* b = dynamic_cast<game::IBonus*>(c.get())) return b;
  return nullptr;
}

TEST(AidTemplates, EachTemplateIsAnActiveBonusAndItsUseGrantsTheAid) {
  World w(WorldOptions().Packaged());
  w.PlayAndWaitControl();
  game::Character* seeker = w.player()->character.get();
  struct Case {
    const char* path;
    std::function<bool()> granted;
  };
  // The compass and the stick count as granted only when the seeker has them and the object is
  // also active in the hierarchy; the dog and the X-ray are asked for through their running
  // instance.
  const Case cases[] = {
      {"Templates/Aids/Compass", [&] { return seeker->HaveCompass() && seeker->Compass()->activeInHierarchy(); }},
      {"Templates/Aids/Stick", [&] { return seeker->HaveStick() && seeker->Stick()->activeInHierarchy(); }},
      {"Templates/Aids/Dog", [&] { return seeker->haveDog && game::Dog::Guiding() != nullptr; }},
      {"Templates/Aids/Xvision", [&] { return game::Xvision::Running() != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    engine::GameObject* go = MakeBonus(w, c.path);
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->activeInHierarchy()) << "a bonus template stays active at its creation";
    game::IBonus* bonus = BonusOf(go);
    ASSERT_NE(bonus, nullptr) << "IBonus on the template's root";
    // All cases share one world, so aids granted earlier are still around here. This shows that
    // none of them grants the next one, and that making the template without using it grants
    // nothing.
    EXPECT_FALSE(c.granted());
    bonus->Use();
    w.Step();
    EXPECT_TRUE(c.granted());
  }
  // An error logged at any point in the run fails the test, even when every aid was granted.
  for (const engine::LogLine& l : w.log.lines()) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
}

TEST(AidTemplates, TheSeekersOwnCompassAndStickStartHidden) {
  World w(WorldOptions().Packaged());
  ASSERT_TRUE(w.WaitHomeReady());
  game::Character* seeker = w.player()->character.get();
  ASSERT_NE(seeker->Compass(), nullptr);
  ASSERT_NE(seeker->Stick(), nullptr);
  EXPECT_FALSE(seeker->Compass()->activeSelf());
  EXPECT_FALSE(seeker->Stick()->activeSelf());
  seeker->GetCompass();
  seeker->GetStick();
  auto* compass = seeker->Compass()->GetComponent<game::Compass>();
  auto* stick = seeker->Stick()->GetComponent<game::Stick>();
  ASSERT_NE(compass, nullptr);
  ASSERT_NE(stick, nullptr);
  EXPECT_NE(compass->_needle.get(), nullptr) << "the needle is wired";
  // The needle could be checked without running a frame, but the animator is taken at start, so
  // frames have to pass once GetStick has been called.
  w.Step(2);
  EXPECT_NE(stick->_anim.get(), nullptr) << "the stick's animator is taken at start";
}

}  // namespace
