#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

/// Position, rotation and scale of an object relative to its parent. Every object has exactly one,
/// always its first component. Children are kept in sibling order.
class Transform final : public Component {
 public:
  // Local pose.
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const;  ///< degrees, each in [0, 360)
  void SetLocalEulerAngles(const Vec3& degrees);

  // World pose.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const;
  Vec3 lossyScale() const;  ///< world scale (exact without skew)
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetEulerAngles(const Vec3& degrees);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const;  ///< +z of this object in world space
  Vec3 right() const;
  Vec3 up() const;
  void LookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));
  void Translate(const Vec3& delta, bool worldSpace = false);
  void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const;  ///< rotation only
  Vec3 InverseTransformDirection(const Vec3& d) const;
  Vec3 TransformVector(const Vec3& v) const;  ///< rotation and scale
  Vec3 InverseTransformVector(const Vec3& v) const;

  // Hierarchy.
  Transform* parent() const;
  Transform* root() const;
  int childCount() const;
  Transform* GetChild(int index) const;
  Transform* Find(const std::string& path) const;  ///< child by name, "a/b" for deeper levels
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  /// Re-parent (nullptr: root of the object's scene). worldPositionStays keeps the world pose.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  bool IsChildOf(const Transform* other) const;  ///< true for itself too

  /// Bumped on every change of this transform's world pose (own or an ancestor's).
  std::uint64_t versionInternal() const { return version_; }
  /// Engine modules that mirror poses (physics) ask to be told of changes rather than polling.
  void SetWatchedInternal(bool watched) { watched_ = watched; }
  bool changeQueuedInternal() const { return changeQueued_; }
  void SetChangeQueuedInternal(bool v) { changeQueued_ = v; }
  /// The render world's list of drawn transforms moved since its last frame: a transform with
  /// renderers in it adds itself once when its world pose changes, so still ones cost nothing.
  /// Each listed renderer joins with its world's list and leaves on its way out of the draw list.
  void JoinDrawQueueInternal(std::vector<Transform*>* queue);
  void LeaveDrawQueueInternal();
  /// Called by the queue's owner once it has read the transform from its place.
  void TakenFromDrawQueueInternal() { drawQueuedAt_ = -1; }

 private:
  friend class Engine;
  void MarkDirty();
  void UpdateWorld() const;

  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  mutable Mat4 world_{1};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable bool dirty_ = true;
  std::uint64_t version_ = 0;
  bool watched_ = false;
  bool changeQueued_ = false;
  std::vector<Transform*>* drawQueue_ = nullptr;
  std::uint32_t drawUsers_ = 0;  ///< listed renderers on this transform
  std::int64_t drawQueuedAt_ = -1;
};

}  // namespace engine
