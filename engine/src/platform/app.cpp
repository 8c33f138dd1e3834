/*
 * Runs an engine inside a desktop SDL window. Open brings up video, a window, the GL renderer and
 * the system device backend, and Run then repeats event pumping, engine frame and present until
 * something asks to quit. Pointer events are mapped from window to engine screen coordinates
 * before they reach Input, while typed text goes to Device. Open has to succeed before Run, and
 * the engine must outlive the application, since the destructor still looks up its render system.
 * Windows outlast applications through a process-wide parking list.
 */
#include "engine/platform/app.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/device.hpp"
#include "engine/render/render_system.hpp"

namespace engine {
namespace {
// Touch ids start at 1, so the mouse's 0 never collides with a finger.
constexpr int kMouseId = 0;
// Closed windows are hidden and kept for the next Application of the process instead of being
// destroyed: Mesa leaks on every EGL surface destruction, which fails leak-checked test runs. They
// are the process's (SDL's video subsystem), not an engine's: a parked window carries no state.
std::vector<SDL_Window*>& ParkedWindows() {
  static std::vector<SDL_Window*> w;
  return w;
}
}  // namespace

Application::Application(Engine& engine) : engine_(engine) {}

// The render system lets go of the window first, while it is still this application's; after
// parking, another Application may take it.
Application::~Application() {
  if (auto* rs = RenderSystem::Find(engine_)) rs->ReleaseWindowInternal();
  if (window_) {
    SDL_HideWindow(window_);
    ParkedWindows().push_back(window_);
  }
  window_ = nullptr;
  // The video subsystem stays up: the GL driver is not unloaded while the process runs.
}

// Returns false after logging when video, window or GL is unavailable. A window obtained before a
// GL failure stays in window_, so the destructor still parks it.
bool Application::Open(const AppOptions& options) {
  options_ = options;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("[Platform] no video: ") + SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // SDL reads these attributes when it creates a window, so they must be set before
  // SDL_CreateWindow below.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  int w = options.windowWidth, h = options.windowHeight;
  // With an 800 high usable area and a 1080x1920 screen, h = 720 and w = 720 * 0.5625 = 405. If
  // the bounds query fails, the 1280x800 defaults stand in.
  if (w <= 0 || h <= 0) {
    // A portrait window of the screen's aspect, as tall as most of the desktop allows.
    SDL_Rect usable{0, 0, 1280, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    float aspect = static_cast<float>(engine_.screenWidth()) / static_cast<float>(engine_.screenHeight());
    h = std::max(320, static_cast<int>(static_cast<float>(usable.h) * 0.9f));
    w = std::max(160, static_cast<int>(static_cast<float>(h) * aspect));
  }
  // A parked window was created by the branch below in an earlier run, so it already has the GL
  // and resize flags; title and size are all that must be renewed.
  if (!ParkedWindows().empty()) {
    window_ = ParkedWindows().back();
    ParkedWindows().pop_back();
    SDL_SetWindowTitle(window_, options.title.c_str());
    SDL_SetWindowSize(window_, w, h);
    SDL_ShowWindow(window_);
  } else {
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  }
  if (!window_) {
    Log::Error(std::string("[Platform] no window: ") + SDL_GetError());
    return false;
  }
  RenderOptions ro;
  ro.kind = RenderBackendKind::Gl;
  ro.window = window_;
  ro.vsync = options.vsync;
  // A negative scale asks for the default; zero and above are passed on as given.
  ro.renderScale = options.renderScale < 0 ? kDefaultRenderScale : options.renderScale;
  RenderSystem& rs = RenderSystem::Install(engine_, ro);
  if (!rs.isGl()) {
    Log::Error("[Platform] the window has no GL");
    return false;
  }
  // Phone screens are ~400 pixels per inch at the reference size; taps are judged in millimetres.
  float ddpi = 0;
  // Converts monitor density to engine screen units: at 96 dpi, a 1920 high screen shown in a 720
  // high window gives 96 * 1920 / 720 = 256. Without a usable reading, Input keeps the value it
  // had.
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    Input::Of(engine_).SetDpi(ddpi * static_cast<float>(engine_.screenHeight()) / static_cast<float>(std::max(1, wh)));
  }
  // Reached only when everything above succeeded; a failed Open leaves the device backend as it
  // was.
  Device::SetBackend(DeviceBackend::System);
  return true;
}

// Undoes the centred letterbox. For an 800x720 window and a 1080x1920 screen, s = 0.375, the frame
// is 405 wide and ox = 197.5, so a click at (400, 0) gives x = 540 and y = 1920, clamped to 1919.
Vec2 Application::WindowToScreenInternal(float wx, float wy) const {
  int ww = 1, wh = 1;
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  float sw = static_cast<float>(engine_.screenWidth()), sh = static_cast<float>(engine_.screenHeight());
  // The smaller ratio makes the whole screen fit; the other axis gets the bars.
  float s = std::min(static_cast<float>(ww) / sw, static_cast<float>(wh) / sh);
  float ox = (static_cast<float>(ww) - sw * s) * 0.5f, oy = (static_cast<float>(wh) - sh * s) * 0.5f;
  // Window y grows downwards; screen y grows upwards from the bottom of the letterboxed frame.
  float x = (wx - ox) / s;
  float y = sh - (wy - oy) / s;
  // Points in the bars or outside the window land on the nearest screen edge, so a drag that
  // leaves the frame still yields valid coordinates.
  return {std::clamp(x, 0.0f, sw - 1), std::clamp(y, 0.0f, sh - 1)};
}

// Drains the whole queue even after a quit event, so input queued behind it is still delivered.
// Returns false once any quit, Escape or window close was seen.
bool Application::PumpEvents() {
  Input& input = Input::Of(engine_);
  SDL_Event ev;
  bool keepGoing = true;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT: keepGoing = false; break;
      case SDL_KEYDOWN:
        if (ev.key.keysym.sym == SDLK_ESCAPE) keepGoing = false;
        // Needs no visibility test here: Device ignores backspace and text while its keyboard is
        // closed.
        if (ev.key.keysym.sym == SDLK_BACKSPACE) Device::BackspaceInternal();
        if (ev.key.keysym.sym == SDLK_RETURN && Device::keyboardVisible()) Device::CloseKeyboard();
        break;
      case SDL_TEXTINPUT: Device::TextInputInternal(ev.text.text); break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          SetFocusInternal(false);
        } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          SetFocusInternal(true);
        } else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // The renderer needs pixels, which can outnumber window units on high-DPI displays,
          // hence the drawable size.
          if (auto* rs = RenderSystem::Find(engine_)) {
            int dw = 0, dh = 0;
            SDL_GL_GetDrawableSize(window_, &dw, &dh);
            rs->SetDrawableSize(dw, dh);
          }
        } else if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
          keepGoing = false;
        }
        break;
      // The mouse is one finger while its left button is down.
      case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL synthesises from touches are skipped, or one tap would arrive as
        // both finger and mouse.
        if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID) {
          pointerDown_ = true;
          input.Down(kMouseId,
                     WindowToScreenInternal(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
        }
        break;
      case SDL_MOUSEMOTION:
        // Hovering is not a touch, so motion counts only between a press and its release.
        if (pointerDown_ && ev.motion.which != SDL_TOUCH_MOUSEID)
          input.Move(kMouseId,
                     WindowToScreenInternal(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        // A release without a recorded press is dropped, which keeps Down and Up paired for Input.
        if (ev.button.button == SDL_BUTTON_LEFT && pointerDown_ && ev.button.which != SDL_TOUCH_MOUSEID) {
          pointerDown_ = false;
          input.Up(kMouseId, WindowToScreenInternal(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
        }
        break;
      // Touches: normalised 0..1 over the window.
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        Vec2 p = WindowToScreenInternal(ev.tfinger.x * static_cast<float>(ww), ev.tfinger.y * static_cast<float>(wh));
        // The low 16 bits plus one give ids 1 to 65536; finger 0 becomes id 1.
        int id = 1 + static_cast<int>(ev.tfinger.fingerId & 0xFFFF);
        if (ev.type == SDL_FINGERDOWN)
          input.Down(id, p);
        else if (ev.type == SDL_FINGERMOTION)
          input.Move(id, p);
        else
          input.Up(id, p);
        break;
      }
      default: break;
    }
  }
  return keepGoing;
}

// Returns the number of frames completed. Every way out of the loop passes through engine
// shutdown.
int Application::Run() {
  int frames = 0;
  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  RenderSystem* rs = RenderSystem::Find(engine_);
  while (!engine_.quitRequested()) {
    // A negative maxFrames means no limit, while 0 shuts down without running a frame.
    if (options_.maxFrames >= 0 && frames >= options_.maxFrames) break;
    if (!PumpEvents()) {
      engine_.RequestQuit();
      break;
    }
    if (options_.beforeFrame) options_.beforeFrame();
    Uint64 now = SDL_GetPerformanceCounter();
    // A positive fixedFrameTime makes steps independent of the clock. Otherwise dt spans from the
    // previous frame's start to this one's, so time spent in beforeFrame and Present is included.
    float dt = options_.fixedFrameTime > 0 ? options_.fixedFrameTime
                                           : static_cast<float>(static_cast<double>(now - last) / freq);
    last = now;
    engine_.Frame(dt);
    if (rs) rs->Present();
    ++frames;
  }
  engine_.Shutdown();  // the application-quit step runs on every component
  return frames;
}

}  // namespace engine
