#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/enum_field.hpp"

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

/// Root of a screen-space overlay UI. Its rect covers the whole screen; its contents are laid out
/// in reference pixels and scaled to the real screen by scaleFactor(). Root canvases draw in
/// ascending sortingOrder (ties: the engine's order), each above the 3D view; inside a canvas,
/// depth-first hierarchy order (later siblings on top). A canvas under another canvas is only a
/// group of its parent canvas (its own sorting is not used).
///
/// The canvas object's Transform is owned by the canvas: world position at the screen centre,
/// no rotation, world scale = scaleFactor.
///
/// A WorldSpace canvas is a panel standing in the 3D world instead: its rect is `worldSize` metres
/// (laid out in reference pixels, `pixelsPerUnit` to the metre) centred on its object, which keeps its
/// own position and rotation (the canvas only sets its scale). It is drawn by every camera that
/// sees its layer, depth-tested against the scene, facing the way its object faces or, with
/// `faceCamera`, turned towards the camera. Its graphics take presses only with `worldRaycast`; the
/// default lets taps go through to the world.
class Canvas final : public Component {
 public:
  static constexpr float kReferenceWidth = 1248;
  static constexpr float kReferenceHeight = 2688;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Vec2 worldSize{1, 1};       ///< WorldSpace: metres
  float pixelsPerUnit = 100;  ///< WorldSpace: reference pixels per metre
  bool faceCamera = false;    ///< WorldSpace: turned to the camera that draws it
  bool worldRaycast = false;  ///< WorldSpace: its graphics are hit by presses
  int sortingOrder = 0;
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{kReferenceWidth, kReferenceHeight};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.5f;  ///< 0: match width, 1: match height (log-space blend between)
  float constantScaleFactor = 1;    ///< ConstantPixelSize only

  /// Screen pixels per reference pixel for the engine's current screen size.
  float scaleFactor() const;
  Vec2 screenSize() const;  ///< pixels
  Vec2 size() const;        ///< the canvas rect in reference pixels (screen size / scale factor)
  bool isRootCanvas() const;
  bool isWorldSpace() const { return renderMode == RenderMode::WorldSpace; }
  Canvas* rootCanvas() const;  ///< itself when root

  /// Places the canvas object's Transform (screen centre, scale factor; world canvases: scale only).
  void ApplyTransformInternal() const;
  /// WorldSpace: from the canvas rect's plane (reference pixels, origin at the centre) to the world,
  /// as drawn for a camera turned by `cameraRotation`.
  Mat4 PlaneToWorldInternal(const Quat& cameraRotation) const;
  /// From the world into the canvas object's own space (kept until its transform moves).
  const Mat4& WorldToPlaneInternal() const;

  void Awake() override;
  static void Reflect(TypeBuilder<Canvas>& t);

 private:
  void PlaceTransform(Transform* t) const;
  // What the transform was last placed from.
  struct PlacedKey {
    const void* transform;
    std::uint64_t version;
    int screenWidth, screenHeight;
    RenderMode renderMode;
    float pixelsPerUnit;
    ScaleMode scaleMode;
    float constantScaleFactor;
    Vec2 referenceResolution;
    ScreenMatchMode screenMatchMode;
    float matchWidthOrHeight;
    bool operator==(const PlacedKey&) const;
  };
  mutable PlacedKey placed_{};
  mutable bool placedValid_ = false;
  mutable Mat4 worldToPlane_{1};
  mutable const void* worldToPlaneOf_ = nullptr;
  mutable std::uint64_t worldToPlaneVersion_ = 0;
};

/// Fades and locks a subtree of UI. Alpha multiplies down the hierarchy; interactable and
/// blocksRaycasts are ANDed (a group with ignoreParentGroups stops the walk at itself).
class CanvasGroup final : public Component {
 public:
  CanvasGroup();
  ~CanvasGroup() override;
  /// How many exist in this process, live or awaiting deletion (none: no group effect to look up).
  static int CountInternal();

  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
  static void Reflect(TypeBuilder<CanvasGroup>& t);
};

/// Combined effect of the canvas groups above (and on) an object.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState EffectiveGroupState(const GameObject* go);

}  // namespace engine::ui

ENGINE_UI_ENUM_FIELD(engine::ui::RenderMode, "ScreenSpaceOverlay", "WorldSpace");
ENGINE_UI_ENUM_FIELD(engine::ui::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize");
ENGINE_UI_ENUM_FIELD(engine::ui::ScreenMatchMode, "MatchWidthOrHeight", "Expand", "Shrink");
