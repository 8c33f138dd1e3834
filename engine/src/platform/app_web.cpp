// The browser front-end: the page's canvas is the window. Touches and the mouse reach the pointer
// input as on the desktop (the mouse is one finger while its button is down, every touch keeps an
// id of its own and the input ignores a second finger); touch and context-menu defaults are
// prevented so the page neither scrolls nor zooms. Frames run on the browser's animation frames.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/app.hpp"
#include "engine/platform/device.hpp"
#include "engine/render/render_system.hpp"

namespace engine {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr int kMouseId = 0;

// Drawn pixels per CSS pixel; phones above 2 cost fill rate for nothing the eye sees.
double PixelRatio() {
  return std::clamp(emscripten_get_device_pixel_ratio(), 1.0, 2.0);
}

// The page has one canvas, so one application drives it at a time; the browser's callbacks find
// it here. Focus and everything an engine owns stay with the application and its engine.
struct WebState {
  Application* app = nullptr;
  Engine* engine = nullptr;
  AppOptions options;
  double last = 0;
  int frames = 0;
  bool pointerDown = false;
  std::vector<double> frameTimes;  ///< milliseconds, since the last report
};
WebState g_web;

void FitCanvas(Engine& engine) {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  const double r = PixelRatio();
  const int w = std::max(1, static_cast<int>(std::lround(cssW * r)));
  const int h = std::max(1, static_cast<int>(std::lround(cssH * r)));
  emscripten_set_canvas_element_size(kCanvas, w, h);
  if (auto* rs = RenderSystem::Find(engine)) rs->SetDrawableSize(w, h);
  // The game draws at the page's own resolution (its UI scales from the portrait reference); a
  // page wider than a phone gets a portrait frame of the reference shape, letterboxed.
  const double reference = static_cast<double>(engine.config().screenWidth) / engine.config().screenHeight;
  const int frameW = static_cast<double>(w) / h > 0.75 ? static_cast<int>(std::lround(h * reference)) : w;
  engine.SetScreenSize(frameW, h);
  // Taps are judged in millimetres: a CSS pixel is 1/96 inch.
  Input::Of(engine).SetDpi(static_cast<float>(96.0 * static_cast<double>(engine.screenHeight()) / std::max(1.0, cssH)));
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
  if (g_web.engine) FitCanvas(*g_web.engine);
  return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (g_web.app) g_web.app->SetFocusInternal(!e->hidden);
  return EM_FALSE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  if (!g_web.app) return EM_TRUE;
  Input& input = Input::Of(*g_web.engine);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const Vec2 p = g_web.app->WindowToScreenInternal(static_cast<float>(t.targetX), static_cast<float>(t.targetY));
    const int id = 1 + (t.identifier & 0xFFFF);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
      input.Down(id, p);
    else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
      input.Move(id, p);
    else
      input.Up(id, p);
  }
  return EM_TRUE;  // no scrolling, zooming or emulated mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (!g_web.app) return EM_FALSE;
  Input& input = Input::Of(*g_web.engine);
  const Vec2 p = g_web.app->WindowToScreenInternal(static_cast<float>(e->targetX), static_cast<float>(e->targetY));
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0) {
    g_web.pointerDown = true;
    input.Down(kMouseId, p);
  } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && g_web.pointerDown) {
    input.Move(kMouseId, p);
  } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0 && g_web.pointerDown) {
    g_web.pointerDown = false;
    input.Up(kMouseId, p);
  }
  return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  if (!Device::keyboardVisible()) return EM_FALSE;
  const std::string key = e->key;
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
    if (key == "Backspace") {
      Device::BackspaceInternal();
      return EM_TRUE;
    }
    if (key == "Enter") {
      Device::CloseKeyboard();
      return EM_TRUE;
    }
    // One printable character (any script) names itself; named keys ("Shift", "F1") are longer words.
    const auto lead = static_cast<unsigned char>(key.empty() ? 0 : key[0]);
    const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (!key.empty() && key.size() == len && !e->ctrlKey && !e->metaKey) {
      Device::TextInputInternal(key);
      return EM_TRUE;
    }
  }
  return EM_FALSE;
}

// The frame's own CPU time (input to the draw calls handed to WebGL), reported every few seconds
// so a page run tells how much of a phone's 16.7 ms budget the game takes.
void ReportFrameTime(double ms) {
  std::vector<double>& times = g_web.frameTimes;
  times.push_back(ms);
  if (times.size() < 300) return;
  std::sort(times.begin(), times.end());
  double sum = 0;
  for (double t : times) sum += t;
  std::printf("[web] frame cpu time over %zu frames: mean %.2f ms, median %.2f ms, 95th %.2f ms\n", times.size(),
              sum / static_cast<double>(times.size()), times[times.size() / 2], times[times.size() * 95 / 100]);
  std::fflush(stdout);
  times.clear();
}

void Frame(void*) {
  WebState& w = g_web;
  Engine& engine = *w.engine;
  if (engine.quitRequested() || (w.options.maxFrames >= 0 && w.frames >= w.options.maxFrames)) {
    emscripten_cancel_main_loop();
    engine.Shutdown();
    return;
  }
  if (w.options.beforeFrame) w.options.beforeFrame();
  const double now = emscripten_get_now();
  const float dt = w.options.fixedFrameTime > 0 ? w.options.fixedFrameTime
                                                : static_cast<float>(std::min(0.25, (now - w.last) / 1000.0));
  w.last = now;
  engine.Frame(dt);
  if (auto* rs = RenderSystem::Find(engine)) rs->Present();
  ++w.frames;
  ReportFrameTime(emscripten_get_now() - now);
}

}  // namespace

Application::Application(Engine& engine) : engine_(engine) {}

Application::~Application() {
  if (g_web.app == this) g_web.app = nullptr;
}

bool Application::Open(const AppOptions& options) {
  options_ = options;
  // The browser's SDL-free loop keeps the pointer state in the event callbacks.
  sdlStarted_ = false;
  pointerDown_ = false;
  fingerId_ = -1;
  g_web.app = this;
  g_web.engine = &engine_;
  g_web.options = options;
  RenderOptions ro;
  ro.kind = RenderBackendKind::Gl;
  ro.canvas = kCanvas;
  ro.vsync = options.vsync;
  ro.renderScale = options.renderScale < 0 ? kDefaultRenderScale : options.renderScale;
  RenderSystem& rs = RenderSystem::Install(engine_, ro);
  if (!rs.isGl()) {
    Log::Error("[Platform] the page has no WebGL2");
    return false;
  }
  FitCanvas(engine_);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
  // Moves and releases outside the canvas still belong to the drag that started on it.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
  Device::SetBackend(DeviceBackend::System);
  return true;
}

Vec2 Application::WindowToScreenInternal(float wx, float wy) const {
  double cssW = 1, cssH = 1;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  const auto ww = static_cast<float>(cssW), wh = static_cast<float>(cssH);
  const float sw = static_cast<float>(engine_.screenWidth()), sh = static_cast<float>(engine_.screenHeight());
  const float s = std::min(ww / sw, wh / sh);
  const float ox = (ww - sw * s) * 0.5f, oy = (wh - sh * s) * 0.5f;
  // Page y grows downwards; screen y grows upwards from the bottom of the letterboxed frame.
  const float x = (wx - ox) / s;
  const float y = sh - (wy - oy) / s;
  return {std::clamp(x, 0.0f, sw - 1), std::clamp(y, 0.0f, sh - 1)};
}

bool Application::PumpEvents() {
  return !engine_.quitRequested();  // the browser delivers events to the callbacks between frames
}

int Application::Run() {
  g_web.last = emscripten_get_now();
  g_web.frames = 0;
  emscripten_set_main_loop_arg(Frame, nullptr, 0, EM_TRUE);
  return g_web.frames;  // not reached: the browser owns the loop
}

}  // namespace engine
