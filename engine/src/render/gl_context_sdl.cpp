// GL contexts through SDL: a window's, or one hidden window and context shared by every offscreen
// backend of the process.
#include <SDL2/SDL.h>

#include <vector>

#include "gl_api.hpp"
#include "gl_context.hpp"

namespace engine::internal {
namespace {

class SdlGlContext final : public GlContext {
 public:
  SdlGlContext(SDL_Window* window, SDL_GLContext context, bool own) : window_(window), context_(context), own_(own) {}
  bool MakeCurrent() override { return context_ && SDL_GL_MakeCurrent(window_, context_) == 0; }
  bool presentable() const override { return !own_; }
  void DrawableSize(int& w, int& h) override { SDL_GL_GetDrawableSize(window_, &w, &h); }
  void Swap() override { SDL_GL_SwapWindow(window_); }
  void Release() override {
    if (!own_ && context_) {
      // Unbound but never deleted: Mesa leaks a little on every deletion, and a process has
      // one window (tests make a few).
      SDL_GL_MakeCurrent(window_, nullptr);
      static std::vector<SDL_GLContext> kept;
      kept.push_back(context_);
    }
    context_ = nullptr;
    window_ = nullptr;
    // The video subsystem (and with it the GL driver) stays loaded for the rest of the process:
    // unloading and reloading Mesa for every engine is slow and hides its allocations from leak checks.
  }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
  bool own_;
};

}  // namespace

std::unique_ptr<GlContext> CreateGlContext(const RenderOptions& options, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<GlContext> out;
  if (!options.window) {
    // Offscreen backends share one hidden window and context for the whole process: Mesa leaks a
    // little on every context deletion, and making contexts is slow.
    static SDL_Window* sharedWindow = nullptr;
    static SDL_GLContext sharedContext = nullptr;
    if (!sharedContext) {
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
      if (!sharedWindow)
        sharedWindow = SDL_CreateWindow("offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      if (!sharedWindow) {
        *error = std::string("window: ") + SDL_GetError();
        return nullptr;
      }
      sharedContext = SDL_GL_CreateContext(sharedWindow);
      if (!sharedContext) {
        *error = std::string("GL context: ") + SDL_GetError();
        return nullptr;
      }
    }
    out = std::make_unique<SdlGlContext>(sharedWindow, sharedContext, true);
  } else {
    SDL_GLContext context = SDL_GL_CreateContext(options.window);
    if (!context) {
      *error = std::string("GL context: ") + SDL_GetError();
      return nullptr;
    }
    out = std::make_unique<SdlGlContext>(options.window, context, false);
  }
  out->MakeCurrent();
  if (out->presentable()) SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  if (epoxy_gl_version() < 33) {
    *error = "GL 3.3 is needed, got " + std::to_string(epoxy_gl_version());
    return nullptr;
  }
  return out;
}

}  // namespace engine::internal
