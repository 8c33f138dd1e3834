// The component registry and scene/template files: one field declaration drives loading, copying
// and the errors; a bad file names its file, object and field and leaves nothing behind.
#include <gtest/gtest.h>

#include "engine/assets/assets_system.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/scene_file.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "probe.hpp"

using namespace engine;
using assettest::Mood;
using assettest::Probe;
using assettest::Target;

namespace assettest {}  // namespace assettest

namespace {

// Compares by distance with an absolute tolerance of 0.0001, since positions and scales that went
// through transform maths need not match bit for bit.
bool Near(const Vec3& a, const Vec3& b) {
  return glm::length(a - b) < 1e-4f;
}

TEST(RegistryTest, TypesAreFoundByNameAndCarryTheirFieldsInDeclarationOrder) {
  const ComponentType* probe = ComponentRegistry::Find("Probe");
  ASSERT_NE(probe, nullptr);
  // Looking up by name and by C++ type must reach the very same entry, so pointers are compared
  // rather than contents.
  EXPECT_EQ(probe, ComponentRegistry::Find<Probe>());
  EXPECT_EQ(probe->name, "Probe");
  ASSERT_TRUE(probe->create);
  EXPECT_NE(dynamic_cast<Probe*>(probe->create().get()), nullptr);
  ASSERT_GE(probe->fields.size(), 3u);
  EXPECT_EQ(probe->fields[0].name, "count");
  EXPECT_EQ(probe->fields[1].name, "whole");
  EXPECT_NE(probe->FindField("group"), nullptr);
  EXPECT_EQ(probe->FindField("colour"), nullptr);
  EXPECT_EQ(ComponentRegistry::Find("NoSuchThing"), nullptr);
  EXPECT_NE(ComponentRegistry::Find("Transform"), nullptr);

  auto all = ComponentRegistry::All();
  // Starting at 1 keeps i - 1 in range, and an empty list simply skips the loop. The strict
  // comparison also rejects two entries with the same name.
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1]->name, all[i]->name) << "sorted by name";
}

TEST(RegistryTest, AddComponentByNameKnowsOnlyRegisteredTypes) {
  Engine e(assettest::Config());
  engine::AssetsSystem::Install(e);
  e.CreateScene("Main");
  GameObject* go = e.CreateObject("G");
  // The capture has to exist before the failing AddComponent call, or the message would not be
  // recorded.
  LogCapture log;
  EXPECT_NE(dynamic_cast<Target*>(go->AddComponent("Target")), nullptr);
  EXPECT_EQ(go->AddComponent("NoSuchThing"), nullptr);
  EXPECT_TRUE(log.Contains("AddComponent on 'G': unknown component type \"NoSuchThing\""));
}

// A second, unrelated component type, needed only to claim a name that Target already holds.
struct Impostor : Component {};

TEST(RegistryDeathTest, TwoTypesUnderOneFileNameStopTheProgramWithTheName) {
  ComponentRegistry::Register<Target>("Target");  // again: harmless
  // The death test runs the statement in a child process, so the clash ends that process and the
  // registry used by the other tests stays as it was. The text is matched as a pattern against
  // what the child writes to stderr.
  EXPECT_DEATH(ComponentRegistry::Register<Impostor>("Target"), "two component types registered as \"Target\"");
}

TEST(RegistryTest, RegistrationFunctionsRunOnceAndAreNamedInTheUnknownTypeMessage) {
  // BeginRegistration answers false for a key it has seen before. This relies on main having run
  // the core registration before the tests start.
  EXPECT_FALSE(ComponentRegistry::BeginRegistration("engine::RegisterCoreTypes()")) << "already ran in main";
  // An unknown name is often a module whose registration was not called, so the message lists the
  // functions that did run. Checking that the render one is absent shows the list reflects real
  // calls and is not fixed text.
  const std::string message = ComponentRegistry::UnknownTypeMessage("Camera");
  EXPECT_NE(message.find("\"Camera\""), std::string::npos) << message;
  EXPECT_NE(message.find("ran: engine::RegisterCoreTypes()"), std::string::npos) << message;
  EXPECT_EQ(message.find("RegisterRenderTypes"), std::string::npos) << "this program never registers render types";
}

// Members are initialised in declaration order, so the engine exists before the assets system is
// installed into it, and the constructor body adds "Main" last. Each test gets a fresh engine with
// an empty template cache and exactly one scene, which the checks on scene and instance counts
// below depend on.
struct SceneFileTest : ::testing::Test {
  Engine e{assettest::Config()};
  engine::AssetsSystem& assets = engine::AssetsSystem::Install(e);
  SceneFileTest() { e.CreateScene("Main"); }
};

TEST_F(SceneFileTest, EveryFieldKindAndReferenceLoads) {
  // Additive loading keeps "Main" open beside the new scene.
  Scene* s = e.LoadScene("Good", LoadSceneMode::Additive);
  ASSERT_NE(s, nullptr);
  auto roots = s->GetRootGameObjects();
  // A fatal check, because the roots are indexed right after it, here and by position in the next
  // test.
  ASSERT_EQ(roots.size(), 3u);
  GameObject* hub = roots[0];
  EXPECT_EQ(hub->name, "Hub");
  EXPECT_EQ(hub->tag, "Player");
  EXPECT_EQ(hub->layer, 3);
  EXPECT_TRUE(Near(hub->transform()->position(), {1, 2, 3}));
  EXPECT_NEAR(hub->transform()->eulerAngles().y, 90, 1e-3f);
  EXPECT_TRUE(Near(hub->transform()->localScale(), {2, 2, 2}));
  GameObject* lamp = hub->transform()->Find("Lamp")->gameObject();
  EXPECT_FALSE(lamp->activeSelf());

  auto* p = hub->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 7);
  EXPECT_EQ(p->whole, 4);
  EXPECT_EQ(p->speed, 1.5f);
  EXPECT_TRUE(p->flag);
  EXPECT_TRUE(p->flagAsInt);
  EXPECT_EQ(p->text, "hi");
  EXPECT_EQ(p->mood, Mood::Grumpy);
  EXPECT_EQ(p->v2, Vec2(1, 2));
  EXPECT_EQ(p->v3, Vec3(1, 2, 3));
  EXPECT_EQ(p->v4, Vec4(1, 2, 3, 4));
  EXPECT_NEAR(math::ToEuler(p->turn).y, 180, 1e-3f) << "rotations are written as Euler degrees";
  EXPECT_EQ(p->tint, Color(0.5f, 0.25f, 1, 1)) << "alpha defaults to 1";
  EXPECT_NEAR(p->hexTint.r, 1, 1e-6f);
  // The channel is a byte scaled by 255: 128 / 255 is about 0.50196. The tight tolerance would
  // catch a division by 256, which gives exactly 0.5.
  EXPECT_NEAR(p->hexTint.g, 128 / 255.0f, 1e-6f);
  EXPECT_NEAR(p->hexTint.b, 0, 1e-6f);
  EXPECT_NEAR(p->hexTint.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(p->numbers, (std::vector<int>{3, 1, 4, 1, 5}));
  EXPECT_EQ(p->words, (std::vector<std::string>{"a", "b"}));

  // From here on the checks compare addresses: a reference must end at the object built by this
  // load, not at an equal one.
  EXPECT_EQ(p->self.get(), hub);
  EXPECT_EQ(p->lamp.get(), lamp);
  EXPECT_EQ(p->lampTransform.get(), lamp->transform()) << "an object id read as a transform";
  auto* target = lamp->GetComponent<Target>();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->power, 9);
  EXPECT_FALSE(target->enabled());
  EXPECT_EQ(p->lampTarget.get(), target) << "a component id";
  EXPECT_EQ(p->lampTargetViaObject.get(), target) << "an object id read as one of its components";
  // The scene has already loaded this template, so the call returns the cached pointer and the
  // next line can compare identity.
  GameObject* crateTpl = e.resources().LoadTemplate("Templates/Crate");
  EXPECT_EQ(p->crate.get(), crateTpl) << "template references point at the shared template";
  EXPECT_FALSE(p->nothing);
  // The last of the three items is a null reference. It keeps its slot instead of being dropped,
  // so positions in the list match the file.
  ASSERT_EQ(p->group.size(), 3u);
  EXPECT_EQ(p->group[0].get(), lamp);
  EXPECT_EQ(p->group[1].get(), hub);
  EXPECT_FALSE(p->group[2]);
}

TEST_F(SceneFileTest, TemplateInstancesAreCopiesWithOverridesAndRemappedReferences) {
  Scene* s = e.LoadScene("Good", LoadSceneMode::Additive);
  ASSERT_NE(s, nullptr);
  auto roots = s->GetRootGameObjects();
  GameObject* big = roots[1];
  GameObject* plain = roots[2];
  EXPECT_EQ(big->name, "BigCrate");
  EXPECT_EQ(plain->name, "Crate") << "an instance without a name takes the template's";
  EXPECT_TRUE(Near(big->transform()->position(), {0, 0, 5}));
  EXPECT_EQ(big->GetComponent<Target>()->power, 42) << "\"set\" overrides the copy's field";
  EXPECT_EQ(plain->GetComponent<Target>()->power, 5);
  // Read after both instances were made, so an override of 42 written through to the shared
  // template would show up here instead of 5.
  GameObject* tpl = e.resources().LoadTemplate("Templates/Crate");
  EXPECT_EQ(tpl->GetComponent<Target>()->power, 5) << "the template itself is untouched";

  // Both instances are checked, the one with overrides and the one without, as each must have its
  // own "Inside" child and its own internal references.
  for (GameObject* copy : {big, plain}) {
    auto* probe = copy->GetComponent<Probe>();
    Target* inside = copy->transform()->Find("Inside")->gameObject()->GetComponent<Target>();
    EXPECT_EQ(probe->lampTarget.get(), inside) << copy->name << ": references inside the template follow the copy";
    EXPECT_EQ(probe->self.get(), copy);
  }
  EXPECT_GT(Probe::awoken, 0);
}

// One bad file per row: each fails with an error naming the file, the object and the field.
struct BadCase {
  // Path below "bad/" without an extension, as LoadScene takes it; the expected messages name the
  // file with ".json".
  const char* file;
  // Fragments that must all occur somewhere in the one error line, in any order, so the wording
  // between them is free to change.
  std::vector<const char*> mentions;
};

TEST_F(SceneFileTest, BadFilesFailWithTheFileObjectAndFieldAndLeaveNothing) {
  const BadCase cases[] = {
      {"BadJson", {"BadJson.json", "bad JSON"}},
      {"UnknownComponent",
       {"UnknownComponent.json", "object 'Door'", "'NoSuchThing'", "unknown component type",
        "ran: engine::RegisterCoreTypes()", "call the registration function of the module that defines it"}},
      {"UnknownField", {"UnknownField.json", "object 'Door'", "component 'Probe'", "field 'colour'"}},
      {"Dangling", {"Dangling.json", "object 'Door/Hinge'", "field 'lamp'", "dangling reference to id 99"}},
      {"WrongKind", {"WrongKind.json", "object 'Door'", "field 'lampTarget'", "not of the referenced kind"}},
      {"WrongType", {"WrongType.json", "object 'Door'", "field 'count'", "expected a number"}},
      {"Fraction", {"Fraction.json", "field 'count'", "whole number"}},
      {"BadListItem", {"BadListItem.json", "field 'numbers'", "item 1"}},
      {"BadColour", {"BadColour.json", "field 'hexTint'", "hex"}},
      {"MissingTemplate", {"MissingTemplate.json", "field 'crate'", "Templates/Gone"}},
      {"MissingInstance", {"MissingInstance.json", "object 'Door'", "field 'template'", "Templates/Gone"}},
      {"DuplicateId", {"DuplicateId.json", "object 'Window'", "duplicate id 1"}},
      {"NameNotString", {"NameNotString.json", "field 'name'", "expected a string"}},
      {"UnknownProperty", {"UnknownProperty.json", "object 'Door'", "field 'colour'", "unknown object property"}},
      {"NoType", {"NoType.json", "object 'Door'", "\"type\""}},
      {"ShortPosition", {"ShortPosition.json", "object 'Door'", "field 'position'", "3 numbers"}},
      {"LayerNotInt", {"LayerNotInt.json", "object 'Door'", "field 'layer'"}},
      {"LateDangling", {"LateDangling.json", "object 'Late'", "field 'lamp'", "id 7"}},
      {"NoObjects", {"NoObjects.json", "\"objects\""}},
  };
  // Saved before the loop because the counters are process-wide and may already be above zero from
  // objects outside this test.
  const int probesBefore = Probe::live, targetsBefore = Target::live;
  const int awokenBefore = Probe::awoken + Target::awoken;
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.file);
    // A new capture for each file, so the count of one line below covers this load alone.
    LogCapture log;
    Scene* s = e.LoadScene(std::string("bad/") + c.file, LoadSceneMode::Additive);
    EXPECT_EQ(s, nullptr);
    // Fatal, since the next line reads the first entry. It also fails when one fault is reported
    // twice, for example by the reader and again by its caller.
    ASSERT_EQ(log.lines().size(), 1u) << "one clear error";
    const std::string& err = log.lines()[0].text;
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    for (const char* m : c.mentions) EXPECT_NE(err.find(m), std::string::npos) << "missing '" << m << "' in: " << err;
    // The one remaining scene is the fixture's "Main"; the next check makes sure no object from
    // the failed file ended up in it.
    EXPECT_EQ(e.scenes().size(), 1u) << "no half-loaded scene";
    EXPECT_EQ(e.activeScene()->rootCount(), 0);
  }
  // Templates loaded on the way (Crate) stay cached; everything built from the bad files is gone.
  GameObject* crate = e.resources().LoadTemplate("Templates/Crate");
  // The cached template is itself made of live components, so its probes have to be allowed for.
  // Passing true counts those on inactive objects too.
  int inCache = crate ? static_cast<int>(crate->GetComponentsInChildren<Probe>(true).size()) : 0;
  EXPECT_EQ(Probe::live, probesBefore + inCache);
  // The crate accounts for two targets, one on its root and one on "Inside". Anything above that
  // is left over from a failed load.
  EXPECT_EQ(Target::live - targetsBefore, crate ? 2 : 0);
  // Awake may run only after a whole file has loaded, because a later object can still fail. The
  // check also shows that the cached crate, being a template, was not awoken.
  EXPECT_EQ(Probe::awoken + Target::awoken, awokenBefore) << "no component of a failed file was ever awoken";
}

TEST_F(SceneFileTest, ReaderTakesTextDirectlyAndAllowsComments) {
  const std::string text = R"({
    // line comment
    "objects": [ /* block comment */ {"name": "A", "children": [{"name": "B"}]} ]
  })";
  // The second argument is only a label for error messages; the text comes from memory and no such
  // file is needed.
  auto roots = SceneFileReader(&e).Read(text, "inline.json");
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_TRUE(roots[0]->isTemplate()) << "the reader builds detached objects";
  EXPECT_EQ(roots[0]->transform()->childCount(), 1);
  try {
    // An unknown type is reported by throwing here, whereas LoadScene in the test above returns
    // null and logs. The label leads the message, followed by the object and the component.
    SceneFileReader(&e).Read("{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}]}",
                             "label.json");
    ADD_FAILURE() << "expected a LoadError";
  } catch (const LoadError& err) {
    EXPECT_NE(std::string(err.what()).find("label.json: object 'A' component 'Nope'"), std::string::npos) << err.what();
  }
}

TEST_F(SceneFileTest, NestingIsLimitedWithAClearError) {
  // Each level opens an object and an array, and the outer "objects" wrapper adds two more, so n
  // levels nest 2n + 2 deep. With a limit of 100, the first case would use 48 levels and reach 98,
  // and the second 51 levels and reach 104.
  auto nestedChildren = [](int levels) {
    std::string t = "{\"objects\": [";
    for (int i = 0; i < levels; ++i) t += "{\"name\": \"N\", \"children\": [";
    for (int i = 0; i < levels; ++i) t += "]}";
    return t + "]}";
  };
  // The two huge inputs show that depth is checked while reading: a parser that recursed first
  // could exhaust the stack. The last one never closes its 300000 brackets, yet must be reported
  // as too deep, not as bad syntax.
  struct Case {
    std::string text;
    bool loads;
  } cases[] = {
      {nestedChildren(kMaxJsonDepth / 2 - 2), true},
      {nestedChildren(kMaxJsonDepth / 2 + 1), false},
      {nestedChildren(200000), false},
      {"{\"objects\": [{\"name\": \"A\", \"fields\": " + std::string(300000, '[') + "}]}", false},
  };
  for (const Case& c : cases) {
    // Traces the length because the text itself can run to millions of characters.
    SCOPED_TRACE(c.text.size());
    try {
      auto roots = SceneFileReader(&e).Read(c.text, "deep.json");
      // Reached only when Read did not throw, so a case that should fail is caught here, and one
      // that should load is caught in the handler.
      EXPECT_TRUE(c.loads);
      EXPECT_EQ(roots.size(), 1u);
    } catch (const LoadError& err) {
      EXPECT_FALSE(c.loads) << err.what();
      EXPECT_NE(std::string(err.what()).find("deep.json: nested deeper than"), std::string::npos) << err.what();
    }
  }
}

TEST_F(SceneFileTest, FieldReadersRejectWrongKinds) {
  // Each field kind's reader, fed a value of the wrong JSON kind.
  struct Row {
    const char* field;
    // Pasted into the file text as it stands, so JSON strings carry their own quotes. The value
    // 3000000000 is a valid number but exceeds 2147483647, the largest 32-bit int, and must be
    // refused rather than wrapped.
    const char* json;
    const char* says;
  } rows[] = {
      {"count", "true", "expected a number"},
      {"count", "3000000000", "out of range"},
      {"flag", "\"yes\"", "true or false"},
      {"text", "5", "expected a string"},
      {"mood", "1.5", "integer enum"},
      {"v3", "[1, 2, \"3\"]", "3 numbers"},
      {"tint", "[1]", "colour"},
      {"tint", "\"ff0000\"", "colour"},
      {"numbers", "{}", "expected a list"},
      {"lamp", "5", "{\"ref\": id}"},
      {"lamp", "{\"ref\": \"one\"}", "{\"ref\": id}"},
      {"crate", "{\"template\": 3}", "template path must be a string"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.field) + " = " + r.json);
    // For the first row this builds {"objects": [{"name": "O", "components": [{"type": "Probe",
    // "fields": {"count": true}}]}]}, so the tested value is the only thing wrong with the file.
    std::string text = std::string(
                           "{\"objects\": [{\"name\": \"O\", \"components\": [{\"type\": \"Probe\", "
                           "\"fields\": {\"") +
                       r.field + "\": " + r.json + "}}]}]}";
    try {
      SceneFileReader(&e).Read(text, "rows.json");
      ADD_FAILURE() << "accepted";
    } catch (const LoadError& err) {
      std::string what = err.what();
      EXPECT_NE(what.find(std::string("field '") + r.field + "'"), std::string::npos) << what;
      EXPECT_NE(what.find(r.says), std::string::npos) << what;
    }
  }
}

TEST_F(SceneFileTest, TemplatesLoadOnceAndFailCleanly) {
  Resources& res = e.resources();
  GameObject* a = res.LoadTemplate("Templates/Crate");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(res.LoadTemplate("Templates/Crate"), a) << "cached: every caller shares one template";
  EXPECT_TRUE(a->isTemplate());
  EXPECT_EQ(a->GetComponent<Probe>()->lampTarget.get(),
            a->transform()->Find("Inside")->gameObject()->GetComponent<Target>());

  // The "../assets" row names a template that does exist, reached by leaving the resources folder
  // and coming back. It must be "not found" all the same, as must an absolute path.
  struct Row {
    const char* path;
    const char* says;
  } rows[] = {{"Templates/Gone", "not found"},
              {"Templates/LoopA", "refers to itself"},
              {"Templates/TwoRoots", "exactly one root object, found 2"},
              {"../assets/Templates/Crate", "not found"},
              {"/etc/passwd", "not found"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    std::string error;
    // With an error string supplied, the reason is handed to the caller; the second call passes
    // none, and the reason goes to the log instead. Asking twice also shows that a failure is not
    // cached as a result.
    EXPECT_EQ(res.LoadTemplate(r.path, &error), nullptr);
    EXPECT_NE(error.find(r.says), std::string::npos) << error;
    LogCapture log;
    EXPECT_EQ(res.LoadTemplate(r.path), nullptr);
    EXPECT_TRUE(log.Contains("[Resources]")) << "the logged form carries the tag";
  }
  // LoopA has already failed by now, and that attempt must not leave behind a half-built template
  // that this call could return.
  EXPECT_EQ(res.LoadTemplate("Templates/LoopB"), nullptr) << "a cycle fails from either end";
}

TEST_F(SceneFileTest, InstantiatedInactiveTemplateWaitsForActivation) {
  int before = Probe::awoken;
  GameObject* tpl = e.resources().LoadTemplate("Templates/Inactive");
  ASSERT_NE(tpl, nullptr);
  GameObject* copy = e.Instantiate(tpl);
  EXPECT_FALSE(copy->activeSelf());
  // Instantiating alone must not wake a copy that starts inactive; its Awake is put off until
  // SetActive(true), which then runs it exactly once.
  EXPECT_EQ(Probe::awoken, before);
  copy->SetActive(true);
  EXPECT_EQ(Probe::awoken, before + 1);
}

}  // namespace

// The types this file's scenes and controllers name; called by the test program's main.
void RegisterRegistrySceneFileTestTypes() {
  engine::ComponentRegistry::Register<assettest::Probe>("Probe");
  engine::ComponentRegistry::Register<assettest::Target>("Target");
}
