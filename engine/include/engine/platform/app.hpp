#pragma once
#include <functional>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/event.hpp"

struct SDL_Window;

namespace engine {

struct AppOptions {
  std::string title;    ///< the window's title (the front-end names its program)
  int windowWidth = 0;  ///< 0: fit a portrait window of the screen's aspect to the desktop
  int windowHeight = 0;
  bool vsync = true;
  int maxFrames = -1;                 ///< stop after this many frames (-1: until quit)
  float fixedFrameTime = 0;           ///< > 0: every frame counts this long (deterministic), else the real clock
  float renderScale = -1;             ///< the 3D view's share of the screen's resolution; < 0: kDefaultRenderScale
  std::function<void()> beforeFrame;  ///< called before each frame (drivers such as the autoplay bot)
};

/// The desktop front-end's window and frame loop: a resizable portrait SDL window with a GL context,
/// mouse and touch fed to the pointer input as one finger (pixels of the engine's screen, origin at
/// the bottom left), escape or closing the window quits through the engine's quit request, text
/// input goes to the on-screen keyboard. The browser build (app_web.cpp) has the same contract on
/// the page's canvas: touch and mouse as one finger, page hidden as focus lost, frames on the
/// browser's animation frames; its Run hands the loop to the browser and does not return.
class Application {
 public:
  explicit Application(Engine& engine);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// Opens the window and installs the GL render system; false (logged) when no window can be made.
  bool Open(const AppOptions& options = {});
  /// Runs frames until the engine is asked to quit, the window closes or maxFrames is reached;
  /// then runs the engine's shutdown (the application-quit step). Returns the frames run.
  int Run();
  /// Handles pending window events once; false when a quit was asked.
  bool PumpEvents();
  SDL_Window* window() const { return window_; }

  /// Raised with false when this application's window loses focus (pause music) and true when it
  /// gets it back.
  Event<bool>& onFocusChanged() { return focusChanged_; }
  bool hasFocus() const { return focused_; }
  /// Platform: the window's focus as the system reports it; raises onFocusChanged when it changes.
  void SetFocusInternal(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    focusChanged_.Invoke(focused);
  }

  /// Window pixel → engine screen pixel (bottom-left origin), through the letterboxed frame.
  Vec2 WindowToScreenInternal(float wx, float wy) const;

 private:
  Engine& engine_;
  AppOptions options_;
  SDL_Window* window_ = nullptr;
  bool sdlStarted_ = false;
  bool pointerDown_ = false;
  long long fingerId_ = -1;
  bool focused_ = true;
  Event<bool> focusChanged_;
};

}  // namespace engine
