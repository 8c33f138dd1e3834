#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"

namespace engine::ui {

/// The UI of one engine: layout, draw-order queries for the renderer, pointer hit-testing and the
/// controls' pointer handling. Created with the first canvas (or by Get()); registers with Input
/// so that presses are offered to the UI before any world gesture.
///
/// A press is the UI's when the topmost raycast target under it (draw order, honouring
/// active/enabled objects, enabled root canvases and canvas groups' blocksRaycasts) lies inside a
/// Selectable: an interactable one is pressed; a non-interactable one swallows the press.
/// Presses on other graphics, or on nothing, go to the world's gestures.
class Ui final : public EngineSystem, public PointerClaimerInternal {
 public:
  explicit Ui(Engine* engine);
  ~Ui() override;
  /// Installs the UI once, after the input system it claims pointers from (installed here when absent).
  static Ui& Install(Engine& engine);
  static Ui& Of(Engine& engine);  ///< the installed one (a missing one is an error)
  static Ui& Get();               ///< of the current engine

  /// Brings every canvas and rect up to date (the queries below do this themselves).
  void UpdateLayout();

  /// Enabled, active root canvases, in draw order (ascending sortingOrder, ties in engine order).
  std::vector<Canvas*> CanvasesInDrawOrder();
  /// Graphics of one root canvas that are drawn (active, enabled), in draw order (back to front).
  std::vector<Graphic*> GraphicsInDrawOrder(Canvas* canvas);
  /// Every drawn graphic of every canvas, back to front.
  std::vector<Graphic*> AllGraphicsInDrawOrder();

  /// Topmost raycast target containing the screen point, or nullptr.
  Graphic* Raycast(Vec2 screenPoint);
  /// Every raycast target containing the point, topmost first.
  std::vector<Graphic*> RaycastAll(Vec2 screenPoint);
  /// The Selectable the topmost raycast target belongs to (its nearest ancestor control), or nullptr.
  Selectable* SelectableAt(Vec2 screenPoint);
  /// Whether a press at this point would be the UI's.
  bool IsPointOverControl(Vec2 screenPoint);

  void OnInput() override;  ///< tints fade in real time
  void OnShutdown() override;

  // --- PointerClaimerInternal ---
  bool ClaimPointerInternal(const Pointer& p) override;
  void ClaimedPointerInternal(const Pointer& p, PointerPhase phase) override;

  /// How a screen point becomes a world ray (the renderer's cameras): origin, unit direction and the
  /// camera's turn (for canvases facing the camera). False when no camera covers the point.
  using ScreenRayFn = bool (*)(Engine& engine, Vec2 screenPoint, Vec3& origin, Vec3& direction, Quat& cameraRotation);
  void SetScreenRayInternal(ScreenRayFn fn) { screenRay_ = fn; }
  /// A screen point on a world canvas's plane (its reference pixels), or false when the ray misses it.
  bool ScreenToWorldCanvasInternal(const Canvas* canvas, Vec2 screenPoint, Vec2& planePoint);

  /// Pixel size of a sprite's picture (PNG header), cached; (0, 0) when missing.
  Vec2 SpritePixelSizeInternal(const std::string& path);
  /// The renderer reads the UI between these (after AllGraphicsInDrawOrder): rects come from the
  /// layout pass just made rather than each being laid out again from its root.
  void BeginDrawInternal();
  void EndDrawInternal();
  /// The layout pass rects may be taken from, 0 when they must be worked out.
  std::uint64_t drawingPassInternal() const { return drawingPass_; }
  void RegisterCanvasInternal(Canvas* canvas);
  Engine* engine() const { return engine_; }
  /// The renderer's forms of the queries above: lists kept by the UI, valid until the next query.
  const std::vector<Canvas*>& CanvasesInDrawOrderInternal();
  /// Lays out, then every drawn graphic back to front with the root canvas drawing it.
  struct DrawnGraphic {
    Graphic* graphic;
    Canvas* canvas;
  };
  const std::vector<DrawnGraphic>& LayOutForDrawInternal();
  /// The next LayOutForDrawInternal of this frame may take the pass just made as it is (the
  /// renderer's world panels and screen canvases are built one right after the other).
  void KeepLayoutForNextDrawInternal();
  /// The drawn graphics of one root canvas of the last LayOutForDrawInternal, back to front.
  std::pair<const DrawnGraphic*, const DrawnGraphic*> DrawnGraphicsOfInternal(const Canvas* canvas) const;

 private:
  struct Press {
    int pointer;
    Ref<Selectable> control;
  };
  // One object of a root canvas's layout walk, in walk order (depth first, children in order).
  struct Node {
    RectTransform* rect;                     // nullptr: none, its children are laid out in an empty rect
    LayoutGroup* group;                      // the first enabled one, or nullptr
    int parent;                              // index in nodes_, -1 for the canvas object itself
    std::uint32_t firstControl, endControl;  // its enabled Selectables in controls_
  };
  struct CanvasSpan {
    Canvas* canvas;
    std::uint32_t firstNode, endNode;
    std::uint32_t firstGraphic, endGraphic;
  };
  Selectable* ControlOf(Graphic* g) const;
  void LayOut();
  // The canvas order and the walks are worked out again only when the hierarchy changed (the
  // engine's structure version), a canvas joined, or a sorting order changed.
  void Refresh();
  void RebuildOrder();
  void RebuildWalks();
  void Walk(GameObject* g, int parent, Canvas* canvas);
  Engine* engine_;
  std::vector<Press> presses_;
  std::vector<Ref<Canvas>> canvases_;
  bool canvasesChanged_ = true;
  std::uint64_t orderVersion_ = 0;
  std::vector<Canvas*> order_;
  std::vector<int> orderSorting_;  // each ordered canvas's sortingOrder when ordered
  std::vector<CanvasSpan> spans_;
  std::vector<Node> nodes_;
  std::vector<Rect> nodeRects_;
  std::vector<Selectable*> controls_;
  std::vector<DrawnGraphic> drawn_;
  std::unordered_map<std::string, Vec2> spriteSizes_;
  double lastVisualTime_ = -1;
  std::uint64_t layoutPass_ = 0;
  std::uint64_t drawingPass_ = 0;
  std::uint64_t keptPass_ = 0;
  std::uint64_t keptVersion_ = 0;
  long keptFrame_ = -1;
  ScreenRayFn screenRay_ = nullptr;
};

}  // namespace engine::ui
