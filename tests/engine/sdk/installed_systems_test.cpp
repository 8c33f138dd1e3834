// Engine systems are created only by their Install; reaching one that was never installed stops
// with a message naming it and the call that installs it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/sdk/header_bidding.hpp"
#include "engine/sdk/mediation_sdk.hpp"
#include "engine/ui/ui_system.hpp"

namespace {

using engine::Engine;
using engine::Input;
using engine::sdk::HeaderBidding;
using engine::sdk::MediationSdk;
using engine::ui::Ui;

// EXPECT_DEATH runs its block in a child process, so each case builds its own bare engine there
// and the stop does not end the test program. The message is matched as a regular expression: the
// parentheses are escaped to stand for themselves, with the backslash doubled for the C++ string.
TEST(InstalledSystemsDeathTest, ReachingASystemThatWasNeverInstalledStopsWithWhatInstallsIt) {
  struct Case {
    const char* what;
    std::function<void(Engine&)> reach;
    const char* message;  // a regular expression
  };
  const Case cases[] = {
      {"Of", [](Engine& e) { Ui::Of(e); },
       "the UI system is not installed: call engine::InstallSystems\\(engine\\) or "
       "engine::ui::Ui::Install\\(engine\\) after creating the engine"},
      {"Get", [](Engine&) { MediationSdk::Get(); },
       "the mediation SDK is not installed: call engine::InstallSystems\\(engine\\) or "
       "engine::sdk::MediationSdk::Install\\(engine\\) after creating the engine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(
        {
          Engine e;
          c.reach(e);
        },
        c.message);
  }
}

// Comparing addresses shows that a repeated Install hands back the existing system instead of
// making another. Input is checked for null before the UI is installed and for non-null after,
// which pins its creation on Ui::Install; the mediation SDK is likewise expected once header
// bidding is in.
TEST(InstalledSystemsTest, InstallCreatesOnceAndBringsTheSystemsItNeeds) {
  Engine e;
  EXPECT_EQ(e.GetSystem<Input>(), nullptr);
  Ui& ui = Ui::Install(e);
  EXPECT_EQ(&Ui::Install(e), &ui) << "a second Install returns the same system";
  EXPECT_EQ(&Ui::Of(e), &ui);
  EXPECT_EQ(&Ui::Get(), &ui) << "of the current engine";
  ASSERT_NE(e.GetSystem<Input>(), nullptr) << "the UI claims pointers from the input system";
  EXPECT_EQ(&Input::Install(e), &Input::Of(e));

  HeaderBidding& bids = HeaderBidding::Install(e);
  EXPECT_EQ(&HeaderBidding::Of(e), &bids);
  EXPECT_NE(e.GetSystem<MediationSdk>(), nullptr) << "bids are made for the mediation SDK's adverts";
}

}  // namespace
