// Writing the pose: bound values, then each layer's state (blended while a crossfade runs).
#include <algorithm>
#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/core/transform.hpp"

namespace engine {

// Writes only the channels its clips drive and marks them in touched; the rest of pose keeps what
// the caller put there. Both vectors must already hold one entry per channel.
void Animator::EvaluateState(int layer, int state, double time, std::vector<ChannelValue>& pose,
                             std::vector<char>& touched) const {
  const AnimatorState& s = controller_->layers[layer].states[state];
  for (int clipIndex : s.clips) {
    const AnimationClip& clip = controller_->clips[clipIndex];
    double local = 0;
    // At time 5 a clip of length 2 samples 1 if it loops and 2 if it doesn't. Zero length stays at
    // 0, avoiding fmod by zero.
    if (clip.length > 0)
      local = clip.loop ? std::fmod(time, static_cast<double>(clip.length)) : std::min<double>(time, clip.length);
    for (const auto& curve : clip.curves) {
      const Vec3 v = curve.Evaluate(static_cast<float>(local));
      // Rotation keys are interpolated as Euler angles and converted afterwards; blending between
      // states then uses quaternions.
      if (controller_->channels[curve.channel].property == AnimatedProperty::Rotation)
        pose[curve.channel].q = math::Euler(v);
      else
        pose[curve.channel].v = v;
      touched[curve.channel] = 1;
    }
  }
}

void Animator::WritePose() {
  const size_t n = controller_->channels.size();
  if (n == 0) return;
  auto mix = [&](size_t c, const ChannelValue& a, const ChannelValue& b, float w) {
    ChannelValue out = a;
    if (controller_->channels[c].property == AnimatedProperty::Rotation)
      out.q = glm::slerp(a.q, b.q, w);
    else
      out.v = a.v + (b.v - a.v) * w;
    return out;
  };
  // Restarting from the bound values each time means a channel no state drives returns to its
  // default.
  pose_ = defaults_;
  for (int li = 0; li < layerCount(); ++li) {
    const LayerRuntime& L = layers_[li];
    layerPose_ = pose_;
    touched_.assign(n, 0);
    EvaluateState(li, L.state, L.time, layerPose_, touched_);
    if (L.next >= 0) {
      // Both sides of the fade start from the layers below, so a channel driven by just one state
      // blends with what lies underneath.
      fadePose_ = pose_;
      fadeTouched_.assign(n, 0);
      EvaluateState(li, L.next, L.nextTime, fadePose_, fadeTouched_);
      // 0.1 into a fade of 0.4 gives 0.25.
      const float w = L.fadeDuration > 0 ? std::clamp(L.fadeElapsed / L.fadeDuration, 0.0f, 1.0f) : 1.0f;
      for (size_t c = 0; c < n; ++c)
        if (touched_[c] || fadeTouched_[c]) {
          layerPose_[c] = mix(c, layerPose_[c], fadePose_[c], w);
          touched_[c] = 1;
        }
    }
    // Layer 0 ignores its configured weight and applies fully.
    const float weight = li == 0 ? 1.0f : controller_->layers[li].weight;
    for (size_t c = 0; c < n; ++c)
      if (touched_[c]) pose_[c] = weight >= 1 ? layerPose_[c] : mix(c, pose_[c], layerPose_[c], weight);
  }
  for (size_t c = 0; c < n; ++c) {
    Transform* t = targets_[c].get();
    if (!t) continue;
    const ChannelValue& v = pose_[c];
    switch (controller_->channels[c].property) {
      case AnimatedProperty::Position:
        // Setters are called only when the value differs.
        if (t->localPosition() != v.v) t->SetLocalPosition(v.v);
        break;
      case AnimatedProperty::Rotation:
        if (t->localRotation() != v.q) t->SetLocalRotation(v.q);
        break;
      case AnimatedProperty::Scale:
        if (t->localScale() != v.v) t->SetLocalScale(v.v);
        break;
    }
  }
}

}  // namespace engine
