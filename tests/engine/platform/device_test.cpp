// Device services: language, haptics, keyboard, web pages.
#include "engine/platform/device.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

using namespace engine;

namespace {

// Device services belong to an engine: each test's engine starts with none recorded.
struct DeviceFixture : ::testing::Test {
  Engine e{};
  // The engine is a member, so it is fully built before this constructor body hands it to the
  // device services.
  DeviceFixture() { Device::Install(e); }
};

TEST_F(DeviceFixture, SystemLanguageIsALowerCaseTwoLetterCode) {
  struct Case {
    const char* locale;
    const char* code;
  };
  // The code is the part before the first '_' or '-', in lower case: "PT_br" gives "pt" and
  // "zh_Hans_CN" gives "zh". The locales "C" and "POSIX" name no language, so they give an empty
  // string, as an empty locale does.
  const Case cases[] = {{"en", "en"}, {"ca_ES.UTF-8", "ca"}, {"uk-UA", "uk"}, {"PT_br", "pt"}, {"zh_Hans_CN", "zh"},
                        {"C", ""},    {"POSIX", ""},         {"", ""}};
  for (const Case& c : cases) {
    Device::SetSystemLanguageOverride(std::string(c.locale));
    EXPECT_EQ(Device::SystemLanguage(), c.code) << c.locale;
  }
}

TEST_F(DeviceFixture, WithoutOverrideTheEnvironmentsLanguageIsUsed) {
  const char* saved[4];
  const char* vars[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::string keep[4];
  for (int i = 0; i < 4; ++i) {
    saved[i] = std::getenv(vars[i]);
    // The text is copied because the pointer from getenv may stop being valid once the environment
    // changes. After this loop the saved pointer only tells whether the variable was set.
    if (saved[i]) keep[i] = saved[i];
    unsetenv(vars[i]);
  }
  // The other three variables are cleared by now, so LANG is the only possible source of the
  // answer.
  setenv("LANG", "fr_FR.UTF-8", 1);
  std::string got = Device::SystemLanguage();
  // The environment is put back before the check, for the tests that follow in this process. A
  // variable that was not set is removed again rather than left as an empty string.
  for (int i = 0; i < 4; ++i)
    if (saved[i])
      setenv(vars[i], keep[i].c_str(), 1);
    else
      unsetenv(vars[i]);
  EXPECT_EQ(got, "fr");
}

TEST_F(DeviceFixture, HapticPresetsAreRecordedInOrderAndNamed) {
  const char* names[] = {"SoftImpact", "LightImpact", "MediumImpact", "HeavyImpact", "RigidImpact",
                         "Failure",    "Selection",   "Success",      "Warning"};
  // The names above must stay in enum order, one for each preset: the loop runs to Count and uses
  // the enum value as the index, so a new preset needs its name at the same position.
  for (int i = 0; i < static_cast<int>(HapticPreset::Count); ++i) {
    EXPECT_STREQ(HapticPresetName(static_cast<HapticPreset>(i)), names[i]);
    Device::PlayHaptic(static_cast<HapticPreset>(i));
  }
  ASSERT_EQ(Device::PlayedHaptics().size(), 9u);
  EXPECT_EQ(Device::PlayedHaptics()[1], HapticPreset::LightImpact);
  Device::ClearPlayedHaptics();
  EXPECT_TRUE(Device::PlayedHaptics().empty());
}

TEST_F(DeviceFixture, HapticsWithoutADeviceAreLoggedOnceAndIgnored) {
  Device::SetBackend(DeviceBackend::System);
  LogCapture log;
  Device::PlayHaptic(HapticPreset::HeavyImpact);
  Device::PlayHaptic(HapticPreset::Success);
  // Both calls are recorded even though the system backend is active.
  EXPECT_EQ(Device::PlayedHaptics().size(), 2u);
  // The bound is "at most one" so that the test also holds on a machine with a haptic device,
  // where the line need not appear.
  EXPECT_LE(log.Count("no haptic device"), 1);
}

TEST_F(DeviceFixture, KeyboardCollectsTypedTextWhileOpen) {
  // Text that arrives before the keyboard is open is dropped, so "lost" must not show up in the
  // text checked further down.
  Device::TextInputInternal("lost");
  EXPECT_FALSE(Device::keyboardVisible());
  // The argument is the starting text; typed characters are appended to it.
  Device::OpenKeyboard("Ab");
  EXPECT_TRUE(Device::keyboardVisible());
  Device::TextInputInternal("c\xC3\xA9");  // "cé"
  EXPECT_EQ(Device::keyboardText(), "Abc\xC3\xA9");
  Device::BackspaceInternal();  // removes the two-byte é whole
  EXPECT_EQ(Device::keyboardText(), "Abc");
  Device::CloseKeyboard();
  EXPECT_FALSE(Device::keyboardVisible());
  // Closing stops input but keeps the text readable, so the late "x" changes nothing.
  Device::TextInputInternal("x");
  EXPECT_EQ(Device::keyboardText(), "Abc");
}

TEST_F(DeviceFixture, NullBackendRecordsUrlsWithoutOpeningThem) {
  EXPECT_TRUE(Device::OpenUrl("https://example.org/privacy"));
  // An empty address is refused and leaves no record, which is why the list below holds one entry
  // and not two.
  EXPECT_FALSE(Device::OpenUrl(""));
  ASSERT_EQ(Device::OpenedUrls().size(), 1u);
  EXPECT_EQ(Device::OpenedUrls()[0], "https://example.org/privacy");
}

TEST_F(DeviceFixture, SystemBackendPassesTheAddressAsOneArgumentNeverToAShell) {
  // The opener is `touch`: it creates a file named exactly like its argument. A shell would have
  // split the address at the space and run the commands after ';' and inside '$(...)'.
  std::string dir = ::testing::TempDir() + "openurl";
  // The directory is emptied first, since files left by an earlier run would satisfy or spoil the
  // stat checks below.
  ASSERT_EQ(std::system(("rm -rf " + dir + " && mkdir -p " + dir).c_str()), 0);
  // The commands inside the name use relative paths, so if a shell did run them their files would
  // land in this directory, where the checks look.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  const std::string name = "a b;touch shell-ran;$(touch substituted)";
  Device::SetBackend(DeviceBackend::System);
  Device::SetUrlOpenerInternal("touch");
  EXPECT_TRUE(Device::OpenUrl(dir + "/" + name));
  struct stat st {};
  bool created = false;
  for (int i = 0; i < 200 && !created; ++i) {  // the opener runs on its own; give it two seconds
    created = stat((dir + "/" + name).c_str(), &st) == 0;
    if (!created) usleep(10000);
  }
  EXPECT_TRUE(created) << "one file named by the whole address";
  // A file that should not appear cannot be waited for, so this allows a further 50 ms for a stray
  // one to turn up before its absence is checked.
  usleep(50000);
  EXPECT_NE(stat((dir + "/shell-ran").c_str(), &st), 0) << "nothing after ';' ran";
  EXPECT_NE(stat((dir + "/substituted").c_str(), &st), 0) << "no command substitution";
  EXPECT_NE(stat((dir + "/a").c_str(), &st), 0) << "not split at the space";
}

TEST_F(DeviceFixture, AMissingOpenerFailsWithALogLine) {
  Device::SetBackend(DeviceBackend::System);
  Device::SetUrlOpenerInternal("no-such-opener-program");
  LogCapture log;
  // The failure to start the program has to be known before OpenUrl returns, because the result
  // itself is checked and not only the log.
  EXPECT_FALSE(Device::OpenUrl("https://example.org"));
  EXPECT_TRUE(log.Contains("no-such-opener-program"));
}

}  // namespace
