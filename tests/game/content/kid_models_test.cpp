// The packaged kid models against their slate portraits: the kid a player finds is the kid the
// slate ticks. A model and its portrait are both made from tools/content/kids.json; this catches a
// hand edit of one of them, a renumbered table or a portrait left behind.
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

float Distance(engine::Color a, engine::Color b) {
  return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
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
    engine::Transform* body = kid->transform()->Find("Model/Body");
    ASSERT_NE(body, nullptr);
    auto* shirt = body->gameObject()->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(shirt, nullptr);
    // The shirt at the bottom middle of the portrait, in its shading band.
    const engine::Color drawn = portrait.At(portrait.width / 2, portrait.height * 240 / 256);
    EXPECT_LT(Distance(drawn, shirt->material.color), 0.12f)
        << "portrait shirt " << drawn.r << "," << drawn.g << "," << drawn.b << " vs model " << shirt->material.color.r
        << "," << shirt->material.color.g << "," << shirt->material.color.b;
  }
}

}  // namespace
