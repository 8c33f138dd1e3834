// The browser's WebGL2 context on the page's canvas. The browser presents each frame itself when
// the animation-frame callback returns, so Swap has nothing to do.
#include <emscripten/html5.h>

#include "gl_api.hpp"
#include "gl_context.hpp"

namespace engine::internal {
namespace {

class WebGlContext final : public GlContext {
 public:
  WebGlContext(std::string canvas, EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context)
      : canvas_(std::move(canvas)), context_(context) {}
  bool MakeCurrent() override { return context_ > 0 && emscripten_webgl_make_context_current(context_) == 0; }
  bool presentable() const override { return true; }
  void DrawableSize(int& w, int& h) override { emscripten_get_canvas_element_size(canvas_.c_str(), &w, &h); }
  void Swap() override {}
  void Release() override {
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
    context_ = 0;
  }

 private:
  std::string canvas_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_;
};

}  // namespace

std::unique_ptr<GlContext> CreateGlContext(const RenderOptions& options, std::string* error) {
  const std::string canvas = options.canvas.empty() ? "#canvas" : options.canvas;
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_FALSE;  // frames are drawn offscreen and blitted, which needs a single-sampled canvas
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_FALSE;
  attrs.preserveDrawingBuffer = EM_TRUE;  // page screenshots read what was drawn last
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas.c_str(), &attrs);
  if (context <= 0) {
    *error = "no WebGL2 on " + canvas + " (error " + std::to_string(context) + ")";
    return nullptr;
  }
  auto out = std::make_unique<WebGlContext>(canvas, context);
  if (!out->MakeCurrent()) {
    *error = "WebGL2 context cannot be made current";
    return nullptr;
  }
  return out;
}

}  // namespace engine::internal
