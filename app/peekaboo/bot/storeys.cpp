/*
 * Takes the bot over a staircase or elevator step of its walk by tapping what a player would tap.
 * Act runs once a frame and does one thing per call: reports arrival, asks for another path, walks
 * back to the start node, turns, lifts the finger or taps. Target gives it the point to aim at and
 * the object the tap must reach, and Usable tells whether the elevator can be taken now. The edge
 * in hand, the last tap's time and the tap count carry over between calls until a new edge or
 * Reset clears them.
 */
#include "peekaboo/bot/storeys.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/camera.hpp"
#include "game/world/elevator.hpp"
#include "game/world/stairs.hpp"

namespace bot {

using engine::Vec2;
using engine::Vec3;
using Kind = game::NavGraph::Action::Kind;

// An elevator whose station lacks the component is refused, while a missing other end only drops
// the riding check there.
bool Storeys::Usable(int, int, const game::NavGraph::Action& a) {
  if (a.kind != Kind::Elevator) return true;
  auto* station = a.object ? a.object->GetComponent<game::Elevator>() : nullptr;
  auto* other = a.other ? a.other->GetComponent<game::Elevator>() : nullptr;
  return station && station->haveElevator && !station->isRiding() && !(other && other->isRiding());
}

void Storeys::Reset() {
  lastFrom_ = lastTo_ = -1;
  taps_ = 0;
  // Far enough back that the one-second waits in Act are over even at game time 0.
  tappedAt_ = -100;
}

bool Storeys::Target(const game::NavGraph::Action& a, bool up, Vec3& point, engine::GameObject*& object) const {
  if (a.kind == Kind::Stairs) {
    auto* stairs = a.object ? a.object->GetComponent<game::Stairs>() : nullptr;
    if (!stairs || stairs->_steps.empty()) return false;
    engine::Transform* step = (up ? stairs->_steps.front() : stairs->_steps.back()).get();
    auto* box = step ? step->gameObject()->GetComponent<engine::BoxCollider>() : nullptr;
    if (!box) return false;
    // The tap volume's near face, a little under eye height.
    const Vec3 c = box->center();
    // The box is in the step's own space, and the near face is the one towards its origin. Centre
    // 0.6 and depth 0.4 give 0.6 - 0.2 + 0.05 = 0.45, just inside the volume; centre -0.6 mirrors
    // that to -0.45.
    const float nearZ = c.z > 0 ? c.z - box->size().z / 2 + 0.05f : c.z + box->size().z / 2 - 0.05f;
    point = step->TransformPoint(Vec3(0, 1.45f, nearZ));
    object = step->gameObject();
    return true;
  }
  auto* station = a.object ? a.object->GetComponent<game::Elevator>() : nullptr;
  if (!station || station->doorLeft.empty() || station->doorRight.empty() || !station->doorLeft[0] ||
      !station->doorRight[0])
    return false;
  // Between the closed leaves, at the height of the call panel.
  const Vec3 l = station->doorLeft[0]->transform()->position(), r = station->doorRight[0]->transform()->position();
  point = (l + r) * 0.5f;
  point.y = station->transform()->position().y + 1.3f;
  object = station->gameObject();
  return true;
}

Storeys::Result Storeys::Act(game::NavGraph& nav, const std::vector<int>& path, size_t& wp, const Vec3& p, float yaw) {
  if (wp == 0 || wp >= path.size()) return Result::None;
  const int from = path[wp - 1], to = path[wp];
  const game::NavGraph::Action a = nav.ActionBetween(from, to);
  if (a.kind == Kind::None) return Result::None;
  if (from != lastFrom_ || to != lastTo_) {
    lastFrom_ = from;
    lastTo_ = to;
    taps_ = 0;
    tappedAt_ = -100;
  }
  // Arrival is tested before the cabin check below, so a finished ride counts even if its old
  // station is no longer usable.
  const Vec3 dest = nav.NodeWorld(to), start = nav.NodeWorld(from);
  // Set down on the other floor: walk on.
  if (std::abs(p.y - dest.y) < 0.5f && std::hypot(p.x - dest.x, p.z - dest.z) < 0.45f) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %s to the floor at %.1f", a.kind == Kind::Stairs ? "climbed" : "rode",
                  dest.y > start.y ? "up" : "down", dest.y);
    h_.say(line);
    ++wp;
    h_.progress();
    Reset();
    return Result::Busy;
  }
  const bool up = dest.y > start.y;
  // For one second after a tap an unusable elevator is tolerated, since the tap itself may have
  // set it moving.
  if (a.kind == Kind::Elevator && !Usable(from, to, a) && h_.now() - tappedAt_ > 1.0) {
    h_.say("the cabin is not at " + (a.object ? a.object->name : std::string("?")) + ": another way");
    Reset();
    return Result::Replan;
  }
  // Back to the foot, the landing or the front if the seeker has drifted from it.
  const float off = std::hypot(p.x - start.x, p.z - start.z);
  if (off > 0.3f) {
    const float want = std::atan2(start.x - p.x, start.z - p.z) * 180.0f / 3.14159265f;
    const float err = engine::math::DeltaAngle(yaw, want);
    // Beyond 35 degrees it turns on the spot; otherwise speed follows distance, so 0.4 off gives
    // half speed, and never less than 0.2.
    h_.steer(err, std::abs(err) > 35 ? 0 : std::max(0.2f, std::min(1.0f, off / 0.8f)));
    return Result::Busy;
  }
  Vec3 point;
  engine::GameObject* object = nullptr;
  if (!Target(a, up, point, object)) {
    h_.say("no tap target on " + (a.object ? a.object->name : std::string("?")));
    return Result::Replan;
  }
  const float want = std::atan2(point.x - p.x, point.z - p.z) * 180.0f / 3.14159265f;
  const float err = engine::math::DeltaAngle(yaw, want);
  if (std::abs(err) > 3) {
    h_.steer(err, 0);
    return Result::Busy;
  }
  // A steering drag may still hold the finger down, so it is lifted first and the tap waits for a
  // later call.
  if (h_.fingerDown()) {
    h_.release();
    return Result::Busy;
  }
  if (h_.now() - tappedAt_ < 1.0) return Result::Busy;  // the last tap is landing (leaves still sliding)
  engine::Camera* cam = h_.camera();
  if (!cam) return Result::Busy;
  // The aimed point first, then a little higher and lower, for what the ray meets first.
  for (float dy : {0.0f, 0.2f, -0.2f, 0.4f}) {
    const Vec3 s = cam->WorldToScreenPoint(point + Vec3(0, dy, 0));
    if (s.z <= 0) continue;
    const Vec2 at(s.x, s.y);
    engine::GameObject* hit = h_.firstTapped(at);
    if (!hit || !(hit == object || hit->transform()->IsChildOf(object->transform()))) continue;
    // Six taps go out; the seventh try gives up and asks for another path.
    if (++taps_ > 6) {
      h_.say("tapped " + object->name + " six times without moving: another way");
      Reset();
      return Result::Replan;
    }
    tappedAt_ = h_.now();
    h_.tap(at,
           std::string(a.kind == Kind::Stairs ? (up ? "the first step of " : "the last step of ") : "the call of ") +
               (a.kind == Kind::Stairs ? a.object->name : object->name));
    h_.progress();
    return Result::Busy;
  }
  // No offset reached the object. Moving the tap time limits this message to one in three seconds,
  // and progress is not reported, so the stuck watch keeps counting.
  if (h_.now() - tappedAt_ > 3.0 && taps_ == 0) {
    tappedAt_ = h_.now();
    h_.say("cannot see " + object->name + " to tap it from here");
  }
  return Result::Busy;
}

}  // namespace bot
