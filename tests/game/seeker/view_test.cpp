// The seeker's view as the packaged seeker template sets it up: how much of a room a portrait
// phone sees, whether a kid low on the floor within tap reach is on screen, and the arms drawn
// over the world.
#include <gtest/gtest.h>

#include <cmath>

#include "../ui/ui_world.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/layers.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/image.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "game/content/skin.hpp"
#include "game/seeker/cam.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"

namespace ui_test {
namespace {

engine::Camera* GameCamera() {
  game::Cam* c = game::BXBehaviour::cam();
  return c ? c->bxCamera.get() : nullptr;
}

// Degrees between the camera's forward axis and the edge of the view, across and up/down.
float HalfAngleAcross(const engine::Camera* cam) {
  const engine::Vec3 edge = cam->ViewportToWorldPoint({1, 0.5f, 1});
  const engine::Vec3 local = glm::inverse(cam->transform()->rotation()) * (edge - cam->transform()->position());
  return glm::degrees(std::atan2(local.x, local.z));
}

TEST(SeekerView, PortraitScreensSeeARoomAcrossAndTheFloorWithinReach) {
  World w;
  ASSERT_TRUE(w.WaitHomeReady());
  engine::Camera* cam = GameCamera();
  ASSERT_NE(cam, nullptr);
  game::Character* seeker = w.player()->character.get();
  const float reach = seeker->maxInteractionDistance;
  const struct { int width, height; } screens[] = {{1248, 2688}, {742, 1600}, {1080, 2400}};
  for (auto& s : screens) {
    w.engine().SetScreenSize(s.width, s.height);
    const std::string what = std::to_string(s.width) + "x" + std::to_string(s.height);
    const float across = 2 * HalfAngleAcross(cam);
    EXPECT_GE(across, 60) << what << ": a room, not a wall";
    EXPECT_LE(across, 75) << what;
    // A kid lying (centre 0.15 up) or crouching (0.6 up) straight ahead, anywhere from 0.7 out (the
    // seeker's half width and a kid's) to where the tap ray stops reaching it, is inside the view.
    seeker->transform()->SetPosition({0, 0, 0});
    seeker->transform()->SetEulerAngles({0, 0, 0});
    const engine::Vec3 eye = cam->transform()->position();
    for (float height : {0.15f, 0.6f}) {
      const float drop = eye.y - height;
      const float farthest = std::sqrt(reach * reach - drop * drop);
      for (float d = 0.7f; d <= farthest; d += 0.1f) {
        const engine::Vec3 v = cam->WorldToViewportPoint({0, height, d});
        EXPECT_GT(v.y, 0.02f) << what << ": a kid " << height << " up, " << d << " ahead is below the screen";
        EXPECT_LT(v.y, 0.98f) << what;
      }
    }
  }
}

TEST(SeekerView, ArmsAreDrawnOverAWallTheSeekerStandsAgainst) {
  World w(WorldOptions().Render());
  engine::RenderSystem* rs = engine::RenderSystem::Find();
  if (!rs || !rs->isGl()) GTEST_SKIP() << "no offscreen GL";
  w.PlayAndWaitControl();
  game::Character* seeker = w.player()->character.get();
  // Every renderer of the seeker is on its own layer, which the game camera leaves to the second one.
  engine::Camera* cam = GameCamera();
  ASSERT_NE(cam, nullptr);
  EXPECT_FALSE(cam->cullingMask & (1 << engine::LayerMask::kPlayer));
  ASSERT_NE(seeker->curHandR.get(), nullptr);
  // A green wall 0.2 in front of the eyes: nearer than the hands (about 0.5 out).
  const engine::Vec3 eye = cam->transform()->position();
  const engine::Vec3 forward = cam->transform()->forward();
  engine::GameObject* wall = w.engine().CreateObject("Wall");
  wall->transform()->SetPosition(eye + forward * 0.2f);
  wall->transform()->SetRotation(cam->transform()->rotation());
  wall->transform()->SetLocalScale({4, 4, 0.02f});
  auto* r = wall->AddComponent<engine::MeshRenderer>();
  r->material.color = {0.1f, 0.9f, 0.1f, 1};
  w.Step(2);
  rs->RenderNow();
  engine::Image img;
  ASSERT_TRUE(rs->ReadPixels(img));
  const std::vector<engine::Camera*> cameras = engine::Camera::allCameras();
  ASSERT_EQ(cameras.size(), 2u) << "the game camera and the arms' camera";
  engine::Camera* arms = cameras.back();
  EXPECT_EQ(arms->cullingMask, 1 << engine::LayerMask::kPlayer) << "drawn last, the seeker's layer only";
  for (game::Skin* hand : {seeker->curHandL.get(), seeker->curHandR.get()}) {
    ASSERT_NE(hand, nullptr);
    engine::Transform* palm = hand->transform()->Find("Hand");
    ASSERT_NE(palm, nullptr) << "the skin's hand";
    const engine::Vec3 s = arms->WorldToScreenPoint(palm->position());
    ASSERT_GT(s.z, 0);
    const float sx = s.x * static_cast<float>(img.width) / static_cast<float>(w.engine().screenWidth());
    const float sy = s.y * static_cast<float>(img.height) / static_cast<float>(w.engine().screenHeight());
    const engine::Color c = img.AtScreen(static_cast<int>(sx), static_cast<int>(sy));
    EXPECT_FALSE(c.g > 0.6f && c.r < 0.3f)
        << hand->gameObject()->name << " hidden by the wall: " << c.r << "," << c.g << "," << c.b;
  }
}

}  // namespace
}  // namespace ui_test
