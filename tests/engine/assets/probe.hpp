/*
 * Gives the tests two components whose static Reflect functions pair each name used in a file with
 * the member it fills. Constructing and destroying an instance moves the live counters, and Awake
 * moves the awoken ones, so a test can tell objects that were merely built from objects that were
 * started. The counters belong to the whole process and run on from test to test, so tests compare
 * against a value saved beforehand. Config supplies the engine settings that point at the test
 * data.
 */
#pragma once
// Components the asset tests load from files: Probe has a field of every kind the registry reads,
// Target is what its references point at. Both count live instances, so a failed load can be seen
// to leave nothing behind.
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"

namespace assettest {

enum class Mood { Calm = 0, Cheerful = 1, Grumpy = 2 };

class Target : public engine::Component {
 public:
  // Being inline, the counter is one variable shared by all test sources that include this header,
  // with no separate definition needed.
  static inline int live = 0;
  static inline int awoken = 0;
  int power = 0;
  Target() { ++live; }
  ~Target() override { --live; }
  void Awake() override { ++awoken; }
  static void Reflect(engine::TypeBuilder<Target>& t) { t.Field("power", &Target::power); }
};

class Probe : public engine::Component {
 public:
  static inline int live = 0;
  static inline int awoken = 0;
  int count = 0;
  int whole = 0;
  float speed = 0;
  bool flag = false;
  bool flagAsInt = false;
  std::string text;
  Mood mood = Mood::Calm;
  engine::Vec2 v2{0, 0};
  engine::Vec3 v3{0, 0, 0};
  engine::Vec4 v4{0, 0, 0, 0};
  engine::Quat turn{1, 0, 0, 0};
  engine::Color tint;
  engine::Color hexTint;
  std::vector<int> numbers;
  std::vector<std::string> words;
  engine::Ref<engine::GameObject> self;
  engine::Ref<engine::GameObject> lamp;
  engine::Ref<engine::Transform> lampTransform;
  engine::Ref<Target> lampTarget;
  engine::Ref<Target> lampTargetViaObject;
  engine::Ref<engine::GameObject> crate;
  engine::Ref<engine::GameObject> nothing;
  std::vector<engine::Ref<engine::GameObject>> group;

  Probe() { ++live; }
  ~Probe() override { --live; }
  void Awake() override { ++awoken; }

  static void Reflect(engine::TypeBuilder<Probe>& t) {
    // Order matters here: the registry test expects "count" first and "whole" second. The strings
    // are also the names quoted in load errors.
    t.Field("count", &Probe::count)
        .Field("whole", &Probe::whole)
        .Field("speed", &Probe::speed)
        .Field("flag", &Probe::flag)
        .Field("flagAsInt", &Probe::flagAsInt)
        .Field("text", &Probe::text)
        .Field("mood", &Probe::mood)
        .Field("v2", &Probe::v2)
        .Field("v3", &Probe::v3)
        .Field("v4", &Probe::v4)
        .Field("turn", &Probe::turn)
        .Field("tint", &Probe::tint)
        .Field("hexTint", &Probe::hexTint)
        .Field("numbers", &Probe::numbers)
        .Field("words", &Probe::words)
        .Field("self", &Probe::self)
        .Field("lamp", &Probe::lamp)
        .Field("lampTransform", &Probe::lampTransform)
        .Field("lampTarget", &Probe::lampTarget)
        .Field("lampTargetViaObject", &Probe::lampTargetViaObject)
        .Field("crate", &Probe::crate)
        .Field("nothing", &Probe::nothing)
        .Field("group", &Probe::group);
  }
};

inline engine::EngineConfig Config() {
  engine::EngineConfig c;
  // The macro must expand to a string literal, because the folder name is joined to it by literal
  // concatenation.
  c.resourcesDir = PEEKABOO_TEST_DATA "/assets";
  return c;
}

}  // namespace assettest
