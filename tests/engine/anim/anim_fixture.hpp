#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/anim/register_types.hpp"
#include "engine/assets/assets_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"

namespace anim_test {

/// A throw-away resources folder: tests write the scene and controller files they need.
class TempResources {
 public:
  TempResources() {
    static int counter = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("peekaboo_anim_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(root_);
  }
  ~TempResources() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  void Write(const std::string& relative, const std::string& text) const {
    const auto path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  std::string root() const { return root_.string(); }

 private:
  std::filesystem::path root_;
};

/// An engine with one scene, stepped by hand with an exact binary frame time.
class EngineFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.125f;

  // The packaged resources, as a game run has them; tests of files of their own make their own engine.
  void SetUp() override { MakeEngine(PEEKABOO_RESOURCES_DIR); }
  void MakeEngine(const std::string& resourcesDir) {
    engine.reset();
    engine::EngineConfig config;
    config.resourcesDir = resourcesDir;
    engine = std::make_unique<engine::Engine>(config);
    engine::AssetsSystem::Install(*engine);
    engine::InstallAnimSystems(*engine);
    engine->CreateScene("Test");
  }
  void Step(int frames = 1, float dt = kDt) { engine->RunFrames(frames, dt); }
  engine::GameObject* Make(const std::string& name, engine::Transform* parent = nullptr) {
    return engine->CreateObject(name, parent);
  }

  std::unique_ptr<engine::Engine> engine;
};

inline void ExpectVec(const engine::Vec3& actual, const engine::Vec3& expected, float tol = 1e-4f,
                      const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, tol) << what << " x";
  EXPECT_NEAR(actual.y, expected.y, tol) << what << " y";
  EXPECT_NEAR(actual.z, expected.z, tol) << what << " z";
}

/// Angles compared modulo 360.
inline void ExpectAngles(const engine::Vec3& actual, const engine::Vec3& expected, float tol = 1e-2f,
                         const char* what = "") {
  EXPECT_NEAR(engine::math::DeltaAngle(actual.x, expected.x), 0, tol) << what << " x=" << actual.x;
  EXPECT_NEAR(engine::math::DeltaAngle(actual.y, expected.y), 0, tol) << what << " y=" << actual.y;
  EXPECT_NEAR(engine::math::DeltaAngle(actual.z, expected.z), 0, tol) << what << " z=" << actual.z;
}

}  // namespace anim_test
