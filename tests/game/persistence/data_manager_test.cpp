/*
 * Checks the save data through DataManager's methods and, underneath, in the engine's PrefStore. A
 * full key is the name, then the map, skin or character where there is one, then 1, so the timer
 * of map 12 is TIMER121. SaveFixture boots an engine on a temporary directory; running a frame and
 * booting again acts as a restart through prefs.json. HostileSave writes that file by hand before
 * booting, to see how damaged values are read, warned about and preserved. A LogCapture has to
 * exist before the reads whose warnings it is to see.
 */
#include "game/persistence/data_manager.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "engine/assets/prefs.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/systems.hpp"
#include "game/content/resources_manager.hpp"
#include "game/content/skin.hpp"

using game::DataManager;
using game::KidSate;
namespace fs = std::filesystem;

namespace {

// Works out the kind a JSON member should have from its text alone, looking at the first character
// after the first colon and one space. A number is Float if a point or exponent follows, so 1e10
// is Float and 2147483648 is Int although it does not fit an int. Arrays, objects and true give
// None. The input must hold a single member written with exactly one space after the colon.
engine::PrefStore::Kind PrefStoreKindOf(const std::string& members) {
  using Kind = engine::PrefStore::Kind;
  const char c = members[members.find(':') + 2];
  if (c == '"') return Kind::String;
  if (c == '-' || (c >= '0' && c <= '9'))
    return members.find_first_of(".eE", members.find(':')) == std::string::npos ? Kind::Int : Kind::Float;
  return Kind::None;
}

// The process id separates parallel runs and the counter separates calls within one run. Removing
// the path first clears leftovers from an earlier process that had the same id.
fs::path FreshDir(const std::string& tag) {
  static int n = 0;
  fs::path d = fs::temp_directory_path() /
               ("peekaboo-save-" + std::to_string(::getpid()) + "-" + tag + "-" + std::to_string(++n));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

/// A main scene with the save data and a skin table of two skins ("Blue" first).
struct SaveFixture : ::testing::Test {
  // Set once per test, as gtest builds a new fixture for each, and kept across Boot calls so that
  // a later boot finds the earlier files.
  fs::path dir = FreshDir("save");
  std::unique_ptr<engine::Engine> e;
  // Belongs to an object inside the engine, so it is invalid once e is reset and until Boot sets
  // it again.
  DataManager* data = nullptr;

  void SetUp() override { Boot(); }
  void TearDown() override {
    // The engine goes before its directory, so that nothing it does while closing can write into a
    // removed folder.
    e.reset();
    fs::remove_all(dir);
  }
  // Starts the game on whatever dir holds; called again, it acts as a restart. The old engine is
  // destroyed first so that two never share the directory.
  void Boot() {
    data = nullptr;
    e.reset();
    engine::EngineConfig cfg;
    cfg.dataDir = dir.string();
    e = std::make_unique<engine::Engine>(cfg);
    engine::InstallSystems(*e);
    e->CreateScene("Main");
    auto* res = e->CreateObject("Resources");
    auto* rm = res->AddComponent<game::ResourcesManager>();
    rm->skins.clear();  // only this test's skins, whatever the packaged tables hold
    // The order counts: the first skin in the table is the default one and is owned from the
    // start.
    for (const char* label : {"Blue", "Red"}) {
      auto* skinObj = e->CreateObject(std::string("Skin") + label, res->transform());
      auto* skin = skinObj->AddComponent<game::Skin>();
      skin->label = label;
      rm->skins.push_back(skin);
    }
    data = e->CreateObject("Data")->AddComponent<DataManager>();
    e->Frame(0.02f);
  }
  engine::PrefStore& prefs() { return e->prefs(); }
};

// The skin default comes from the first entry of the skin table. A map without a recorded timer
// reads as -1000, which sets it apart from a stored time of 0.
TEST_F(SaveFixture, FreshInstallDefaults) {
  EXPECT_EQ(DataManager::DEFAULT_LEVEL, 1);
  EXPECT_EQ(data->GetLevel(), 1);
  EXPECT_EQ(data->GetMapID(), 0);
  EXPECT_FALSE(data->IsForceMap());
  EXPECT_FALSE(data->HasKidHugeKey());
  EXPECT_TRUE(data->GetKidHuge().empty());
  EXPECT_FALSE(data->HasTimer());
  EXPECT_FLOAT_EQ(data->GetTimer(), 0);
  for (int n : {0, 3, 12}) {
    EXPECT_FLOAT_EQ(data->GetTimerMap(n), -1000) << n;
    EXPECT_EQ(data->GetStarsMap(n), 0) << n;
  }
  EXPECT_EQ(data->GetSkin(), "Blue");
  EXPECT_FLOAT_EQ(data->GetSkinUnlock(), 0);
  EXPECT_EQ(data->GetNumCharacter(), -1);
  EXPECT_EQ(data->GetPseudo(), "Player");
  EXPECT_EQ(data->PrevLevel(), 1) << "never below the first level";
  EXPECT_EQ(prefs().GetInt("LEVEL1"), 1);
}

// Each value is set through its method and then looked up by its literal full key, so a change to
// how keys are built, which would orphan existing saves, fails here. The level goes from 5 to 6
// and back, and the two skin steps add up to 0.75.
TEST_F(SaveFixture, EveryKeyIsStoredUnderItsFullKeyAndType) {
  using Kind = engine::PrefStore::Kind;
  data->SetInt("LEVEL", 5);
  EXPECT_TRUE(data->HasKey("LEVEL"));
  EXPECT_EQ(data->GetKey("LEVEL"), "LEVEL1");
  EXPECT_EQ(data->NextLevel(), 6);
  EXPECT_EQ(data->PrevLevel(), 5);
  data->SetMapID(3);
  data->SetForceMap(true);
  data->SetTimer(12.5f);
  data->SetTimerMap(12, 33.25f);
  data->SetStarsMap(12, 2);
  data->SetSkin("Red");
  data->UnlockSkin("Red");
  data->AddSkinUnlock(0.25f);
  data->AddSkinUnlock(0.5f);
  data->SetNumCharacter(4);
  data->UnlockNumCharacter(4);
  data->SetPseudo("Zoe");
  struct Case {
    const char* key;
    Kind kind;
  } cases[] = {{"LEVEL1", Kind::Int},        {"MAP_ID1", Kind::Int},        {"FORCE_MAP1", Kind::Int},
               {"TIMER1", Kind::Float},      {"TIMER121", Kind::Float},     {"STARS121", Kind::Int},
               {"SKIN1", Kind::String},      {"SKINRed1", Kind::Int},       {"SKINUNLOCK1", Kind::Float},
               {"NUMCHARACTER1", Kind::Int}, {"NUMCHARACTER41", Kind::Int}, {"PSEUDO1", Kind::String}};
  for (const auto& c : cases) EXPECT_EQ(prefs().KindOf(c.key), c.kind) << c.key;
  EXPECT_EQ(prefs().GetInt("LEVEL1"), 5);
  EXPECT_EQ(prefs().GetInt("MAP_ID1"), 3);
  EXPECT_EQ(prefs().GetInt("FORCE_MAP1"), 1) << "bools are stored as 1 and 0";
  EXPECT_FLOAT_EQ(prefs().GetFloat("TIMER121"), 33.25f);
  EXPECT_EQ(prefs().GetInt("STARS121"), 2);
  EXPECT_EQ(prefs().GetString("SKIN1"), "Red");
  EXPECT_FLOAT_EQ(data->GetSkinUnlock(), 0.75f);
  data->ResetSkinUnlock();
  EXPECT_FLOAT_EQ(prefs().GetFloat("SKINUNLOCK1"), 0);
  EXPECT_TRUE(data->IsUnlockNumCharacter(4));
  EXPECT_TRUE(data->IsUnlockNumCharacter(0)) << "character 0 is always owned";
  EXPECT_FALSE(data->IsUnlockNumCharacter(2));
  // The test never unlocked character 0, yet its ownership is on record in the store like that of
  // character 4.
  EXPECT_EQ(prefs().GetInt("NUMCHARACTER01"), 1);
  data->DeleteTimer();
  EXPECT_FALSE(prefs().HasKey("TIMER1"));

  // Survives a restart through the file.
  e->Frame(0.02f);
  // The new engine shares just the directory with the old one, so the values read below must come
  // from the file.
  Boot();
  EXPECT_EQ(data->GetLevel(), 5);
  EXPECT_FLOAT_EQ(data->GetTimerMap(12), 33.25f);
  EXPECT_EQ(data->GetSkin(), "Red");
  EXPECT_EQ(data->GetPseudo(), "Zoe");
}

// The default applies to an absent key only: a stored false wins over a default of true.
TEST_F(SaveFixture, BoolsReadTrueOnlyForOne) {
  EXPECT_TRUE(data->GetBool("SOMEFLAG", true)) << "absent: the default";
  data->SetBool("SOMEFLAG", false);
  EXPECT_FALSE(data->GetBool("SOMEFLAG", true));
  prefs().SetInt("FORCE_MAP1", 2);
  EXPECT_FALSE(data->IsForceMap()) << "2 is not true";
  prefs().SetInt("FORCE_MAP1", 1);
  EXPECT_TRUE(data->IsForceMap());
}

// The text is compared exactly because existing saves hold this form. KidSate takes the skin, the
// spot and the found flag in that order.
TEST_F(SaveFixture, KidLayoutIsCompactJsonInFieldOrder) {
  data->SetKidHuge({KidSate(2, 7, true), KidSate(0, 3, false)});
  EXPECT_EQ(prefs().GetString("KIDS_HUGE1"),
            R"([{"skinId":2,"spotId":7,"haveBeenFound":true},{"skinId":0,"spotId":3,"haveBeenFound":false}])");
  EXPECT_TRUE(data->HasKidHugeKey());
  const std::vector<KidSate> back = data->GetKidHuge();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0], KidSate(2, 7, true));
  EXPECT_EQ(back[1], KidSate(0, 3, false));

  // Members are read by name, whatever their order in the text.
  prefs().SetString("KIDS_HUGE1", R"([{"haveBeenFound":false,"spotId":9,"skinId":4}])");
  ASSERT_EQ(data->GetKidHuge().size(), 1u);
  EXPECT_EQ(data->GetKidHuge()[0], KidSate(4, 9, false));
}

// HasKey asks whether the key exists, HasKidHugeKey whether there is a layout to resume; a stored
// empty list separates the two.
TEST_F(SaveFixture, EmptyLayoutIsPresentButNotALayout) {
  data->SetKidHuge({});
  EXPECT_TRUE(data->HasKey("KIDS_HUGE"));
  EXPECT_EQ(prefs().GetString("KIDS_HUGE1"), "[]");
  EXPECT_FALSE(data->HasKidHugeKey());
}

TEST_F(SaveFixture, ResetKidsHugeClearsTheForcedMap) {
  data->SetKidHuge({KidSate(1, 1, false)});
  data->SetForceMap(true);
  data->ResetKidsHuge();
  EXPECT_FALSE(prefs().HasKey("KIDS_HUGE1"));
  EXPECT_FALSE(data->IsForceMap());
  // The fallback 7 would come back if the key were gone, so 0 proves a stored value.
  EXPECT_EQ(prefs().GetInt("FORCE_MAP1", 7), 0) << "stored as false, not deleted";
}

// Blue is owned without an UnlockSkin call because it is first in the table. Gold is not in the
// table and simply reads as not owned.
TEST_F(SaveFixture, FirstSkinIsAlwaysOwned) {
  EXPECT_FALSE(data->IsUnlockSkin("Red"));
  EXPECT_TRUE(data->IsUnlockSkin("Blue"));
  EXPECT_EQ(prefs().GetInt("SKINBlue1"), 1);
  EXPECT_FALSE(data->IsUnlockSkin("Gold"));
  data->UnlockSkin("Red");
  EXPECT_TRUE(data->IsUnlockSkin("Red"));
}

// Neither component may keep a private copy of a value, or the second would miss what the first
// has just written.
TEST_F(SaveFixture, TwoStoresWithTheSamePrefixShareKeys) {
  auto* other = e->CreateObject("Other")->AddComponent<DataManager>();
  data->SetInt("SHARED", 9);
  EXPECT_EQ(other->GetInt("SHARED", 0), 9);
}

// Covers text where a number belongs, a number where text belongs, and a whole number where a
// float belongs. Only the last converts; the others give the default and leave the stored value
// alone until the game writes that key.
TEST_F(SaveFixture, WronglyTypedValuesReadAsDefaultsAndStayStored) {
  prefs().SetString("LEVEL1", "five");
  prefs().SetString("TIMER121", "fast");
  prefs().SetFloat("PSEUDO1", 3.5f);
  prefs().SetString("FORCE_MAP1", "yes");
  prefs().SetInt("TIMER1", 7);  // a whole number where a float is kept still reads
  engine::LogCapture log;
  EXPECT_EQ(data->GetLevel(), 1);
  EXPECT_EQ(data->GetLevel(), 1);
  EXPECT_FLOAT_EQ(data->GetTimerMap(12), -1000);
  EXPECT_EQ(data->GetPseudo(), "Player");
  EXPECT_FALSE(data->IsForceMap());
  EXPECT_FLOAT_EQ(data->GetTimer(), 7);
  EXPECT_EQ(log.Count("LEVEL1"), 1) << "one warning per key, not per read";
  EXPECT_TRUE(log.Contains("five"));
  EXPECT_TRUE(log.Contains("TIMER121"));
  EXPECT_TRUE(log.Contains("PSEUDO1"));
  // The trailing space matters, since a plain TIMER1 would also match the expected warning about
  // TIMER121.
  EXPECT_FALSE(log.Contains("TIMER1 "));
  for (const auto& l : log.lines()) EXPECT_EQ(l.level, engine::LogLevel::Warning) << l.text;
  EXPECT_EQ(prefs().GetString("LEVEL1"), "five") << "the raw text is kept";
  // The unreadable level counts as the default 1, so the next level is 2.
  EXPECT_EQ(data->NextLevel(), 2) << "the game's next write replaces it";
  EXPECT_EQ(prefs().KindOf("LEVEL1"), engine::PrefStore::Kind::Int);
}

// The texts fail in different ways: no JSON at all, an object in place of the list, a member of
// the wrong type, a missing member and entries that are not objects. None leaves a usable kid, so
// there is no layout to resume.
TEST_F(SaveFixture, UnreadableKidLayoutReadsAsNoLayout) {
  const char* texts[] = {"not json at all",
                         "{}",
                         R"({"skinId":1})",
                         R"([{"skinId":"two","spotId":1,"haveBeenFound":true}])",
                         R"([{"skinId":1,"spotId":1}])",
                         R"([1,2,3])"};
  for (const char* text : texts) {
    prefs().SetString("KIDS_HUGE1", text);
    // A new capture for each text keeps an earlier warning from satisfying this round's check.
    engine::LogCapture log;
    EXPECT_FALSE(data->HasKidHugeKey()) << text;
    EXPECT_TRUE(data->GetKidHuge().empty()) << text;
    EXPECT_TRUE(log.Contains("KIDS_HUGE1")) << text;
    EXPECT_EQ(prefs().GetString("KIDS_HUGE1"), text) << "kept until the game overwrites it";
    data->SetKidHuge({KidSate(1, 2, false)});  // the next save replaces it and re-arms the warning
    EXPECT_TRUE(data->HasKidHugeKey());
  }
  // The key can also hold something other than text, which must read as no layout too.
  prefs().SetInt("KIDS_HUGE1", 5);
  EXPECT_FALSE(data->HasKidHugeKey());
  EXPECT_TRUE(data->GetKidHuge().empty());
}

TEST_F(SaveFixture, CorruptSaveFileStartsFreshAndKeepsABackup) {
  data->SetInt("LEVEL", 8);
  e->Frame(0.02f);
  // The engine is closed before the file is overwritten, so it cannot put a good save back over
  // the broken text.
  e.reset();
  { std::ofstream(dir / "prefs.json") << "{\"LEVEL1\": 8, oops"; }
  engine::LogCapture log;
  Boot();
  EXPECT_EQ(data->GetLevel(), 1);
  // The path must be known before the backup is opened below.
  ASSERT_FALSE(prefs().backupPath().empty());
  std::ifstream backup(prefs().backupPath());
  std::string text((std::istreambuf_iterator<char>(backup)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("oops"), std::string::npos) << "what the player had is kept aside";
}

// Without the flag the call changes nothing; with it the level falls back to its default.
TEST_F(SaveFixture, DeleteAllOnlyWhenForced) {
  data->SetInt("LEVEL", 4);
  data->DeleteAll(false);
  EXPECT_EQ(data->GetLevel(), 4);
  data->DeleteAll(true);
  EXPECT_EQ(data->GetLevel(), 1);
}

// No frame runs between the change and the read, so the text in the file must come from ForceSave
// itself.
TEST_F(SaveFixture, ForceSaveWritesTheFileNow) {
  data->SetInt("LEVEL", 3);
  data->ForceSave();
  std::ifstream in(dir / "prefs.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"LEVEL1\": 3"), std::string::npos) << text;
}

// ---- hostile and unusual saves ----

std::string ReadFile(const fs::path& p) {
  // Binary mode turns off newline translation, which the byte for byte comparison of save files
  // relies on.
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// Boots on a save file holding `members` (JSON object members) beside a known value.
struct HostileSave : SaveFixture {
  // Skips the boot of the base fixture, because here the file has to be written before an engine
  // starts. A test must call BootWith before it uses data.
  void SetUp() override {}
  // The old engine is closed before the directory is cleared, and STARS31, the stars of map 3, is
  // added as a healthy neighbour whose value 2 shows that the rest of the file was still read. The
  // members must be non-empty and without a trailing comma, or the file as a whole is not valid
  // JSON.
  void BootWith(const std::string& members) {
    e.reset();
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.json") << "{" << members << ", \"STARS31\": 2}";
    Boot();
  }
};

// Some values do not fit the type: 2147483648 is one above INT_MAX and 1e39 is beyond the range of
// float. Others fit but break the game's own range, like level 0 or a timer of 4294967296. Timers
// are cast to int so that one reader type serves all cases, and -1000 survives the cast exactly.
TEST_F(HostileSave, ValuesOutsideTheirRangeReadAsTheDefaultWithOneWarning) {
  struct Case {
    const char* members;
    const char* key;
    int (*read)(DataManager&);
    int expected;
  } cases[] = {
      {R"("LEVEL1": 2147483648)", "LEVEL1", [](DataManager& d) { return d.GetLevel(); }, 1},
      {R"("LEVEL1": 18446744073709551615)", "LEVEL1", [](DataManager& d) { return d.GetLevel(); }, 1},
      {R"("LEVEL1": 123456789012345678901234567890)", "LEVEL1", [](DataManager& d) { return d.GetLevel(); }, 1},
      {R"("LEVEL1": 0)", "LEVEL1", [](DataManager& d) { return d.GetLevel(); }, 1},
      {R"("LEVEL1": -2147483648)", "LEVEL1", [](DataManager& d) { return d.GetLevel(); }, 1},
      {R"("LEVEL1": 1e10)", "LEVEL1", [](DataManager& d) { return d.GetLevel(); }, 1},
      {R"("LEVEL1": [5])", "LEVEL1", [](DataManager& d) { return d.GetLevel(); }, 1},
      {R"("MAP_ID1": -9999999999)", "MAP_ID1", [](DataManager& d) { return d.GetMapID(); }, 0},
      {R"("NUMCHARACTER1": true)", "NUMCHARACTER1", [](DataManager& d) { return d.GetNumCharacter(); }, -1},
      {R"("TIMER31": 1e39)", "TIMER31", [](DataManager& d) { return static_cast<int>(d.GetTimerMap(3)); }, -1000},
      {R"("TIMER31": 4294967296)", "TIMER31", [](DataManager& d) { return static_cast<int>(d.GetTimerMap(3)); }, -1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    BootWith(c.members);
    engine::LogCapture log;
    EXPECT_EQ(c.read(*data), c.expected);
    // Read a second time so that the count below shows one warning per key and not one per read.
    EXPECT_EQ(c.read(*data), c.expected);
    EXPECT_EQ(log.Count(c.key), 1) << "one warning naming the key";
    EXPECT_EQ(data->GetStarsMap(3), 2) << "the other keys read as stored";
    e->Frame(0.02f);  // saving other changes keeps the text
    Boot();
    EXPECT_TRUE(prefs().HasKey(c.key));
    // Checked after another boot: the default given to the reader must not have replaced the value
    // in the file. An array is still present as a key although its kind is None.
    EXPECT_EQ(prefs().KindOf(c.key), PrefStoreKindOf(c.members)) << "the stored text is kept";
  }
}

// At INT_MAX the next level is the same level, and the stored value can still be lowered. The
// previous level stops at 1. SaturatingAdd clamps at both ends and leaves ordinary sums such as 5
// + -7 = -2 untouched.
TEST_F(HostileSave, CountersSaturateAtTheirLimits) {
  BootWith(R"("LEVEL1": 2147483647)");
  EXPECT_EQ(data->NextLevel(), INT_MAX);
  EXPECT_EQ(data->GetLevel(), INT_MAX);
  EXPECT_EQ(data->PrevLevel(), INT_MAX - 1);
  BootWith(R"("LEVEL1": 1)");
  EXPECT_EQ(data->PrevLevel(), 1);
  struct Add {
    int a, b, sum;
  } adds[] = {{INT_MAX, 1, INT_MAX}, {INT_MIN, -1, INT_MIN}, {INT_MAX, INT_MAX, INT_MAX}, {5, -7, -2}};
  for (const Add& a : adds) EXPECT_EQ(DataManager::SaturatingAdd(a.a, a.b), a.sum) << a.a << " + " << a.b;
}

// Each case loads a value the game cannot read, overwrites that key and runs a frame to save. The
// file as it was before must then exist as a separate copy, whether the value had the wrong type,
// was out of range or was a layout without a usable kid.
TEST_F(HostileSave, TheOriginalIsCopiedAsideBeforeTheGameReplacesAnUnreadableValue) {
  struct Case {
    const char* members;
    void (*write)(DataManager&);
  } cases[] = {
      {R"("LEVEL1": "five")", [](DataManager& d) { d.NextLevel(); }},
      {R"("LEVEL1": 2147483648)", [](DataManager& d) { d.NextLevel(); }},
      {R"("LEVEL1": -4)", [](DataManager& d) { d.NextLevel(); }},
      {R"("MAP_ID1": {"id": 3})", [](DataManager& d) { d.SetMapID(1); }},  // written without being read
      {R"("KIDS_HUGE1": "[{\"skinId\":1,\"spotId\":2}]")",
       [](DataManager& d) { d.SetKidHuge({KidSate(1, 2, false)}); }},
      {R"("KIDS_HUGE1": "not json")", [](DataManager& d) { d.ResetKidsHuge(); }},
      {R"("SKINUNLOCK1": "half")", [](DataManager& d) { d.AddSkinUnlock(0.5f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    BootWith(c.members);
    // Taken before any write, as the save below changes prefs.json.
    const std::string original = ReadFile(dir / "prefs.json");
    engine::LogCapture log;
    // The two layout cases are thus overwritten after a failed read, while MAP_ID1 is overwritten
    // unread, so the damage must be noticed on both routes.
    data->GetKidHuge();
    c.write(*data);
    e->Frame(0.02f);
    ASSERT_FALSE(prefs().keptCopyPath().empty());
    EXPECT_EQ(ReadFile(prefs().keptCopyPath()), original) << "byte for byte";
    EXPECT_TRUE(log.Contains(prefs().keptCopyPath()));
    EXPECT_EQ(data->GetStarsMap(3), 2) << "one bad value resets nothing else";
  }
  // A readable value is replaced without a copy.
  BootWith(R"("LEVEL1": 4)");
  // Level 4 is readable and MAP_ID1 is absent, so nothing would be lost by these writes.
  data->NextLevel();
  data->SetMapID(2);
  EXPECT_TRUE(prefs().keptCopyPath().empty());
}

// The second entry has text for its skin and the fourth is a bare number; the first and third
// survive in their order. The warning counts entries from 1, hence "2, 4 of 4", and it appears
// once although the layout is asked for twice.
TEST_F(HostileSave, OneDamagedKidEntryCostsThatKidOnly) {
  BootWith(R"("KIDS_HUGE1": "[{\"skinId\":1,\"spotId\":2,\"haveBeenFound\":true},{\"skinId\":\"x\"},)"
           R"({\"skinId\":0,\"spotId\":3,\"haveBeenFound\":false},7]")");
  engine::LogCapture log;
  EXPECT_TRUE(data->HasKidHugeKey());
  EXPECT_EQ(data->GetKidHuge(), (std::vector<KidSate>{KidSate(1, 2, true), KidSate(0, 3, false)}));
  EXPECT_EQ(log.Count("KIDS_HUGE1"), 1);
  EXPECT_TRUE(log.Contains("entries 2, 4 of 4"));
}

}  // namespace
