#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/render/image.hpp"
#include "engine/ui/rect_transform.hpp"

struct SDL_Window;

namespace engine {
namespace ui {
class Text;
}

enum class RenderBackendKind {
  Null,  ///< no GL at all: the frame's draw list is built and counted, nothing is drawn
  Gl     ///< OpenGL 3.3 core (GL ES 3.0 subset) through SDL and libepoxy
};

/// How a UI element meets the stencil masks (ui::Mask) above it.
enum class UiStencilOp : std::uint8_t {
  None,       ///< no mask above it
  WriteMask,  ///< a mask's graphic adding its shape (inside the masks above it)
  PopMask,    ///< the same shape taken out again after the mask's last element
  Inside,     ///< drawn only inside the masks
  Outside     ///< drawn only outside the nearest mask's shape
};
struct UiStencilUse {
  UiStencilOp op = UiStencilOp::None;
  int ref = 0;  ///< mask depth
};

/// What the last rendered frame cost.
struct RenderStats {
  int drawCalls = 0;        ///< GL draw calls (instanced batches, outline passes, UI batches)
  int meshInstances = 0;    ///< mesh renderers drawn
  int outlinedObjects = 0;  ///< objects with a shown Outline
  int uiElements = 0;       ///< UI images, texts and sliders drawn
  int cameras = 0;
  long frame = 0;
  /// Per UI element in draw order (pop passes included), when any stencil mask was drawn; else empty.
  std::vector<UiStencilUse> uiStencil;
};

/// A UI text as the renderer lays it out (after shrink-to-fit), in the plane its canvas draws in
/// (screen pixels under an overlay canvas).
struct TextMeasure {
  ui::Rect rect;        ///< the text's own rect
  ui::Rect ink;         ///< bounds of the drawn glyph cells (meaningless when glyphs is 0)
  int glyphs = 0;       ///< glyph cells drawn
  float fontSize = 0;   ///< the first run's size as drawn, reference pixels (canvas scale taken out)
  float pixelSize = 0;  ///< the same in the plane's pixels
  bool fits = false;    ///< no word wider than the rect, no line below it
};

struct RenderOptions {
  RenderBackendKind kind = RenderBackendKind::Null;
  /// Gl: draw into this window (made with SDL_WINDOW_OPENGL); null: a hidden window of our own and
  /// an offscreen target of the engine's screen size (works with SDL_VIDEODRIVER=offscreen).
  SDL_Window* window = nullptr;
  std::string canvas = {};  ///< browser build: the canvas element's selector (empty: "#canvas")
  bool vsync = true;
  /// The 3D view's internal resolution as a share of the screen's; the UI is always drawn at full
  /// resolution over the view scaled up. 1 here: pictures and tests get the exact frame; the
  /// window of play takes kDefaultRenderScale.
  float renderScale = 1;
};

/// Smallest render scale taken (below it the view is too coarse to find anything in).
constexpr float kMinRenderScale = 0.25f;
/// Render scale of play in a window. Software GL at the portrait reference size is bound by filling
/// pixels; three quarters of the resolution costs about a quarter less per frame and still looks
/// sharp on a phone, while a half makes edges visibly soft.
constexpr float kDefaultRenderScale = 0.75f;

class RenderBackend;

/// The engine system that draws every camera's view, outlines and the UI after LateUpdate.
/// Frames are always drawn into an offscreen target of the engine's screen size (the portrait
/// reference 1248 x 2688 by default); a window, when there is one, shows it scaled to fit.
class RenderSystem : public EngineSystem {
 public:
  explicit RenderSystem(Engine& engine, RenderOptions options = {});
  ~RenderSystem() override;

  /// Adds the render system to an engine (or returns the one it has, options unchanged). A GL
  /// backend that cannot start (no display, no GL) falls back to the null backend with a logged warning.
  static RenderSystem& Install(Engine& engine, RenderOptions options = {});
  static RenderSystem& Of(Engine& engine);  ///< the installed one (a missing one is an error)
  /// The engine's render system, or null: a run may draw nothing at all.
  static RenderSystem* Find(Engine& engine);
  static RenderSystem* Find();  ///< of the current engine; null without one

  RenderBackendKind kind() const;
  bool isGl() const { return kind() == RenderBackendKind::Gl; }
  const RenderStats& lastStats() const { return stats_; }
  float renderScale() const { return renderScale_; }
  /// Takes effect from the next frame; clamped to kMinRenderScale..1 (not finite: 1).
  void SetRenderScale(float scale);

  /// Draws the scene now (outside the frame loop too).
  void RenderNow();
  /// The last drawn frame (Gl backend); false with the null backend.
  bool ReadPixels(Image& out);
  /// RenderNow when nothing was drawn yet, then ReadPixels and WritePng.
  bool SaveScreenshot(const std::string& path);
  /// Shows the last frame in the window (letterboxed, aspect kept) and swaps.
  void Present();
  /// Waits until the GPU has finished the last frame (benchmarks; no-op with the null backend).
  void Finish();
  /// Lays `text` out as the next frame would draw it; false with the null backend or when the text
  /// draws nothing (empty, no rect, scaled to nothing).
  bool MeasureText(const ui::Text& text, TextMeasure& out);
  /// Window size changed (platform): the offscreen target keeps the engine's screen size.
  void SetDrawableSize(int width, int height);

  void OnRender() override;
  void OnShutdown() override;

  RenderBackend* backendInternal() { return backend_.get(); }
  /// The window is about to go (platform): GL resources are freed now and the null backend takes over.
  void ReleaseWindowInternal();

 private:
  Engine& engine_;
  RenderOptions options_;
  std::unique_ptr<RenderBackend> backend_;
  struct FrameState;  // the frame and its builder, kept between frames
  std::unique_ptr<FrameState> state_;
  float renderScale_ = 1;
  RenderStats stats_;
  bool drawn_ = false;
};

}  // namespace engine
