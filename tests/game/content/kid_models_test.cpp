// The packaged kid models against their slate portraits: the kid a player finds is the kid the
// slate ticks. The portraits are rendered from the models (peekaboo-portraits); this catches a
// renumbered model, a portrait left behind after a model changed, or two kids sharing a face.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/image.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/content/resources_manager.hpp"
#include "game/core/bx_behaviour.hpp"
#include "game/level/kid.hpp"
#include "game/ui/ui_world.hpp"

namespace {

namespace fs = std::filesystem;
using ui_test::World;
using ui_test::WorldOptions;

// Colour with the light taken out: the portrait shades a part, so only its hue and
// saturation are compared.
engine::Color Chroma(engine::Color c) {
  const float m = std::max({c.r, c.g, c.b, 1e-3f});
  return {c.r / m, c.g / m, c.b / m, 1};
}

float Distance(engine::Color a, engine::Color b) {
  a = Chroma(a);
  b = Chroma(b);
  return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

engine::Color ShirtOf(game::Kid* kid) {
  engine::Transform* body = kid->transform()->Find("Model/Body");
  if (!body) return engine::Color::Clear();
  auto* shirt = body->gameObject()->GetComponent<engine::MeshRenderer>();
  return shirt ? shirt->material.color : engine::Color::Clear();
}

TEST(KidModels, EveryModelWearsItsPortraitsShirtAndNamesItself) {
  World w(WorldOptions().Packaged());
  ASSERT_NE(game::BXBehaviour::resourcesManager(), nullptr);
  const auto& kids = game::BXBehaviour::resourcesManager()->kids();
  // A house holds up to a dozen kids at once; fewer models would repeat faces on the slate.
  ASSERT_GE(kids.size(), 10u);
  const fs::path resources = w.engine().resources().root();
  std::set<std::string> sprites;
  for (size_t i = 0; i < kids.size(); ++i) {
    SCOPED_TRACE("Kids/Kid" + std::to_string(i));
    game::Kid* kid = kids[i];
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(kid->kidSate->skinId, static_cast<int>(i));
    EXPECT_EQ(kid->kidSprite, "Sprites/Kids/Kid" + std::to_string(i));
    EXPECT_TRUE(sprites.insert(kid->kidSprite).second) << "two models share a portrait";

    engine::Image portrait;
    ASSERT_TRUE(engine::ReadImage((resources / (kid->kidSprite + ".png")).string(), portrait));
    ASSERT_NE(kid->transform()->Find("Model/Body"), nullptr);
    // The shirt at the bottom middle of the portrait: nearer this kid's shirt than any other's.
    const engine::Color drawn = portrait.At(portrait.width / 2, portrait.height * 240 / 256);
    EXPECT_GT(drawn.a, 0.99f) << "no shirt at the bottom of the portrait";
    const engine::Color own = ShirtOf(kid);
    size_t nearest = i;
    for (size_t j = 0; j < kids.size(); ++j)
      if (Distance(drawn, ShirtOf(kids[j])) < Distance(drawn, ShirtOf(kids[nearest]))) nearest = j;
    EXPECT_EQ(nearest, i) << "portrait shirt " << drawn.r << "," << drawn.g << "," << drawn.b << " is nearer Kid"
                          << nearest << "'s than its own " << own.r << "," << own.g << "," << own.b;
    EXPECT_LT(Distance(drawn, own), 0.15f);
  }
}

}  // namespace
