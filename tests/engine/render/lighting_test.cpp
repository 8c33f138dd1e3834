// Ambient colours, lights and their scene-file forms.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/assets/assets_system.hpp"
#include "engine/assets/scene_file.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/render/installed.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_settings.hpp"

using namespace engine;

namespace {

// Checks that ambient colours, lights and materials keep their values when set in code, read from
// scene JSON or copied by Instantiate. The scene tests pass text to SceneFileReader, which either
// returns root objects to attach and activate or throws a LoadError. This helper compares bytes
// instead of using float equality, so 0.0f and -0.0f count as different, and the round-trip test
// depends on that.
bool SameBits(const Color& a, const Color& b) {
  return std::memcmp(&a, &b, sizeof(Color)) == 0;
}

// Each test makes its own engine, and with it fresh render settings.
struct LightingFixture : ::testing::Test {};

TEST_F(LightingFixture, AmbientColoursRoundTripToTheLastBit) {
  Engine e;
  rendertest::InstallSystems(e);
  // Values that do not survive a trip through 8-bit or half floats.
  const Color sky{0.1f + std::numeric_limits<float>::epsilon(), 1.0f / 3.0f, 0.7071068f, 0.999999f};
  // The first value is one float step above 0.5, and 2.5 would be lost if colours were clamped to
  // one.
  const Color equator{std::nextafter(0.5f, 1.0f), 2.5f, 1e-30f, 0};
  // Negative zero differs from zero in its sign bit alone, and the smallest denormal turns into
  // zero wherever denormals are flushed.
  const Color ground{-0.0f, std::numeric_limits<float>::denorm_min(), 123456.7f, 1};

  // Read before the first write, these are the engine's starting values, which the end of the test
  // puts back.
  const Color savedSky = RenderSettings::ambientSkyColor();
  const Color savedEquator = RenderSettings::ambientEquatorColor();
  const Color savedGround = RenderSettings::ambientGroundColor();
  RenderSettings::SetAmbientSkyColor(sky);
  RenderSettings::SetAmbientEquatorColor(equator);
  RenderSettings::SetAmbientGroundColor(ground);
  EXPECT_TRUE(SameBits(RenderSettings::ambientSkyColor(), sky));
  EXPECT_TRUE(SameBits(RenderSettings::ambientEquatorColor(), equator));
  EXPECT_TRUE(SameBits(RenderSettings::ambientGroundColor(), ground));

  // Darken, then restore what was saved: exactly the old values.
  const Color night{0.05f, 0.05f, 0.1f, 1};
  RenderSettings::SetAmbientSkyColor(night);
  RenderSettings::SetAmbientEquatorColor(night);
  RenderSettings::SetAmbientGroundColor(night);
  RenderSettings::SetAmbientSkyColor(savedSky);
  RenderSettings::SetAmbientEquatorColor(savedEquator);
  RenderSettings::SetAmbientGroundColor(savedGround);
  EXPECT_TRUE(SameBits(RenderSettings::ambientSkyColor(), savedSky));
  EXPECT_TRUE(SameBits(RenderSettings::ambientEquatorColor(), savedEquator));
  EXPECT_TRUE(SameBits(RenderSettings::ambientGroundColor(), savedGround));
}

// Mixes the accepted forms: colours as three numbers, four numbers or a hex string, and light
// types by name or by number. A colour without a fourth number gets alpha 1. The order of the
// objects matters, because the test picks lights by index.
constexpr const char* kScene = R"({"objects": [
  {"name": "Env", "components": [{"type": "SceneLighting", "fields": {
      "ambientSkyColor": [0.1, 0.2, 0.3], "ambientEquatorColor": "#102030", "ambientGroundColor": [0.4, 0.5, 0.6, 0.7]}}]},
  {"name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "fields": {"type": "Directional", "intensity": 0.5}}]},
  {"name": "Lamp", "components": [{"type": "Light", "enabled": false, "fields": {"type": "Point", "range": 4, "color": [1, 0.5, 0]}}]},
  {"name": "Off", "active": false, "components": [{"type": "Light", "fields": {"type": 1}}]},
  {"name": "Box", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere",
      "material": {"color": [1, 0, 0, 0.5], "transparent": true, "emission": [0, 0.2, 0], "texture": "Sprites/UI/star"}}}]}
]})";

TEST_F(LightingFixture, SceneFilesSetAmbientLightsAndMaterials) {
  Engine e;
  rendertest::InstallSystems(e);
  Scene* s = e.CreateScene("S");
  SceneFileReader reader(&e);
  auto roots = reader.Read(kScene, "lighting.json");
  // release() gives each root away to the engine, so roots holds empty handles afterwards and the
  // objects are reached through the scene.
  for (auto& r : roots) e.AttachInternal(r.release(), nullptr, s);
  // Activation is a separate step after attaching. "Off" is skipped here, so its light belongs to
  // an object that was never active.
  for (GameObject* r : s->GetRootGameObjects())
    if (r->activeSelf()) e.ActivateTreeInternal(r);

  EXPECT_EQ(RenderSettings::ambientSkyColor(), Color(0.1f, 0.2f, 0.3f, 1));
  // The middle pair of "#102030" is hex 20, which is 32, and 32 / 255 is about 0.1255.
  EXPECT_NEAR(RenderSettings::ambientEquatorColor().g, 0x20 / 255.0f, 1e-6f);
  EXPECT_EQ(RenderSettings::ambientGroundColor(), Color(0.4f, 0.5f, 0.6f, 0.7f));

  auto lights = Light::GetLights();
  ASSERT_EQ(lights.size(), 3u) << "every light, also disabled ones and those on inactive objects";
  EXPECT_EQ(lights[0]->type, LightType::Directional);
  EXPECT_FLOAT_EQ(lights[0]->intensity, 0.5f);
  EXPECT_EQ(lights[1]->type, LightType::Point);
  EXPECT_FALSE(lights[1]->enabled());
  EXPECT_FLOAT_EQ(lights[1]->range, 4);
  // This one is written as the number 1 in the file, which reads as Point.
  EXPECT_EQ(lights[2]->type, LightType::Point);

  auto* r = e.Find("Box")->GetComponent<MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->mesh, PrimitiveMesh::Sphere);
  EXPECT_TRUE(r->material.transparent());
  EXPECT_EQ(r->material.color, Color(1, 0, 0, 0.5f));
  EXPECT_EQ(r->material.emission, Color(0, 0.2f, 0, 1));
  EXPECT_EQ(r->material.texture(), "Sprites/UI/star");
}

TEST_F(LightingFixture, BadRenderFieldsNameTheFileAndTheField) {
  struct Case {
    const char* scene;
    const char* mustMention;
  };
  // Each scene has one bad field: an unknown mesh name, an unknown material key, a colour that is
  // no hex string, and a light type that is not supported. For the last, the message must name an
  // accepted value, not just the rejected one.
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Teapot"}}]}]})",
       "Teapot"},
      {R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "fields": {"material": {"colour": [1,0,0]}}}]}]})",
       "colour"},
      {R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "fields": {"material": {"color": "red"}}}]}]})",
       "color"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Light", "fields": {"type": "Spot"}}]}]})", "Directional"},
  };
  Engine e;
  rendertest::InstallSystems(e);
  for (const Case& c : cases) {
    SceneFileReader reader(&e);
    try {
      reader.Read(c.scene, "broken.json");
      // Reached when Read returns without throwing. ADD_FAILURE records the failure and goes on,
      // so the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.scene;
    } catch (const LoadError& err) {
      std::string what = err.what();
      EXPECT_NE(what.find("broken.json"), std::string::npos) << what;
      EXPECT_NE(what.find(c.mustMention), std::string::npos) << what;
    }
  }
}

TEST_F(LightingFixture, InstantiatedRenderersKeepTheirOwnMaterial) {
  Engine e;
  rendertest::InstallSystems(e);
  e.CreateScene("S");
  GameObject* a = e.CreateObject("A");
  auto* ra = a->AddComponent<MeshRenderer>();
  ra->mesh = PrimitiveMesh::Capsule;
  ra->material.color = Color(0, 1, 0, 1);
  GameObject* b = e.Instantiate(a);
  auto* rb = b->GetComponent<MeshRenderer>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->mesh, PrimitiveMesh::Capsule);
  // The copy has to start out equal, or the last check would say little about the two materials
  // being separate.
  EXPECT_EQ(rb->material, ra->material);
  rb->material.color = Color::Red();
  EXPECT_EQ(ra->material.color, Color(0, 1, 0, 1)) << "changing the copy leaves the original";
}

}  // namespace
