// Scenes: the main (active) scene plus additive ones, loaded and unloaded over later frames with
// completion callbacks and a status; objects that survive scene loads.
#include <gtest/gtest.h>

#include "engine/assets/assets_system.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_source.hpp"
#include "recorder.hpp"

using namespace engine;
using coretest::Journal;
using coretest::Recorder;
using Lines = std::vector<std::string>;

namespace coretest {

/// The first copy becomes the instance; later copies destroy themselves at creation.
class Singleton : public Component {
 public:
  // Static, so it carries over from one test to the next until it is reset. A Ref tests false once
  // its object has been destroyed.
  static inline Ref<Singleton> instance;
  void Awake() override {
    if (instance) {
      // This destroys the component whose Awake is running, so the method has to return without
      // touching a member again.
      engine()->DestroyImmediate(gameObject());
      return;
    }
    instance = this;
    // The victim belongs to the scene being loaded, so the load sees one of its roots vanish in
    // the middle of its creation steps.
    if (GameObject* victim = FindVictim()) engine()->DestroyImmediate(victim);
  }

 private:
  GameObject* FindVictim() const {
    for (GameObject* r : gameObject()->scene()->GetRootGameObjects())
      if (r->name == "Victim") return r;
    return nullptr;
  }
};
}  // namespace coretest

namespace {

EngineConfig Config() {
  EngineConfig c;
  // The macro has to be a string literal, because it is joined to "/core" at compile time.
  c.resourcesDir = PEEKABOO_TEST_DATA "/core";
  return c;
}

struct ScenesTest : ::testing::Test {
  // Declared before the journal and the sink, so it is destroyed after them. The sink has then
  // cleared the recorders' pointer, and an OnDestroy during engine teardown does not write into a
  // dead journal.
  Engine e{Config()};
  Journal j;
  coretest::Sink sink{j};
  Scene* main = nullptr;
  ScenesTest() {
    // Has to come before the first load: without an attached scene source, loading fails.
    engine::AssetsSystem::Install(e);
    main = e.CreateScene("Main");
    // No test here runs anywhere near 1000 seconds, so fixed steps stay out of the journal.
    e.clock().fixedDeltaTime = 1000.0f;
  }
  // Each name is followed by a space, so expected strings end in one, as in "Main Room ".
  static std::string Names(const std::vector<Scene*>& scenes) {
    std::string s;
    for (Scene* sc : scenes) s += sc->name() + " ";
    return s;
  }
};

TEST_F(ScenesTest, AdditiveLoadCompletesInALaterFrameWithItsCallback) {
  auto op = e.LoadSceneAsync("Room");
  int called = 0;
  Scene* loaded = nullptr;
  op->OnCompleted([&](AsyncOperation& o) {
    ++called;
    EXPECT_TRUE(o.succeeded());
    loaded = o.scene();
    EXPECT_EQ(j.Of("Room."), (Lines{"Room.Awake", "Room.OnEnable"})) << "objects are created before the callback";
  });
  EXPECT_FALSE(op->isDone());
  EXPECT_LT(op->progress(), 1.0f);
  EXPECT_EQ(e.GetSceneByName("Room"), nullptr) << "nothing happens inside the request";
  // A load takes two frames: the operation is still pending after the first and done after the
  // second.
  e.Frame(coretest::kDt);
  EXPECT_FALSE(op->isDone()) << "loads finish over later frames";
  e.Frame(coretest::kDt);
  ASSERT_TRUE(op->isDone());
  EXPECT_EQ(called, 1);
  EXPECT_EQ(op->progress(), 1.0f);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded, e.GetSceneByName("Room"));
  EXPECT_TRUE(loaded->isLoaded());
  EXPECT_EQ(e.activeScene(), main) << "an additive load leaves the active scene";
  EXPECT_EQ(Names(e.scenes()), "Main Room ");
  EXPECT_EQ(loaded->rootCount(), 1);
  GameObject* room = loaded->GetRootGameObjects()[0];
  EXPECT_EQ(room->transform()->Find("Lamp")->position(), Vec3(0, 2, 0));
  EXPECT_EQ(room->GetComponent<Recorder>()->value, 1);
  EXPECT_EQ(j.Count("Room.Start"), 1) << "first starts run in the frame of the load, after it";
  EXPECT_EQ(j.Count("Room.Update"), 1);

  int late = 0;
  // The callback runs inside OnCompleted itself here, with no frame in between, so callers must be
  // ready for either timing.
  op->OnCompleted([&](AsyncOperation&) { ++late; });
  EXPECT_EQ(late, 1) << "a callback added after completion runs at once";
}

TEST_F(ScenesTest, UnloadDestroysTheScenesObjectsInALaterFrame) {
  e.LoadSceneAsync("Room");
  e.RunFrames(2, coretest::kDt);
  Scene* room = e.GetSceneByName("Room");
  ASSERT_NE(room, nullptr);
  // Refs are used because they are tested after the unload, when raw pointers would dangle.
  Ref<GameObject> lamp = room->GetRootGameObjects()[0]->transform()->Find("Lamp")->gameObject();
  Ref<Scene> roomRef = room;
  auto op = e.UnloadSceneAsync(room);
  bool ok = false;
  op->OnCompleted([&](AsyncOperation& o) { ok = o.succeeded(); });
  // The request itself destroys nothing; the objects live on until a later frame carries it out.
  EXPECT_TRUE(lamp);
  e.RunFrames(2, coretest::kDt);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(ok);
  EXPECT_FALSE(lamp);
  EXPECT_FALSE(roomRef) << "the scene itself is gone";
  EXPECT_EQ(j.Count("Room.OnDestroy"), 1);
  EXPECT_EQ(j.Count("Lamp.OnDestroy"), 1);
  EXPECT_EQ(Names(e.scenes()), "Main ");

  // A null scene still gives a usable operation, finished and failed from the start, so no frame
  // is needed before checking it.
  auto again = e.UnloadSceneAsync(nullptr);
  EXPECT_TRUE(again->isDone());
  EXPECT_FALSE(again->succeeded());
}

TEST_F(ScenesTest, UnloadingTwiceFailsTheSecondRequest) {
  e.LoadSceneAsync("Garden");
  e.RunFrames(2, coretest::kDt);
  Scene* garden = e.GetSceneByName("Garden");
  auto first = e.UnloadSceneAsync(garden);
  // The scene is still loaded when both requests are made, so neither fails up front. The second
  // finds the scene gone when its turn comes.
  auto second = e.UnloadSceneAsync(garden);
  e.RunFrames(4, coretest::kDt);
  EXPECT_TRUE(first->succeeded());
  EXPECT_TRUE(second->isDone());
  EXPECT_FALSE(second->succeeded());
  EXPECT_NE(second->error().find("already unloaded"), std::string::npos) << second->error();
}

TEST_F(ScenesTest, OperationsCompleteInRequestOrder) {
  Lines done;
  e.LoadSceneAsync("Garden")->OnCompleted([&](AsyncOperation&) { done.push_back("Garden"); });
  e.LoadSceneAsync("Room")->OnCompleted([&](AsyncOperation&) { done.push_back("Room"); });
  e.RunFrames(6, coretest::kDt);
  EXPECT_EQ(done, (Lines{"Garden", "Room"}));
  EXPECT_EQ(Names(e.scenes()), "Main Garden Room ");
  EXPECT_EQ(j.Count("Shed.Awake"), 0) << "inactive objects in a scene file are not created awake";
  // Queries follow scene load order.
  std::string order;
  // `true` includes inactive objects, so Shed is listed although its Awake never ran. Within a
  // scene a parent comes before its child, as with Room and Lamp.
  for (auto* r : e.FindObjectsOfType<Recorder>(true)) order += r->Who() + " ";
  EXPECT_EQ(order, "Garden Shed Room Lamp ");
}

TEST_F(ScenesTest, CompletionCallbackMayRequestTheNextOperation) {
  bool unloaded = false;
  e.LoadSceneAsync("Room")->OnCompleted([&](AsyncOperation& o) {
    // The inner request is made while the load is still reporting its completion. Two frames for
    // the load and two for the unload fit in the five that are run.
    e.UnloadSceneAsync(o.scene())->OnCompleted([&](AsyncOperation& u) { unloaded = u.succeeded(); });
  });
  e.RunFrames(5, coretest::kDt);
  EXPECT_TRUE(unloaded);
  EXPECT_EQ(e.GetSceneByName("Room"), nullptr);
}

TEST_F(ScenesTest, SingleLoadReplacesEveryScene) {
  e.LoadSceneAsync("Garden");
  e.RunFrames(2, coretest::kDt);
  // LoadSceneAsync adds by default, so Single has to be passed here. LoadScene has the opposite
  // default and replaces the open scenes.
  auto op = e.LoadSceneAsync("Room", LoadSceneMode::Single);
  e.RunFrames(2, coretest::kDt);
  ASSERT_TRUE(op->succeeded());
  EXPECT_EQ(Names(e.scenes()), "Room ");
  EXPECT_EQ(e.activeScene(), op->scene());
  EXPECT_EQ(j.Count("Garden.OnDestroy"), 1);
}

TEST_F(ScenesTest, ObjectsMarkedToSurviveOutliveSceneLoads) {
  auto* keeper = coretest::MakeRecorded(e, "Keeper");
  GameObject* child = e.CreateObject("Child", keeper->transform());
  LogCapture log;
  // A child is refused with a log message and stays where it is. It moves only when its root is
  // marked, and then along with it.
  e.DontDestroyOnLoad(child);
  EXPECT_TRUE(log.Contains("root objects"));
  e.DontDestroyOnLoad(keeper->gameObject());
  EXPECT_EQ(keeper->gameObject()->scene(), e.dontDestroyOnLoadScene());
  EXPECT_EQ(child->scene(), e.dontDestroyOnLoadScene());
  EXPECT_EQ(e.activeScene(), main) << "the persistent scene never becomes the active one";
  EXPECT_EQ(main->rootCount(), 0);

  Scene* room = e.LoadScene("Room");  // single, at once
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(e.activeScene(), room);
  EXPECT_EQ(j.Count("Keeper.OnDestroy"), 0);
  EXPECT_TRUE(keeper->isActiveAndEnabled());
  // Room has recorders too, but the persistent scene comes first in the scene list, so Keeper is
  // found first.
  EXPECT_EQ(e.FindObjectOfType<Recorder>()->Who(), "Keeper") << "the persistent scene is searched too";
  EXPECT_EQ(Names(e.scenes()), "DontDestroyOnLoad Room ");
}

TEST_F(ScenesTest, MissingOrBrokenScenesFailWithoutLeavingAnything) {
  struct Case {
    const char* scene;
    const char* errorMentions;
  } cases[] = {{"Nowhere", "scene 'Nowhere' not found"}, {"Broken", "Broken.json"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    LogCapture log;
    // Each case starts with an empty journal, so the later check speaks for this scene alone.
    j.Clear();
    auto op = e.LoadSceneAsync(c.scene);
    bool called = false, ok = true;
    op->OnCompleted([&](AsyncOperation& o) {
      called = true;
      ok = o.succeeded();
    });
    e.RunFrames(3, coretest::kDt);
    EXPECT_TRUE(called);
    EXPECT_FALSE(ok);
    EXPECT_EQ(op->scene(), nullptr);
    EXPECT_NE(op->error().find(c.errorMentions), std::string::npos) << op->error();
    EXPECT_TRUE(log.Contains(c.errorMentions));
    EXPECT_EQ(Names(e.scenes()), "Main ") << "no half-loaded scene";
    EXPECT_TRUE(j.lines.empty()) << "no object of the failed file was created\n" << j.Dump();
    // The immediate load follows the same rule as the queued one: null is returned and the scene
    // list is unchanged.
    EXPECT_EQ(e.LoadScene(c.scene, LoadSceneMode::Additive), nullptr);
    EXPECT_EQ(Names(e.scenes()), "Main ");
  }
}

TEST_F(ScenesTest, ScenesAreFoundUnderScenesOrByFullPath) {
  EXPECT_NE(e.LoadScene("Room", LoadSceneMode::Additive), nullptr);
  EXPECT_NE(e.LoadScene("Scenes/Garden", LoadSceneMode::Additive), nullptr);
  EXPECT_NE(e.LoadScene("Room", LoadSceneMode::Additive), nullptr) << "the same file may be loaded twice";
  // A scene's name is the string it was requested with, so a path stays in the name and two scenes
  // may share one.
  EXPECT_EQ(Names(e.scenes()), "Main Room Scenes/Garden Room ");
  EXPECT_EQ(e.activeScene(), main);
}

TEST_F(ScenesTest, UnloadingTheActiveSceneHandsActiveToTheNextLoadedOne) {
  e.LoadScene("Room", LoadSceneMode::Additive);
  // Keeper brings the persistent scene into the scene list, so the test also shows that it is
  // passed over when a new active scene is picked.
  e.DontDestroyOnLoad(e.CreateObject("Keeper"));
  e.UnloadSceneAsync(main);
  e.RunFrames(2, coretest::kDt);
  ASSERT_NE(e.activeScene(), nullptr);
  EXPECT_EQ(e.activeScene()->name(), "Room");
}

TEST_F(ScenesTest, CreationStepsMayDestroyOtherObjectsOfTheSceneBeingLoaded) {
  // The first hub to wake becomes the instance and destroys Victim; the next one finds the
  // instance set and destroys itself, which leaves one root.
  Scene* s = e.LoadScene("Singletons", LoadSceneMode::Additive);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->rootCount(), 1) << "one hub left, the victim gone before it woke";
  EXPECT_EQ(coretest::Singleton::instance.get(), s->GetRootGameObjects()[0]->GetComponent<coretest::Singleton>());
  EXPECT_TRUE(j.lines.empty()) << j.Dump();
  // The static reference would otherwise be carried into later tests.
  coretest::Singleton::instance.reset();
}

// Core reads scenes only through the source the assets module attaches; a stand-in shows the
// contract without files, and without any source the load fails with a hint, not a crash.
struct OneRoomSource : SceneSource {
  int reads = 0;
  // On success the source appends root objects and hands over their ownership; on failure it fills
  // `error` and returns false, and that text reaches the log.
  bool ReadScene(const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots,
                 std::string& error) override {
    ++reads;
    if (name != "Room") {
      error = "no scene " + name;
      return false;
    }
    roots.push_back(std::make_unique<GameObject>(Engine::Current(), "Sofa"));
    return true;
  }
};

TEST(SceneSourceTest, ScenesComeFromTheAttachedSourceAndFailClearlyWithoutOne) {
  Engine e;
  {
    LogCapture log;
    EXPECT_EQ(e.LoadScene("Room"), nullptr);
    EXPECT_TRUE(log.Contains("without the assets module")) << "the error says what to install";
  }
  OneRoomSource source;
  e.AttachAssetsInternal(nullptr, nullptr, &source);
  Scene* room = e.LoadScene("Room");
  ASSERT_NE(room, nullptr);
  ASSERT_EQ(room->rootCount(), 1);
  EXPECT_EQ(room->GetRootGameObjects()[0]->name, "Sofa");
  LogCapture log;
  EXPECT_EQ(e.LoadScene("Attic", LoadSceneMode::Additive), nullptr);
  EXPECT_TRUE(log.Contains("no scene Attic"));
  // Room and Attic each caused one read. The first attempt came before the source was attached and
  // is not counted.
  EXPECT_EQ(source.reads, 2);
  // `source` is declared after the engine and so destroyed before it; detaching leaves the engine
  // without a dangling pointer.
  e.AttachAssetsInternal(nullptr, nullptr, nullptr);
}

}  // namespace

// The types this file's scenes and controllers name; called by the test program's main.
void RegisterScenesTestTypes() {
  engine::ComponentRegistry::Register<coretest::Recorder>("Recorder");
  // Scene files must use the registered string, which here differs from the C++ class name.
  engine::ComponentRegistry::Register<coretest::Singleton>("CoreTestSingleton");
}
