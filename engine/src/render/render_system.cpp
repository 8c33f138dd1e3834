/*
 * Runs a frame from scene to backend and reports what it came to. RenderNow has the builders fill
 * one FrameData kept between frames, hands it to the backend and then derives the statistics from
 * the same data. The backend is either GL or a null one that only counts, so the other methods can
 * call through backend_ without checking it. Releasing the window swaps in the null backend, after
 * which frames are still built and counted but nothing is drawn.
 */
#include "engine/render/render_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"
#include "frame.hpp"

namespace engine {

namespace internal {
std::unique_ptr<RenderBackend> CreateGlBackend(Engine& engine, const RenderOptions& options, std::string* error);
}

namespace {

/// Counts what a GL frame would draw, draws nothing: tests and headless runs without GL.
class NullBackend final : public RenderBackend {
 public:
  RenderBackendKind kind() const override { return RenderBackendKind::Null; }
  // A camera with 10 opaque and 2 transparent batches, 3 hidden and 1 overlay outline entries and
  // 4 blur iterations counts as 12 + 4 + 2 + 4 = 22 calls.
  int Draw(const internal::FrameData& f) override {
    int calls = 0;
    for (const auto& c : f.cameras) {
      calls += static_cast<int>(c.opaque.size() + c.transparent.size());
      if (c.hasOutline)
        calls += static_cast<int>(c.outlineHidden.size() + c.outlineOverlay.size()) + 2 + c.outline.blurIterations;
    }
    if (f.viewScale < 1) ++calls;  // the view scaled up to the screen
    // UI: one call per run of elements sharing a picture (texts share their font's glyph page).
    // A change of stencil state starts a new call too.
    const internal::UiItem* last = nullptr;
    for (const auto& q : f.ui) {
      // Only the element just before is compared, so pictures A, B, A count as three calls:
      // merging the two As would change what covers what.
      const bool same = last && last->isText == q.isText &&
                        (q.isText ? last->font == q.font : last->texture == q.texture) && last->stencil == q.stencil &&
                        last->stencilRef == q.stencilRef && last->colorWrite == q.colorWrite;
      if (!same) ++calls;
      last = &q;
    }
    return calls;
  }
  bool ReadPixels(Image&) override { return false; }
};

}  // namespace

RenderSystem::RenderSystem(Engine& engine, RenderOptions options)
    : engine_(engine), options_(options), state_(std::make_unique<FrameState>()) {
  SetRenderScale(options_.renderScale);
  if (options_.kind == RenderBackendKind::Gl) {
    std::string error;
    backend_ = internal::CreateGlBackend(engine_, options_, &error);
    if (!backend_) Log::Warning("[Render] no GL (" + error + "): drawing nothing");
  }
  // Covers both a request for no GL and a failed GL start, so backend_ is set from here on.
  if (!backend_) backend_ = std::make_unique<NullBackend>();
}

RenderSystem::~RenderSystem() = default;

// A second Install returns the existing system and ignores the options passed to it.
RenderSystem& RenderSystem::Install(Engine& engine, RenderOptions options) {
  if (auto* existing = engine.GetSystem<RenderSystem>()) return *existing;
  return *engine.AddSystem<RenderSystem>(engine, options);
}

RenderSystem& RenderSystem::Of(Engine& engine) {
  return engine.InstalledSystem<RenderSystem>("the render system",
                                              "engine::RenderSystem::Install(engine, options) (or open a window)");
}

RenderSystem* RenderSystem::Find(Engine& engine) {
  return engine.GetSystem<RenderSystem>();
}

// Gives null when there is no current engine, where Find(engine) needs one.
RenderSystem* RenderSystem::Find() {
  Engine* e = Engine::Current();
  return e ? Find(*e) : nullptr;
}

void RenderSystem::SetRenderScale(float scale) {
  // clamp would pass NaN through, so anything not finite becomes 1. A scale of 2 is cut to 1, and
  // 0 is raised to kMinRenderScale.
  renderScale_ = std::isfinite(scale) ? std::clamp(scale, kMinRenderScale, 1.0f) : 1.0f;
}

RenderBackendKind RenderSystem::kind() const {
  return backend_->kind();
}

struct RenderSystem::FrameState {
  internal::FrameData frame;
  internal::FrameBuilder builder;
};

// The builders write into the same frame, so all of them must finish before Draw, and the
// statistics are taken from that frame afterwards.
void RenderSystem::RenderNow() {
  internal::FrameData& frame = state_->frame;
  state_->builder.Build(engine_, frame);
  internal::BuildWorldUi(engine_, frame);
  frame.viewScale = renderScale_;
  internal::BuildUi(engine_, frame);
  stats_ = RenderStats();
  stats_.drawCalls = backend_->Draw(frame);
  stats_.meshInstances = frame.meshInstances;
  stats_.outlinedObjects = frame.outlinedObjects;
  stats_.uiElements = static_cast<int>(frame.ui.size());
  stats_.cameras = static_cast<int>(frame.cameras.size());
  stats_.frame = engine_.clock().frameCount;
  // The stencil list stays empty unless some element uses a stencil. Then it gets an entry for
  // every element, so its indices match frame.ui: three elements with one stencil user give three
  // entries.
  for (const internal::UiItem& q : frame.ui)
    if (q.stencil != UiStencilOp::None) {
      stats_.uiStencil.reserve(frame.ui.size());
      for (const internal::UiItem& u : frame.ui) stats_.uiStencil.push_back({u.stencil, u.stencilRef});
      break;
    }
  drawn_ = true;
}

// Builds the same kind of item a frame would and lets the backend measure it. `out` is reset
// first; if the backend cannot measure, the result is false but the rect is already filled in.
bool RenderSystem::MeasureText(const ui::Text& text, TextMeasure& out) {
  out = {};
  ui::UiMesh scratch;
  internal::UiItem item;
  if (!internal::MakeUiItem(const_cast<ui::Text*>(&text), scratch, item)) return false;
  out.rect = {item.rectMin, item.rectMax};
  if (!backend_->MeasureText(item, out)) return false;
  // Back from plane pixels to the text's own reference pixels.
  const std::vector<ui::TextRun> runs = text.Runs();
  // Scaled by the first run's own size over its pixel size: a run of size 20 laid out at 40 pixels
  // turns a measured 30 into 15. The check avoids dividing by zero.
  if (!runs.empty() && item.runs.front().pixelSize > 0)
    out.fontSize *= static_cast<float>(runs.front().size) / item.runs.front().pixelSize;
  return true;
}

bool RenderSystem::ReadPixels(Image& out) {
  return backend_->ReadPixels(out);
}

// Draws a frame first if none has been drawn yet, so there is something to read back.
bool RenderSystem::SaveScreenshot(const std::string& path) {
  if (!drawn_) RenderNow();
  Image img;
  if (!ReadPixels(img)) {
    Log::Error("[Render] no picture to save to '" + path + "' (the null backend draws nothing)");
    return false;
  }
  return WritePng(path, img);
}

void RenderSystem::Present() {
  backend_->Present();
}
void RenderSystem::Finish() {
  backend_->Finish();
}
void RenderSystem::SetDrawableSize(int w, int h) {
  backend_->SetDrawableSize(w, h);
}

void RenderSystem::OnRender() {
  RenderNow();
}

void RenderSystem::OnShutdown() {}

// Assigning the null backend destroys the old one before the window pointer is dropped. Clearing
// drawn_ keeps the earlier frame from counting as a picture of the new backend.
void RenderSystem::ReleaseWindowInternal() {
  if (!options_.window) return;
  backend_ = std::make_unique<NullBackend>();
  options_.window = nullptr;
  drawn_ = false;
}

}  // namespace engine
