// The preference store file: round trips, atomic replacement, and recovery from a corrupt file
// that is kept as a backup.
#include "engine/assets/prefs.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
void WriteAll(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}
std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

/// A fresh directory per test, removed afterwards.
struct PrefsTest : ::testing::Test {
  fs::path dir;
  fs::path file;
  PrefsTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("peekaboo-prefs-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "prefs.json";
  }
  ~PrefsTest() override { fs::remove_all(dir); }
};

TEST_F(PrefsTest, ValuesSurviveASaveAndReloadWithTheirKinds) {
  const float floats[] = {0.1f, 1e-7f, 123456.79f, -0.5f, 2.0f, 0.0f};
  {
    PrefStore s(file.string());
    EXPECT_FALSE(s.HasKey("LEVEL1"));
    s.SetInt("LEVEL1", 5);
    s.SetInt("MIN1", INT_MIN);
    s.SetInt("MAX1", INT_MAX);
    for (size_t i = 0; i < std::size(floats); ++i) s.SetFloat("F" + std::to_string(i), floats[i]);
    s.SetString("NAME1", "Zoë \"the seeker\"\nline two");
    s.SetString("KIDS_HUGE1", R"([{"skinId":1,"spotId":2,"haveBeenFound":false}])");
    s.SetString("EMPTY1", "");
    EXPECT_TRUE(s.dirty());
    EXPECT_TRUE(s.Save());
    EXPECT_FALSE(s.dirty());
  }
  PrefStore s(file.string());
  EXPECT_EQ(s.GetInt("LEVEL1"), 5);
  EXPECT_EQ(s.GetInt("MIN1"), INT_MIN);
  EXPECT_EQ(s.GetInt("MAX1"), INT_MAX);
  for (size_t i = 0; i < std::size(floats); ++i) {
    EXPECT_EQ(s.GetFloat("F" + std::to_string(i), -1), floats[i]) << "bit-exact float " << i;
    EXPECT_EQ(s.KindOf("F" + std::to_string(i)), PrefStore::Kind::Float) << "whole floats stay floats";
  }
  EXPECT_EQ(s.GetString("NAME1"), "Zoë \"the seeker\"\nline two");
  EXPECT_EQ(s.GetString("KIDS_HUGE1"), R"([{"skinId":1,"spotId":2,"haveBeenFound":false}])");
  EXPECT_TRUE(s.HasKey("EMPTY1"));
  EXPECT_EQ(s.GetString("EMPTY1", "default"), "");
  EXPECT_EQ(s.KindOf("LEVEL1"), PrefStore::Kind::Int);
  EXPECT_EQ(s.KindOf("NAME1"), PrefStore::Kind::String);
  EXPECT_EQ(s.KindOf("NOPE"), PrefStore::Kind::None);
  EXPECT_FALSE(s.dirty()) << "loading is not a change";
}

TEST_F(PrefsTest, GettersFallBackForAbsentKeysAndOtherKinds) {
  PrefStore s(file.string());
  s.SetInt("I", 3);
  s.SetFloat("F", 1.5f);
  s.SetString("S", "x");
  struct Row {
    const char* key;
    int i;
    float f;
    std::string str;
  } rows[] = {{"I", 3, -1, "fb"}, {"F", -1, 1.5f, "fb"}, {"S", -1, -1, "x"}, {"absent", -1, -1, "fb"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    EXPECT_EQ(s.GetInt(r.key, -1), r.i);
    EXPECT_EQ(s.GetFloat(r.key, -1), r.f);
    EXPECT_EQ(s.GetString(r.key, "fb"), r.str);
  }
  EXPECT_EQ(s.RawText("I"), std::optional<std::string>("3"));
  EXPECT_EQ(s.RawText("S"), std::optional<std::string>("x"));
  EXPECT_EQ(s.RawText("absent"), std::nullopt);
}

TEST_F(PrefsTest, FileIsReadableJsonInWriteOrder) {
  PrefStore s(file.string());
  s.SetInt("ZETA1", 1);
  s.SetInt("ALPHA1", 2);
  s.SetString("MID1", "m");
  s.SetInt("ZETA1", 3);  // rewriting keeps the first position
  ASSERT_TRUE(s.Save());
  std::string text = ReadAll(file);
  size_t z = text.find("\"ZETA1\""), a = text.find("\"ALPHA1\""), m = text.find("\"MID1\"");
  ASSERT_NE(z, std::string::npos);
  EXPECT_LT(z, a);
  EXPECT_LT(a, m);
  EXPECT_NE(text.find('\n'), std::string::npos) << "one key a line, for people reading it";
  auto parsed = nlohmann::ordered_json::parse(text);
  EXPECT_EQ(parsed["ZETA1"], 3);
}

TEST_F(PrefsTest, DeleteKeyDeleteAllAndReload) {
  PrefStore s(file.string());
  s.SetInt("A", 1);
  s.SetInt("B", 2);
  s.Save();
  s.DeleteKey("A");
  EXPECT_FALSE(s.HasKey("A"));
  EXPECT_TRUE(s.dirty());
  s.Reload();
  EXPECT_EQ(s.GetInt("A"), 1) << "reload discards unsaved changes";
  s.DeleteAll();
  s.Save();
  PrefStore again(file.string());
  EXPECT_FALSE(again.HasKey("A"));
  EXPECT_FALSE(again.HasKey("B"));
  s.DeleteKey("absent");
  EXPECT_FALSE(s.dirty()) << "deleting nothing is not a change";
}

TEST_F(PrefsTest, SaveReplacesTheFileAtomically) {
  PrefStore s(file.string());
  s.SetString("K", "old");
  ASSERT_TRUE(s.Save());
  const std::string oldText = ReadAll(file);
  // A reader that opened the old file keeps seeing all of it: the new file is renamed over, never
  // written in place.
  std::ifstream reader(file, std::ios::binary);
  ASSERT_TRUE(reader);
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  s.SetString("K", "new and rather longer than before");
  ASSERT_TRUE(s.Save());
  std::stringstream seen;
  seen << reader.rdbuf();
  EXPECT_EQ(seen.str(), oldText);
  EXPECT_EQ(PrefStore(file.string()).GetString("K"), "new and rather longer than before");
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"prefs.json"})) << "no temporary file left behind";
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "a new file took the old one's name";
}

TEST_F(PrefsTest, HalfWrittenTemporaryFromACrashIsIgnored) {
  {
    PrefStore s(file.string());
    s.SetInt("LEVEL1", 4);
    s.Save();
  }
  WriteAll(dir / "prefs.json.tmp", "{\"LEVEL1\": 9, \"MAP");  // power cut mid-write
  PrefStore s(file.string());
  EXPECT_EQ(s.GetInt("LEVEL1"), 4) << "the store file is the last complete save";
  EXPECT_TRUE(s.backupPath().empty());
  s.SetInt("LEVEL1", 5);
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(PrefStore(file.string()).GetInt("LEVEL1"), 5);
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"prefs.json"}));
}

TEST_F(PrefsTest, CorruptFileIsKeptAsABackupAndTheStoreStartsFromDefaults) {
  const std::pair<const char*, std::string> cases[] = {
      {"truncated", "{\"LEVEL1\": 3, \"SKIN1\": "},
      {"empty", ""},
      {"binary junk", std::string("\x00\xff\x13garbage", 10)},
      {"a list, not a table", "[1, 2, 3]"},
      {"a bare string", "\"LEVEL1\""},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    for (auto& f : FilesIn(dir)) fs::remove(dir / f);
    WriteAll(file, text);
    LogCapture log;
    PrefStore s(file.string());
    ASSERT_FALSE(s.backupPath().empty());
    EXPECT_TRUE(fs::exists(s.backupPath()));
    EXPECT_EQ(ReadAll(s.backupPath()), text) << "the backup holds the bytes as they were";
    EXPECT_NE(s.backupPath().find("prefs.json.corrupt-"), std::string::npos) << s.backupPath();
    EXPECT_FALSE(fs::exists(file));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("[Prefs]"), std::string::npos);
    EXPECT_NE(log.lines()[0].text.find(s.backupPath()), std::string::npos) << "the warning says where it went";
    EXPECT_EQ(s.GetInt("LEVEL1", 1), 1) << "defaults";
    EXPECT_FALSE(s.HasKey("LEVEL1"));

    s.SetInt("LEVEL1", 2);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(PrefStore(file.string()).GetInt("LEVEL1"), 2);
    EXPECT_EQ(ReadAll(s.backupPath()), text) << "saving later never touches the backup";
  }
}

TEST_F(PrefsTest, RepeatedCorruptionKeepsEveryBackup) {
  std::vector<std::string> backups;
  for (int i = 0; i < 3; ++i) {
    WriteAll(file, "{broken " + std::to_string(i));
    LogCapture log;
    PrefStore s(file.string());
    backups.push_back(s.backupPath());
  }
  EXPECT_NE(backups[0], backups[1]);
  EXPECT_NE(backups[1], backups[2]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadAll(backups[static_cast<size_t>(i)]), "{broken " + std::to_string(i));
}

TEST_F(PrefsTest, TextThatIsNotUtf8StillSaves) {
  PrefStore s(file.string());
  s.SetString("NAME1", "ok\xff\xfe");
  s.SetInt("LEVEL1", 2);
  ASSERT_TRUE(s.Save());
  PrefStore again(file.string());
  EXPECT_EQ(again.GetInt("LEVEL1"), 2) << "the rest of the store is saved";
  EXPECT_EQ(again.GetString("NAME1").substr(0, 2), "ok");
  EXPECT_TRUE(again.backupPath().empty()) << "what was written reads back";
}

TEST_F(PrefsTest, MemoryOnlyStoreWritesNothing) {
  PrefStore s;
  s.SetInt("A", 1);
  EXPECT_TRUE(s.Save());
  EXPECT_FALSE(s.dirty());
  EXPECT_EQ(s.GetInt("A"), 1);
  EXPECT_TRUE(s.filePath().empty());
}

TEST_F(PrefsTest, UnwritableLocationFailsWithOneErrorAndKeepsTheValues) {
  WriteAll(dir / "not-a-dir", "x");
  PrefStore s((dir / "not-a-dir" / "prefs.json").string());
  LogCapture log;
  s.SetInt("A", 7);
  EXPECT_FALSE(s.Save());
  EXPECT_FALSE(s.Save());
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(log.Count("[Prefs]"), 1) << "retries do not flood the log";
  EXPECT_TRUE(s.dirty()) << "still pending";
  EXPECT_EQ(s.GetInt("A"), 7);
}

TEST_F(PrefsTest, EngineSavesAtTheEndOfAFrameWithChangesAndAtShutdown) {
  EngineConfig cfg;
  cfg.dataDir = (dir / "nested" / "data").string();
  const fs::path store = dir / "nested" / "data" / "prefs.json";
  {
    Engine e(cfg);
    e.CreateScene("Main");
    EXPECT_EQ(e.prefs().filePath(), store.string());
    e.Frame(0.02f);
    EXPECT_FALSE(fs::exists(store)) << "nothing to write yet";
    e.prefs().SetInt("LEVEL1", 3);
    e.Frame(0.02f);
    ASSERT_TRUE(fs::exists(store)) << "the data directory is created when first needed";
    EXPECT_EQ(PrefStore(store.string()).GetInt("LEVEL1"), 3);
    e.prefs().SetInt("LEVEL1", 4);
  }
  EXPECT_EQ(PrefStore(store.string()).GetInt("LEVEL1"), 4) << "pending changes are written at shutdown";
}

}  // namespace
