/*
 * Carries the seeker between two linked stations through a chain of callbacks. DoOnClick opens the
 * leaves, locks the seeker and walks it in; GoDownOrUp hangs it under the cabin and moves the
 * cabin. At the end of that move the other station opens, the seeker returns to its former parent
 * and walks out, and the last callback passes on haveElevator and gives back control. The tapped
 * station holds the ride's state throughout, while each station keeps its own leaf positions.
 */
#include "game/world/elevator.hpp"

#include "engine/anim/tween.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/canvas.hpp"
#include "game/seeker/character.hpp"
#include "game/seeker/player.hpp"

namespace game {

void Elevator::Reflect(engine::TypeBuilder<Elevator>& t) {
  t.Field("seconElevator", &Elevator::seconElevator)
      .Field("posInt", &Elevator::posInt)
      .Field("elevator", &Elevator::elevator)
      .Field("haveElevator", &Elevator::haveElevator)
      .Field("canvas", &Elevator::canvas)
      .Field("doorLeft", &Elevator::doorLeft)
      .Field("doorRight", &Elevator::doorRight);
}

namespace {
void ShowCanvas(engine::ui::Canvas* c, bool shown) {
  if (c) c->SetEnabled(shown);
}
}  // namespace

void Elevator::Start() {
  ShowCanvas(canvas.get(), haveElevator);
  // The first leaf speaks for its whole side, since SlideLeaves sends every leaf of a list to the
  // same x.
  if (!doorLeft.empty() && doorLeft[0]) startPosZDoorLeft = doorLeft[0]->transform()->localPosition().x;
  if (!doorRight.empty() && doorRight[0]) startPosZDoorRight = doorRight[0]->transform()->localPosition().x;
  if (Player* p = player()) character = p->character;
}

void Elevator::OnClick(const engine::RaycastHit&) {
  if (haveElevator) DoOnClick();
}

void Elevator::SlideLeaves(float left, float right) {
  for (auto& l : doorLeft)
    if (l) engine::Tween::MoveLocalX(l->transform(), left, 1.0f);
  for (auto& r : doorRight)
    if (r) engine::Tween::MoveLocalX(r->transform(), right, 1.0f);
}

void Elevator::OpenDoor() {
  // Both targets are worked out from the stored closed positions, so repeated rides do not drift:
  // a left leaf closed at -1 opens to -3, a right one closed at 1 opens to 3.
  SlideLeaves(startPosZDoorLeft - 2, startPosZDoorRight + 2);
}

void Elevator::CloseDoor() {
  SlideLeaves(startPosZDoorLeft, startPosZDoorRight);
}

void Elevator::StopPlayer() {
  if (Player* p = player()) p->IsControllable = false;
  Character* c = character.get();
  if (!c) return;
  c->StopMoving();
  if (engine::Rigidbody* rb = c->body()) {
    // The ride moves the seeker by walking and parenting, so physics must not pull it down
    // meanwhile.
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
  }
}

void Elevator::StartPlayer() {
  if (Character* c = character.get())
    if (engine::Rigidbody* rb = c->body()) {
      rb->SetIsKinematic(false);
      rb->SetUseGravity(true);
    }
  // Controls come back last, once the body obeys physics again.
  if (Player* p = player()) p->IsControllable = true;
}

void Elevator::DoOnClick() {
  Character* c = character.get();
  // Tested before anything changes, so a station without a seeker or a standing point ignores the
  // tap and keeps its cabin.
  if (!c || !posInt) return;
  _riding = true;
  OpenDoor();
  StopPlayer();
  previousPos = c->transform()->position();
  ShowCanvas(canvas.get(), false);
  // Cleared at the start of the ride, so further taps here fail the test in OnClick while it runs.
  haveElevator = false;
  // The callback runs seconds later, so it holds a handle and tests it then, in case the station
  // is gone.
  engine::Ref<Elevator> self(this);
  c->MoveTo(posInt->position(), posInt->localEulerAngles(), 2.0f, [self] {
    if (Elevator* e = self.get()) e->GoDownOrUp();
  });
}

void Elevator::GoDownOrUp() {
  // The guided move hands the controls back when it ends; the ride keeps them locked to the end.
  if (Player* p = player()) p->IsControllable = false;
  Character* c = character.get();
  Elevator* other = seconElevator.get();
  engine::GameObject* cabin = elevator.get();
  // With no pair, cabin or landing point there is no ride to make, so the seeker is released here
  // and not left locked.
  if (!c || !other || !cabin || !other->posInt) {
    _riding = false;
    StartPlayer();
    return;
  }
  CloseDoor();
  engine::Transform* seeker = c->transform();
  _formerParent = seeker->parent();
  // A root seeker goes back to its own scene's roots, not to the map's.
  _sceneAnchor = _formerParent ? nullptr : (player() ? player()->transform()->root() : nullptr);
  // The seeker may itself be the root that was found, and it cannot serve as its own parent; the
  // game object's root stands in.
  if (_sceneAnchor.get() == seeker) _sceneAnchor = game() ? game()->transform()->root() : nullptr;
  seeker->SetParent(cabin->transform(), true);
  engine::Ref<Elevator> self(this);
  // The time is fixed whatever the height. The cabin's origin ends level with the other standing
  // point, and the seeker moves along as its child.
  engine::Tween::MoveY(cabin->transform(), other->posInt->position().y, 1.5f).OnComplete([self] {
    Elevator* e = self.get();
    Elevator* o = e ? e->seconElevator.get() : nullptr;
    Character* ch = e ? e->character.get() : nullptr;
    if (!e || !o || !ch) return;
    o->OpenDoor();
    // Only the height changes: a seeker that entered from (4, 0, 2) with the landing at y 3 walks
    // out to (4, 3, 2).
    e->previousPos.y = o->posInt->position().y;
    ShowCanvas(o->canvas.get(), true);
    // Done before the walk-out, so the seeker leaves the cabin as part of its old hierarchy.
    e->ReturnSeeker();
    ch->MoveTo(e->previousPos, ch->transform()->eulerAngles(), 0.5f, [self] {
      Elevator* e2 = self.get();
      Elevator* o2 = e2 ? e2->seconElevator.get() : nullptr;
      if (!e2 || !o2) return;
      // The pair takes over the cabin only now, after the walk-out.
      o2->haveElevator = true;
      o2->CloseDoor();
      e2->_riding = false;
      e2->StartPlayer();
    });
  });
}

void Elevator::ReturnSeeker() {
  Character* c = character.get();
  if (!c) return;
  engine::Transform* seeker = c->transform();
  if (engine::Transform* parent = _formerParent.get()) {
    seeker->SetParent(parent, true);
  } else if (engine::Transform* anchor = _sceneAnchor.get()) {
    // Through an object of its former scene, so that it becomes a root there again.
    seeker->SetParent(anchor, true);
    seeker->SetParent(nullptr, true);
  } else {
    seeker->SetParent(nullptr, true);
  }
  _formerParent.reset();
  _sceneAnchor.reset();
}

}  // namespace game
