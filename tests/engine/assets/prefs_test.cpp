// The preference store file: round trips, atomic replacement, and recovery from a corrupt file
// that is kept as a backup.
#include "engine/assets/prefs.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/assets_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/reflect.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are, which the exact comparisons need. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
// Writes in place and cuts off the old content, unlike PrefStore::Save, so a test can put down any
// bytes it wants, broken ones included.
void WriteAll(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}
// Sorted, because a directory is listed in no fixed order and the tests compare whole lists. Links
// are listed by their own name.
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
    // The process id and the test name keep tests that run at the same time in separate folders.
    dir = fs::temp_directory_path() / ("peekaboo-prefs-" + std::to_string(::getpid()) + "-" + info->name());
    // A run that crashed may have left a folder of the same name, since process ids come round
    // again.
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "prefs.json";
  }
  ~PrefsTest() override { fs::remove_all(dir); }
};

TEST_F(PrefsTest, ValuesSurviveASaveAndReloadWithTheirKinds) {
  // 0.1 and 1e-7 have no exact binary form, so they come back equal only if enough digits are
  // written. 2 and 0 would read back as integers if the file did not mark them as floats.
  const float floats[] = {0.1f, 1e-7f, 123456.79f, -0.5f, 2.0f, 0.0f};
  {
    // This store is gone before the next one opens the file, so the checks below see only what
    // reached the disk.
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
  // A stored empty text is not an absent key: the getter returns it instead of the default.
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
  // Text comes back without its JSON quotes, so it looks no different from a number; KindOf tells
  // the two apart.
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
  // Deleting changes memory only. The file still holds A = 1 until the next save, and that is what
  // Reload brings back.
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
  // The store is clean after the save above, so this shows that removing an absent key does not
  // ask for another write.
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
  // Read only now, after the second save. The open stream still refers to the old file, which
  // lives on without a name, while a write in place would show the new text here.
  seen << reader.rdbuf();
  EXPECT_EQ(seen.str(), oldText);
  EXPECT_EQ(PrefStore(file.string()).GetString("K"), "new and rather longer than before");
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"prefs.json"})) << "no temporary file left behind";
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  // The reader still holds the old file open, so its inode number cannot have been given to the
  // new file and the comparison is reliable.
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
  // The leftover temporary file is gone as well, not merely ignored.
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"prefs.json"}));
}

TEST_F(PrefsTest, CorruptFileIsKeptAsABackupAndTheStoreStartsFromDefaults) {
  // The junk case passes its length, 3 bytes and 7 letters, because its first byte is zero and
  // would otherwise end the string at once. The last two cases are valid JSON, but a store needs
  // an object at the top.
  const std::pair<const char*, std::string> cases[] = {
      {"truncated", "{\"LEVEL1\": 3, \"SKIN1\": "},
      {"empty", ""},
      {"binary junk", std::string("\x00\xff\x13garbage", 10)},
      {"a list, not a table", "[1, 2, 3]"},
      {"a bare string", "\"LEVEL1\""},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    // Each case starts in an empty folder, without the backup and the store file of the one
    // before.
    for (auto& f : FilesIn(dir)) fs::remove(dir / f);
    WriteAll(file, text);
    LogCapture log;
    PrefStore s(file.string());
    ASSERT_FALSE(s.backupPath().empty());
    EXPECT_TRUE(fs::exists(s.backupPath()));
    EXPECT_EQ(ReadAll(s.backupPath()), text) << "the backup holds the bytes as they were";
    EXPECT_NE(s.backupPath().find("prefs.json.corrupt-"), std::string::npos) << s.backupPath();
    // The damaged file is moved, not copied, so its name is free for the next save.
    EXPECT_FALSE(fs::exists(file));
    // Fatal unless there is exactly one line, since the checks below index the first.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("[Prefs]"), std::string::npos);
    EXPECT_NE(log.lines()[0].text.find(s.backupPath()), std::string::npos) << "the warning says where it went";
    // The truncated case does contain a readable LEVEL1 of 3, but nothing is salvaged from a file
    // that fails to parse: the fallback 1 is returned.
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
    // The round before moved the broken file away, so this writes a new one. The three backups are
    // made in quick succession and still need different names.
    WriteAll(file, "{broken " + std::to_string(i));
    LogCapture log;
    PrefStore s(file.string());
    backups.push_back(s.backupPath());
  }
  EXPECT_NE(backups[0], backups[1]);
  EXPECT_NE(backups[1], backups[2]);
  // Each backup holds the text of its own round, so no later one was written over an earlier one.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadAll(backups[static_cast<size_t>(i)]), "{broken " + std::to_string(i));
}

TEST_F(PrefsTest, TextThatIsNotUtf8StillSaves) {
  PrefStore s(file.string());
  // The bytes ff and fe cannot occur in UTF-8. What they turn into is left open; only the text
  // before them is checked.
  s.SetString("NAME1", "ok\xff\xfe");
  s.SetInt("LEVEL1", 2);
  ASSERT_TRUE(s.Save());
  PrefStore again(file.string());
  EXPECT_EQ(again.GetInt("LEVEL1"), 2) << "the rest of the store is saved";
  EXPECT_EQ(again.GetString("NAME1").substr(0, 2), "ok");
  EXPECT_TRUE(again.backupPath().empty()) << "what was written reads back";
}

TEST_F(PrefsTest, MemoryOnlyStoreWritesNothing) {
  // Without a path there is nothing to write, yet Save reports success and clears the dirty flag,
  // so callers need no special case.
  PrefStore s;
  s.SetInt("A", 1);
  EXPECT_TRUE(s.Save());
  EXPECT_FALSE(s.dirty());
  EXPECT_EQ(s.GetInt("A"), 1);
  EXPECT_TRUE(s.filePath().empty());
}

TEST_F(PrefsTest, UnwritableLocationFailsWithOneErrorAndKeepsTheValues) {
  // A plain file stands where a folder is needed. The save then fails whatever rights the user
  // has, which permission bits would not ensure for root.
  WriteAll(dir / "not-a-dir", "x");
  PrefStore s((dir / "not-a-dir" / "prefs.json").string());
  LogCapture log;
  s.SetInt("A", 7);
  EXPECT_FALSE(s.Save());
  EXPECT_FALSE(s.Save());
  // After three failures the log holds one error, and both the value and the dirty flag are kept,
  // so a later save can still write them.
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(log.Count("[Prefs]"), 1) << "retries do not flood the log";
  EXPECT_TRUE(s.dirty()) << "still pending";
  EXPECT_EQ(s.GetInt("A"), 7);
}

TEST_F(PrefsTest, EngineSavesAtTheEndOfAFrameWithChangesAndAtShutdown) {
  EngineConfig cfg;
  // Neither folder exists yet, and the test expects them to appear with the first save, not when
  // the engine starts.
  cfg.dataDir = (dir / "nested" / "data").string();
  const fs::path store = dir / "nested" / "data" / "prefs.json";
  {
    Engine e(cfg);
    engine::AssetsSystem::Install(e);
    e.CreateScene("Main");
    EXPECT_EQ(e.prefs().filePath(), store.string());
    e.Frame(0.02f);
    EXPECT_FALSE(fs::exists(store)) << "nothing to write yet";
    e.prefs().SetInt("LEVEL1", 3);
    e.Frame(0.02f);
    ASSERT_TRUE(fs::exists(store)) << "the data directory is created when first needed";
    EXPECT_EQ(PrefStore(store.string()).GetInt("LEVEL1"), 3);
    // Set after the last frame, so only the engine's shutdown at the end of this block can write
    // it.
    e.prefs().SetInt("LEVEL1", 4);
  }
  EXPECT_EQ(PrefStore(store.string()).GetInt("LEVEL1"), 4) << "pending changes are written at shutdown";
}

}  // namespace

namespace {

// Builds arrays inside each other: a depth of 3 gives "[[[]]]".
std::string Nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

TEST_F(PrefsTest, FilesPastTheLimitsAreMovedAsideWithTheReason) {
  const auto& l = PrefStore::limits();
  std::string manyKeys = "{";
  // Counting up to and including maxKeys writes one key more than allowed. The first key is the
  // only one without a comma before it.
  for (size_t i = 0; i <= l.maxKeys; ++i) manyKeys += (i ? ",\"K" : "\"K") + std::to_string(i) + "\":1";
  manyKeys += "}";
  // Each text is paired with words the warning must contain. The object around Nested(maxDepth)
  // adds the level that breaks the limit. The depth of 200000 shows that refusing deep input does
  // not itself need a stack that grows with it. In the "larger than" case the key and the quotes
  // push maxFileBytes spaces over the file limit.
  const std::pair<const char*, std::string> cases[] = {
      {"nested deeper", "{\"A1\": " + Nested(l.maxDepth) + "}"},
      {"nested deeper", "{\"A1\": " + Nested(200000) + "}"},
      {"keys", manyKeys},
      {"a text longer", "{\"PSEUDO1\": \"" + std::string(l.maxStringBytes + 1, 'x') + "\"}"},
      {"a key longer", "{\"" + std::string(l.maxStringBytes + 1, 'k') + "\": 1}"},
      {"larger than", "{\"A1\": \"" + std::string(l.maxFileBytes, ' ') + "\"}"},
      {"does not parse", "{\"A1\": 1} trailing"},
  };
  for (const auto& [reason, text] : cases) {
    SCOPED_TRACE(reason);
    for (auto& f : FilesIn(dir)) fs::remove(dir / f);
    WriteAll(file, text);
    LogCapture log;
    PrefStore s(file.string());
    ASSERT_FALSE(s.backupPath().empty());
    // Only the sizes are compared, so a failure does not print a huge text; the message below is
    // cut to 300 characters for the same reason.
    EXPECT_EQ(fs::file_size(s.backupPath()), text.size()) << "moved aside whole";
    EXPECT_EQ(s.size(), 0u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find(reason), std::string::npos) << log.lines()[0].text.substr(0, 300);
    EXPECT_NE(log.lines()[0].text.find(file.string()), std::string::npos) << "names the file";
    s.SetInt("LEVEL1", 2);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(PrefStore(file.string()).GetInt("LEVEL1"), 2);
  }
}

TEST_F(PrefsTest, ValuesNoGetterReadsAreKeptByteForByteAndTheFileStaysLinear) {
  // Just inside the depth limit, with the indentation a pretty printer would multiply.
  const std::string deep = Nested(PrefStore::limits().maxDepth - 1);
  // Laid out as SaveText writes it: two spaces, one key a line, a newline at the end. Equal text
  // therefore means equal bytes for each value. Turning 2.50 or the long integer into a double and
  // printing it again would change them.
  const std::string text = "{\n  \"DEEP1\": " + deep +
                           ",\n  \"OBJ1\": {\"b\": [1, 2.50, {\"c\": null}], \"a\": true},\n"
                           "  \"BIG1\": 99999999999999999999999,\n  \"HUGE1\": 1e300,\n  \"FLAG1\": false,\n"
                           "  \"NULL1\": null,\n  \"ESC1\": \"tab\\there \\u00e9 \\\"q\\\"\",\n  \"LEVEL1\": 3\n}\n";
  WriteAll(file, text);
  PrefStore s(file.string());
  ASSERT_TRUE(s.backupPath().empty());
  EXPECT_EQ(s.size(), 8u);
  EXPECT_EQ(s.SaveText(), text) << "an unchanged store writes back what it read";
  s.SetInt("LEVEL1", 4);
  ASSERT_TRUE(s.Save());
  const std::string after = ReadAll(file);
  // Replacing 3 by 4 adds no bytes. Indenting the deep value level by level would add far more
  // than the 8 allowed here, growing with the square of the depth.
  EXPECT_LT(after.size(), text.size() + 8) << "no indentation added to nested values";
  PrefStore again(file.string());
  for (const char* key : {"DEEP1", "OBJ1", "BIG1", "HUGE1", "FLAG1", "NULL1"})
    EXPECT_EQ(again.RawText(key), s.RawText(key)) << key;
  EXPECT_EQ(again.RawText("OBJ1"), std::optional<std::string>(R"({"b": [1, 2.50, {"c": null}], "a": true})"));
  EXPECT_EQ(again.GetString("ESC1"), "tab\there \u00e9 \"q\"");
  EXPECT_EQ(again.GetInt("LEVEL1"), 4);
}

TEST_F(PrefsTest, NumbersOutsideTheirTypeReadAsTheFallback) {
  struct Row {
    const char* text;
    PrefStore::Kind kind;
    bool int32;
    int asInt;
    float asFloat;
  } rows[] = {
      {"2147483647", PrefStore::Kind::Int, true, INT_MAX, -1},
      {"-2147483648", PrefStore::Kind::Int, true, INT_MIN, -1},
      {"2147483648", PrefStore::Kind::Int, false, -1, -1},
      {"-2147483649", PrefStore::Kind::Int, false, -1, -1},
      {"18446744073709551615", PrefStore::Kind::Int, false, -1, -1},
      {"99999999999999999999999999", PrefStore::Kind::Int, false, -1, -1},
      {"1e39", PrefStore::Kind::Float, false, -1, -1},
      {"-1e300", PrefStore::Kind::Float, false, -1, -1},
      {"3.5e2", PrefStore::Kind::Float, false, -1, 350},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    WriteAll(file, std::string("{\"N\": ") + r.text + "}");
    PrefStore s(file.string());
    EXPECT_EQ(s.KindOf("N"), r.kind);
    EXPECT_EQ(s.HoldsInt32("N"), r.int32);
    EXPECT_EQ(s.GetInt("N", -1), r.asInt);
    EXPECT_EQ(s.GetFloat("N", -1), r.asFloat);
    EXPECT_EQ(s.RawText("N"), std::optional<std::string>(r.text)) << "kept as written";
  }
}

TEST_F(PrefsTest, RepeatedKeysKeepTheFirstPlaceAndTheLastValue) {
  WriteAll(file, R"({"A": 1, "B": 2, "A": "three"})");
  PrefStore s(file.string());
  EXPECT_EQ(s.GetString("A"), "three");
  // A stays ahead of B, where it first appeared, but has the later value, whose kind has changed
  // from integer to text as well.
  EXPECT_EQ(s.SaveText(), "{\n  \"A\": \"three\",\n  \"B\": 2\n}\n");
}

TEST_F(PrefsTest, ManyKeysLoadAndDeletesDoNotPileUp) {
  std::string text = "{";
  // Searching all earlier keys for each new one would take about 5 billion comparisons for 100000
  // keys, so a slow lookup shows up as a very long test.
  for (int i = 0; i < 100000; ++i) text += (i ? ",\"K" : "\"K") + std::to_string(i) + "\":" + std::to_string(i);
  text += "}";
  WriteAll(file, text);
  PrefStore s(file.string());
  ASSERT_EQ(s.size(), 100000u);
  EXPECT_EQ(s.GetInt("K99999"), 99999);
  PrefStore small;
  for (int level = 0; level < 10000; ++level) {  // the layout is written and deleted every level
    small.SetString("KIDS_HUGE1", "[]");
    small.DeleteKey("KIDS_HUGE1");
    small.SetInt("LEVEL1", level);
  }
  // After 10000 rounds of setting and deleting, one live key is left. The deleted ones must leave
  // no trace in the size or in the saved text.
  EXPECT_EQ(small.size(), 1u);
  EXPECT_EQ(small.SaveText(), "{\n  \"LEVEL1\": 9999\n}\n");
}

TEST_F(PrefsTest, SymlinksAtTheTemporaryOrStoreNameAreNeverWrittenThrough) {
  const fs::path victim = dir / "victim.txt";
  WriteAll(victim, "precious");
  // Every name this process would try first for its temporary file points at the victim.
  for (int i = 0; i < 4; ++i)
    fs::create_symlink(victim, dir / ("prefs.json.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(i)));
  // The store's own name is a link too. Moving it aside renames the link and not its target, and
  // the save then puts a regular file under the free name.
  fs::create_symlink(victim, file);
  LogCapture log;
  PrefStore s(file.string());
  EXPECT_EQ(s.size(), 0u) << "the victim does not parse; it is moved aside, not overwritten";
  s.SetInt("LEVEL1", 5);
  // The first four temporary names are taken, so the save has to go on to another name instead of
  // opening one that exists.
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(ReadAll(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(PrefStore(file.string()).GetInt("LEVEL1"), 5);
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(fs::is_symlink(dir / ("prefs.json.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(i))))
        << "a planted link is left alone";
}

TEST_F(PrefsTest, TemporariesOfProcessesThatAreGoneAreCleared) {
  const pid_t child = ::fork();
  // _exit ends the child at once, without the test program's exit handlers and without flushing
  // buffers copied from the parent.
  if (child == 0) ::_exit(0);
  // Until waitpid collects it, a finished child remains as a zombie and its process id still
  // counts as existing.
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);  // a pid that is certainly gone
  const std::string dead = "prefs.json.tmp-" + std::to_string(child) + "-0";
  // The parent of the test program is a running process other than this one, so its temporary file
  // may still be in use and must stay.
  const std::string alive = "prefs.json.tmp-" + std::to_string(::getppid()) + "-0";
  WriteAll(dir / dead, "{\"LEVEL1\": 9");
  WriteAll(dir / alive, "{\"LEVEL1\": 8");
  WriteAll(dir / "prefs.json.tmp", "{\"LEVEL1\": 7");
  WriteAll(file, "{\"LEVEL1\": 2}");
  // Opening the store does the clearing, as nothing is saved in this test. The name without a
  // process id goes as well.
  PrefStore s(file.string());
  EXPECT_EQ(s.GetInt("LEVEL1"), 2);
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"prefs.json", alive})) << "a live writer's file stays";
}

TEST_F(PrefsTest, TwoProcessesSavingTogetherNeverLeaveAnUnparsableFile) {
  constexpr int kSaves = 100;
  const pid_t child = ::fork();
  // A failed assertion in the child would not reach the parent's test result, so the child reports
  // through its exit code: 1 for a failed save, 0 otherwise.
  if (child == 0) {
    PrefStore s(file.string());
    for (int i = 0; i < kSaves; ++i) {
      s.SetInt("CHILD1", i);
      // The padding grows by 7 bytes a round here and by 13 in the parent, so the two files differ
      // in length and content and a mixture of both would hardly parse.
      s.SetString("PAD1", std::string(static_cast<size_t>(i * 7 % 3000), 'c'));
      if (!s.Save()) ::_exit(1);
    }
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  PrefStore s(file.string());
  int reads = 0;
  for (int i = 0; i < kSaves; ++i) {
    s.SetInt("PARENT1", i);
    s.SetString("PAD1", std::string(static_cast<size_t>(i * 13 % 3000), 'p'));
    ASSERT_TRUE(s.Save());
    std::string why;
    // A store without a path parses the text and gives the reason if it fails. Opening the file
    // itself would move a broken one aside and hide the fault from the later checks.
    PrefStore reader;
    ASSERT_TRUE(reader.LoadText(ReadAll(file), &why)) << why;
    ++reads;
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  PrefStore last(file.string());
  EXPECT_TRUE(last.backupPath().empty());
  // Each store writes its whole table, so the two sets of changes are not merged. The file comes
  // from whichever process saved last, and that one had reached 99.
  EXPECT_TRUE(last.GetInt("PARENT1", -1) == kSaves - 1 || last.GetInt("CHILD1", -1) == kSaves - 1)
      << "the last complete save wins";
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"prefs.json"})) << "no temporary left";
  EXPECT_EQ(reads, kSaves);
}

TEST_F(PrefsTest, ACopyOfTheFileIsKeptOnceBeforeAnUnreadableValueIsReplaced) {
  // LEVEL1 holds text where a number is wanted, and 1e39 is too large for a float: the getters
  // would return fallbacks, and replacing these values would lose them.
  const std::string text = "{\"LEVEL1\": \"five\", \"MAP_ID1\": 1e39}";
  WriteAll(file, text);
  LogCapture log;
  PrefStore s(file.string());
  s.SetInt("OTHER1", 1);
  // Changing another key writes both odd values back unaltered, so the copy made below still finds
  // them in the file.
  ASSERT_TRUE(s.Save());
  s.KeepCopyBeforeReplacing("LEVEL1");
  s.SetInt("LEVEL1", 2);
  ASSERT_TRUE(s.Save());
  // No second copy is made. By now the file holds LEVEL1 = 2, so a fresh copy would have lost
  // "five".
  s.KeepCopyBeforeReplacing("MAP_ID1");
  s.SetInt("MAP_ID1", 0);
  ASSERT_FALSE(s.keptCopyPath().empty());
  EXPECT_NE(s.keptCopyPath().find("prefs.json.bak-"), std::string::npos);
  PrefStore copy(s.keptCopyPath());
  EXPECT_EQ(copy.RawText("LEVEL1"), std::optional<std::string>("five"));
  EXPECT_EQ(copy.RawText("MAP_ID1"), std::optional<std::string>("1e39")) << "one copy holds both";
  EXPECT_EQ(log.Count("is copied to"), 1);
  // The store file and its single copy.
  EXPECT_EQ(FilesIn(dir).size(), 2u);
}

TEST_F(PrefsTest, SavingNeverWritesWhatLoadingWouldRefuse) {
  PrefStore s(file.string());
  LogCapture log;
  s.SetString("PSEUDO1", "short");
  // One byte over the limit. The refused call leaves the earlier value in place instead of
  // clearing or shortening it.
  s.SetString("PSEUDO1", std::string(PrefStore::limits().maxStringBytes + 1, 'x'));
  EXPECT_EQ(s.GetString("PSEUDO1"), "short") << "an over-long text is refused";
  EXPECT_TRUE(log.Contains("longer than"));
  // JSON has no way to write NaN. It comes back as 0 and not as the fallback -1, so the key is
  // still there as a readable number and the file still parses.
  s.SetFloat("NAN1", std::nanf(""));
  ASSERT_TRUE(s.Save());
  PrefStore again(file.string());
  EXPECT_TRUE(again.backupPath().empty());
  EXPECT_EQ(again.GetFloat("NAN1", -1), 0.0f);
}

}  // namespace
