// Engine-internal: the GL context the GL backend draws with — a window's (desktop) or a canvas's
// (browser) that frames are presented to, or an offscreen one for pictures and tests.
#pragma once
#include <memory>
#include <string>

#include "engine/render/render_system.hpp"

namespace engine::internal {

class GlContext {
 public:
  virtual ~GlContext() = default;
  /// False when the context is gone (its window closed first).
  virtual bool MakeCurrent() = 0;
  /// True when frames are shown (a window or canvas), false for an offscreen context.
  virtual bool presentable() const = 0;
  virtual void DrawableSize(int& w, int& h) = 0;
  virtual void Swap() = 0;
  /// The backend freed its objects: let the context go (kept alive where the driver leaks on deletion).
  virtual void Release() = 0;
};

/// Makes (or shares, offscreen) a GL ES 3.0-capable context for the options; nullptr + error on failure.
std::unique_ptr<GlContext> CreateGlContext(const RenderOptions& options, std::string* error);

}  // namespace engine::internal
