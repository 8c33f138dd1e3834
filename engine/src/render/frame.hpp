// Engine-internal: what one frame draws, built from the scene once and handed to a backend.
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/render_world.hpp"

namespace engine {
class Engine;
class RenderWorld;
class Outline;
class OutlineRenderer;
namespace ui {
class Graphic;
struct UiMesh;
}  // namespace ui
namespace internal {

/// Per-instance attributes, laid out as the instanced vertex stream (33 floats).
struct InstanceData {
  float model[16];
  float normal[9];  ///< inverse transpose of the model's upper 3x3, column major
  float color[4];
  float emission[4];
};

/// One drawn instance as the builder leaves it: the cached pose and the colour to draw it in (the
/// renderer's or an outline's). A backend that uploads instances turns these into InstanceData;
/// one that draws nothing never pays for it.
struct InstanceRef {
  std::uint32_t entry;  ///< into the render world's draw entries
  const Color* color;
};

/// Consecutive instances drawn with one call: same mesh, texture and shading.
struct Batch {
  PrimitiveMesh mesh = PrimitiveMesh::Box;
  std::string texture;
  Vec2 textureScale{1, 1};
  bool unlit = false;
  bool transparent = false;
  size_t first = 0;  ///< into FrameData::instances
  size_t count = 0;
};

struct LightSet {
  std::vector<Vec3> dirDirection;  ///< towards which the light shines
  std::vector<Vec3> dirColor;      ///< colour * intensity
  std::vector<Vec4> pointPosRange;
  std::vector<Vec3> pointColor;
};

struct OutlineSetup {
  float fillAlpha = 0.1f;
  int blurIterations = 4;
  float blurMinSpread = 0.5f;
  float blurSpread = 0.2f;
  float blurIntensity = 0.4f;
};

/// Pixels the outline passes reach past the outlined objects' screen bounds: the glow's spread in
/// quarter-resolution texels (four pixels each of the buffer they are drawn in) and a little more.
inline float OutlineMargin(const OutlineSetup& o) {
  float reach = 2;
  for (int i = 0; i < o.blurIterations; ++i) reach += o.blurMinSpread + o.blurSpread * static_cast<float>(i) + 1.5f;
  return 4 * reach + 8;
}

/// One UI element: a triangle mesh (screen pixels, origin bottom left) with a picture, or a text
/// block the backend lays out inside a screen rect.
struct UiVertexData {
  Vec2 position;
  Vec2 uv;
  Color color;
};
struct UiTextRun {
  std::string text;
  Color color;
  float pixelSize = 0;  ///< screen pixels
  bool bold = false;
  bool italic = false;
};
struct UiItem {
  bool isText = false;
  UiStencilOp stencil = UiStencilOp::None;  ///< how the item meets the stencil masks
  int stencilRef = 0;                       ///< mask depth: 1 under one mask, 2 under two, ...
  bool colorWrite = true;                   ///< false: a mask that shapes the stencil only
  std::string texture;                      ///< mesh: resource picture path, empty: plain colour
  std::vector<UiVertexData> vertices;
  std::vector<std::uint32_t> indices;
  // Text:
  std::vector<UiTextRun> runs;
  std::string font;    ///< resource path or system font name; empty: DejaVuSans
  Vec2 rectMin{0, 0};  ///< screen pixels
  Vec2 rectMax{0, 0};
  Vec2 align{0, 1};  ///< 0 left/bottom, 0.5 centre, 1 right/top
  float lineSpacing = 1;
  bool wrap = true;
  bool truncate = true;
  bool bestFit = false;
  float minScale = 1;  ///< best fit: smallest and largest size factor over the runs' sizes
  float maxScale = 1;
};
/// One element of a world canvas: built in the canvas rect's plane (reference pixels), placed by
/// `planeToWorld`; `depth` along the camera's view orders panels back to front.
struct WorldUiItem {
  Mat4 planeToWorld{1};
  float depth = 0;
  UiItem item;
};

struct CameraFrame {
  Mat4 view{1};
  Mat4 proj{1};
  Vec3 position{0};
  Vec4 pixelRect{0, 0, 1, 1};
  CameraClear clear = CameraClear::SolidColor;
  Color background;
  std::vector<Batch> opaque;
  std::vector<Batch> transparent;  ///< back to front
  bool hasOutline = false;
  OutlineSetup outline;
  std::vector<Batch> outlineHidden;   ///< outlined where visible (depth-tested)
  std::vector<Batch> outlineOverlay;  ///< outlined through occluders
  Vec4 outlineRect{0, 0, 0, 0};       ///< pixels x, y, w, h the outline passes touch (glow margin included)
  LightSet lights;
  int cullingMask = -1;
  std::vector<WorldUiItem> worldUi;  ///< world canvases seen by this camera, back to front
};

struct FrameData {
  int width = 0;
  int height = 0;
  std::vector<InstanceRef> instances;
  const RenderWorld* world = nullptr;  ///< whose entries the instances name

  /// Writes the instanced vertex stream (count: instances.size()).
  void ResolveInstances(InstanceData* out) const;
  std::vector<CameraFrame> cameras;
  std::vector<UiItem> ui;
  /// UI items of earlier frames kept for their buffers: the UI builders refill them.
  std::vector<UiItem> spareUiInternal;
  /// World panels' items, made once a frame for every camera; kept for their buffers.
  std::vector<UiItem> worldPanelItemsInternal;
  Color ambientSky, ambientEquator, ambientGround;
  float ambientIntensity = 1;
  Color fog;
  int meshInstances = 0;
  int outlinedObjects = 0;
  float viewScale = 1;  ///< the 3D view's internal resolution over the screen's (UI: always 1)

  /// Empties the frame, keeping the memory for the next one (the camera count is the builder's).
  void ClearForReuse() {
    instances.clear();
    for (CameraFrame& c : cameras) {
      c.opaque.clear();
      c.transparent.clear();
      c.outlineHidden.clear();
      c.outlineOverlay.clear();
      c.lights.dirDirection.clear();
      c.lights.dirColor.clear();
      c.lights.pointPosRange.clear();
      c.lights.pointColor.clear();
      c.hasOutline = false;
      c.outlineRect = Vec4(0);
      for (WorldUiItem& w : c.worldUi) spareUiInternal.push_back(std::move(w.item));
      c.worldUi.clear();
    }
    for (UiItem& u : ui) spareUiInternal.push_back(std::move(u));
    ui.clear();
    meshInstances = 0;
    outlinedObjects = 0;
  }
};

/// Fills the frame from the render world's lists (both backends draw from this). Keeps its
/// working lists between frames so a frame allocates nothing once the scene has settled.
class FrameBuilder {
 public:
  void Build(Engine& engine, FrameData& out);

 private:
  struct Keyed {
    float depth;
    std::uint32_t index;
    int key;  ///< batch key id
    int bin = 0;
  };
  struct OutlineItem {
    int key;
    std::uint32_t slot;
    const Color* color;  // the outline's
  };
  void BuildOutline(RenderWorld& world, const Camera& cam, const OutlineRenderer& setup, FrameData& out,
                    CameraFrame& cf);
  std::vector<std::uint8_t> inside_;     ///< per entry, meaningful within the seen runs only
  std::vector<std::uint32_t> seenRuns_;  ///< runs of entries whose bounds reach into the view
  std::vector<Keyed> opaque_, transparent_;
  std::vector<int> keySlot_, slotKey_, slotOrder_;
  std::vector<int> slotCount_;  ///< per slot and depth slice
  std::vector<std::uint64_t> slotFirst_;
  std::vector<Outline*> shownOutlines_;
  std::vector<OutlineItem> outlineItems_;
  std::vector<std::pair<float, size_t>> points_;
};

/// Adds the UI of every screen canvas (after the cameras).
void BuildUi(Engine& engine, FrameData& out);
/// Adds the world canvases each camera sees (after BuildFrame).
void BuildWorldUi(Engine& engine, FrameData& out);
/// One drawn graphic as a UI item in its canvas's plane; false when it draws nothing.
bool MakeUiItem(ui::Graphic* graphic, ui::UiMesh& scratch, UiItem& out);
/// A new UI item holding the buffers of one of `frame`'s spare items, when it has one.
UiItem SpareUiItem(FrameData& frame);
/// Scratch for the graphics' meshes, reused between frames so its buffers keep their room.
ui::UiMesh& UiScratchMesh();

}  // namespace internal

/// A drawing backend: null (counts only) or GL.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual RenderBackendKind kind() const = 0;
  /// Draws the frame; returns the number of draw calls made (or that would be made).
  virtual int Draw(const internal::FrameData& frame) = 0;
  virtual bool ReadPixels(Image& out) = 0;
  virtual void Present() {}
  virtual void Finish() {}  ///< returns once the last frame is drawn
  virtual void SetDrawableSize(int, int) {}
  /// Lays a text item out as Draw would; false when this backend lays out no text.
  virtual bool MeasureText(const internal::UiItem&, TextMeasure&) { return false; }
};

}  // namespace engine
