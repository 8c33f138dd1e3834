// The autoplay bot: plays levels the way a player does, with pointer events only (taps on the
// screens' buttons, drags to turn and walk, taps on kids). It may look at where the kids are and
// steers through each house by the walking graph stored in its map scene.
#pragma once
#include <cstdint>
#include <memory>

namespace engine {
class Engine;
}

namespace bot {

struct Options {
  int levels = 1;  ///< levels to win
  int finds = -1;  ///< quit after this many finds (an interrupted level), -1: play on
  float frameTime = 1.0f / 60.0f;
  float stuckSeconds = 60;  ///< game time without progress before giving up
  long maxFrames = -1;      ///< a hard stop (-1: none)
  float playSeconds = -1;   ///< stop after this much game time in Playing (-1: no limit)
  /// Before stopping, let the screen settle for a picture: the slate's stamp lands, the win screen's
  /// gauge fills and its next button comes.
  bool settle = false;
  int skips = 0;  ///< levels to leave by the HUD's skip button, once a rewarded advert is ready
  /// Bonuses to buy with rewarded adverts: on the home and in-game panels and from the pickups it
  /// walks onto; with none left it refuses the panels.
  int bonuses = 0;
  /// Take the free-standing aids of each house (X-ray by a tap, stick and dog by rewarded adverts)
  /// and let a dog lead the hunt.
  bool aids = false;
  /// Once at home, open the settings panel and switch the music off and on again.
  bool visitSettings = true;
};

/// Runs frames until the asked levels are won (or the finds made, or the play time spent). One line
/// per event on stdout; on failure the last line says why. True on success.
bool Run(engine::Engine& engine, const Options& options);

/// The same bot driven by a frame loop it does not own (the browser's animation frames): Step before
/// each of the loop's frames. It prints the same lines as Run; once it has won it lets go of the
/// screen and the game plays on untouched (no settling: the loop keeps drawing).
class Stepper {
 public:
  enum class Status { Playing, Won, Failed };
  Stepper(engine::Engine& engine, const Options& options);
  ~Stepper();
  /// Looks at the last frame and acts for the next one; Won or Failed stay once reached.
  Status Step();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bot
