#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"

namespace engine::ui {

class Canvas;

/// Axis-aligned rectangle.
struct Rect {
  Vec2 min{0, 0};
  Vec2 max{0, 0};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool operator==(const Rect&) const = default;
};

/// The rectangle of a UI element, an extra component next to the object's Transform.
///
/// Units: reference pixels of the canvas (the canvas root is scaled by its scale factor, so the
/// world positions of UI objects are screen pixels, origin bottom left).
/// The element's rect, in its parent's rect: size = parentSize * (anchorMax - anchorMin) + sizeDelta;
/// its pivot sits at anchoredPosition from the anchor reference point (the point between the
/// anchors at the pivot's fraction). The pivot is the Transform's local position, so Transform
/// scale and rotation apply around it.
///
/// The anchored position and the Transform's local position stay in step both ways: setters here
/// write the Transform at once; a Transform moved directly (a tween on world x) is read back into
/// the anchored position the next time the rect is used. When an element first wakes (scene load,
/// instantiation) its anchored position wins over the x and y of the Transform's position; z is
/// left alone.
class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec2 anchoredPosition() const;  ///< reads back a Transform moved directly
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);  ///< moves the rect around the fixed pivot point, as an editor would not
  void SetSizeDelta(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  void SetAnchoredPositionX(float x);
  void SetAnchoredPositionY(float y);
  /// Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  /// The rect in the element's own space (origin at the pivot), reference pixels.
  Rect rect() const;
  Vec2 size() const { return rect().size(); }
  /// The parent's rect in the parent's own space (a canvas root's rect, or empty without a parent rect).
  Rect parentRect() const;
  /// Local space (reference pixels, origin at the pivot) to screen pixels, after bringing the
  /// element and its ancestors up to date.
  Mat4 localToScreen() const;
  /// Screen-pixel corners: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vec2 out[4]) const;
  Rect screenRect() const;  ///< axis-aligned bounds of the corners, screen pixels
  bool ContainsScreenPoint(Vec2 screenPoint) const;
  Vec2 ScreenToLocal(Vec2 screenPoint) const;  ///< into the rect's own space

  /// Local space to the plane its root canvas draws in: screen pixels under an overlay canvas, the
  /// canvas rect's own reference pixels (origin at its centre) under a world canvas.
  Mat4 localToPlaneInternal() const;
  Rect planeRectInternal() const;  ///< axis-aligned bounds of the corners in that plane

  RectTransform* parentRectTransform() const;
  /// The root canvas drawing this element, or nullptr.
  Canvas* canvas() const;

  void Awake() override;
  static void Reflect(TypeBuilder<RectTransform>& t);

  /// Brings the Transform's local position in line with the anchored position (reading back a
  /// Transform moved directly first). Ancestors are the caller's business.
  void ApplyLayoutInternal();
  /// The same with the parent's rect already known (top-down passes).
  void ApplyLayoutInternal(const Rect& parentRect);
  /// This element's rect for a given parent rect.
  Rect RectInParentInternal(const Rect& parentRect) const;
  /// Brings every ancestor rect, then this one, up to date; returns rect(). While the UI is being
  /// drawn, the rect of the layout pass just made is returned instead (nothing can change then).
  Rect ApplyLayoutUpChainInternal() const;
  /// Set by the UI's top-down layout pass: this element's rect and the pass that computed it.
  mutable Rect laidOutRectInternal{};
  mutable std::uint64_t laidOutPassInternal = 0;
  mutable Canvas* laidOutCanvasInternal = nullptr;  ///< the root canvas of that pass

 private:
  Vec2 AnchorReference(const Rect& parent) const;
  bool OnRootCanvas() const;
  void SyncFromTransform(const Rect* parentRect) const;  // parentRect: computed when null and needed
  void Write(const Rect& parentRect);
  template <class F>
  void Modify(F&& change);

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  mutable Vec2 anchoredPosition_{0, 0};
  Vec2 sizeDelta_{100, 100};
  // What we last wrote to the Transform, to tell our writes from anyone else's.
  mutable bool synced_ = false;
  mutable Vec2 lastWritten_{0, 0};
  mutable Vec2 lastAnchorRef_{0, 0};
  mutable const void* lastParent_ = nullptr;
};

}  // namespace engine::ui
