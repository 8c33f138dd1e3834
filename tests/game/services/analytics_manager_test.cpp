// The analytics file and the session's lists stay bounded however long the game runs.
#include "game/services/analytics_manager.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "service_hub_fixture.hpp"

using game::AnalyticsManager;
namespace fs = std::filesystem;

namespace {

// The test writes more than two files' worth of events and then checks the folder, the text of the
// current file and the lists in memory, all before the hub is destroyed.
TEST(AnalyticsManager, TheFileRotatesAtItsSizeAndMemoryKeepsTheLatest) {
  // The process id in the name keeps test programs running side by side out of each other's
  // folder; a folder left under the same id is removed first.
  const fs::path dir = fs::temp_directory_path() / ("peekaboo-analytics-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    testhub::Options o;
    o.dataDir = dir.string();
    testhub::ServiceHub h(o);
    h.Start();
    const std::string padding(400, 'x');
    const long long lineBytes = 450;  // roughly, with the event's name and time
    // The padding alone is 400 bytes a line, so at least 3 * 400 / 450, about 2.7 times the size
    // limit, is written. Two files within the limit cannot hold that, so older lines have to be
    // dropped.
    const int events = static_cast<int>(3 * AnalyticsManager::kMaxFileBytes / lineBytes);
    for (int i = 0; i < events; ++i) h.analytics->LogEvent("soak", {{"i", i}, {"pad", padding}});
    // The byte 0xff never occurs in valid UTF-8. The event must still reach the file as a line
    // that parses, which the reading loop below checks.
    h.analytics->LogEvent("last", {{"text", "not utf-8 \xff"}});
    AnalyticsManager::AdData ad;
    for (int i = 0; i < 5000; ++i) h.analytics->AddAd("ads_interstitial", ad);

    const fs::path file = dir / AnalyticsManager::FILE_NAME;
    const fs::path older = dir / (std::string(AnalyticsManager::FILE_NAME) + ".1");
    ASSERT_TRUE(fs::exists(file));
    ASSERT_TRUE(fs::exists(older)) << "the previous file is kept";
    EXPECT_LE(fs::file_size(file), static_cast<uintmax_t>(AnalyticsManager::kMaxFileBytes));
    EXPECT_LE(fs::file_size(older), static_cast<uintmax_t>(AnalyticsManager::kMaxFileBytes));
    // A file set aside must be more than half full, so a rotation that comes far too early fails
    // here.
    EXPECT_GT(fs::file_size(older), static_cast<uintmax_t>(AnalyticsManager::kMaxFileBytes) / 2);
    int files = 0;
    // rfind with position 0 matches only at the start of the name, and the comparison adds 1 or 0
    // to the count.
    for (auto& f : fs::directory_iterator(dir)) files += f.path().filename().string().rfind("analytics", 0) == 0;
    EXPECT_EQ(files, 2) << "two files at most";
    std::ifstream in(file);
    std::string line, lastLine;
    while (std::getline(in, line)) {
      // With exceptions switched off, a broken line gives a discarded value instead of ending the
      // test with a throw.
      EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << "whole JSON lines only";
      lastLine = line;
    }
    EXPECT_NE(lastLine.find("\"last\""), std::string::npos) << "the newest event is in the current file";

    const auto& lines = h.analytics->linesInternal();
    // The range from one to two times kKeptInMemory leaves a list room to grow before it is
    // trimmed, so the test does not demand an exact length.
    EXPECT_GE(lines.size(), AnalyticsManager::kKeptInMemory);
    EXPECT_LE(lines.size(), 2 * AnalyticsManager::kKeptInMemory);
    EXPECT_NE(lines.back().find("\"last\""), std::string::npos);
    EXPECT_LE(h.analytics->ads("ads_interstitial").size(), 2 * AnalyticsManager::kKeptInMemory);
  }
  fs::remove_all(dir);
}

}  // namespace
