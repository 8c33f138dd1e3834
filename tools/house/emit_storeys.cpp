// What joins the storeys: staircases (step stops, treads, the stairwell's railing) and elevator pairs
// (two stations with sliding leaves and a call panel, and the cabin that rides between them).
#include <algorithm>
#include <cmath>

#include "emit_json.hpp"
#include "house.hpp"

namespace house {

namespace {

using namespace emit;

const float kTread[3] = {0.72f, 0.55f, 0.38f};
const float kRail[3] = {0.62f, 0.46f, 0.32f};
const float kSteel[3] = {0.72f, 0.74f, 0.78f};
const float kBrushed[3] = {0.86f, 0.87f, 0.9f};
const float kSeam[3] = {0.2f, 0.2f, 0.22f};
const float kCabin[3] = {0.82f, 0.78f, 0.7f};
const float kLamp[3] = {1.0f, 0.97f, 0.85f};
const float kCallColour[4] = {0.35f, 0.95f, 0.45f, 0.95f};
const float kHintColour[4] = {1.0f, 0.92f, 0.35f, 0.9f};

Json Trigger(float cx, float cy, float cz, float sx, float sy, float sz) {
  return Json{{"type", "BoxCollider"},
              {"fields", {{"center", Vec(cx, cy, cz)}, {"size", Vec(sx, sy, sz)}, {"isTrigger", true}}}};
}

Json KinematicBody() {
  return Json{{"type", "Rigidbody"}, {"fields", {{"mass", 1}, {"useGravity", false}, {"isKinematic", true}}}};
}

// A staircase: `steps` stops from the foot (on the lower floor) to the landing (on the upper one),
// treads under the middle stops, and a railing round the stairwell above.
Json Staircase(SceneBuilder& b, const StairsDef& s, int index, long& id) {
  const Plan& plan = b.plan;
  const float c = plan.cell;
  float bx, bz, tx, tz, ux, uz;
  CellCentre(plan, s.bottomRow, s.bottomCol, bx, bz);
  CellCentre(plan, s.topRow, s.topCol, tx, tz);
  StepOf(s.climb, ux, uz);
  const float y0 = FloorAt(plan, s.bottomRow), y1 = FloorAt(plan, s.topRow);
  const float length = std::abs(tx - bx) + std::abs(tz - bz);  // foot to landing, along the climb
  const float yaw = YawOf(s.climb);
  const int n = s.steps;
  Json o = b.Object("Stairs" + std::to_string(index));
  id = o["id"];
  Json steps = Json::array();
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    Json st = b.Object("Step" + std::to_string(i));
    st["position"] = Vec(bx + ux * length * t, y0 + (y1 - y0) * t, bz + uz * length * t);
    st["rotation"] = Vec(0, yaw, 0);
    // The first and last stops are the ones tapped: a volume over the first tread, and one over the
    // top tread seen from the landing. Triggers, so the guided climb passes through them.
    if (i == 0 || i == n - 1) {
      const float z = i == 0 ? c * 0.5f + 0.2f : -(c * 0.5f + 0.2f);
      AddComponent(st, Trigger(0, 0.9f, z, c * 0.9f, 1.8f, 0.4f));
      st["children"] = Json::array({Panel(b, "Hint", 0, 1.0f, z, 0.1f, kHintColour)});
    }
    steps.push_back(Ref(st["id"]));
    Add(o, st);
  }
  // Treads: the rise under each middle stop, kept within the run's cells; the top one flush with the landing.
  const float d = length / static_cast<float>(n - 1);
  const float runStart = c * 0.5f, runEnd = length - c * 0.5f;
  for (int i = 1; i < n; ++i) {
    const float at = d * static_cast<float>(i);
    const float from = std::max(runStart, at - d / 2), to = std::min(runEnd, i == n - 1 ? runEnd : at + d / 2);
    if (to - from < 0.02f) continue;
    const float h = (y1 - y0) * static_cast<float>(i) / static_cast<float>(n - 1);
    const float mid = (from + to) / 2;
    const float sx = uz != 0 ? c * 0.96f : to - from, sz = uz != 0 ? to - from : c * 0.96f;
    Add(o, b.Solid("Tread" + std::to_string(i), bx + ux * mid, y0 + h / 2, bz + uz * mid, sx, h, sz, kTread));
  }
  // The railing round the stairwell, on every side that borders open floor but the landing's.
  for (size_t k = 0; k < s.rows.size(); ++k) {
    const int wr = RowAbove(plan, s.rows[k]), wc = s.cols[k];
    float wx, wz;
    CellCentre(plan, wr, wc, wx, wz);
    for (Facing f : {Facing::North, Facing::East, Facing::South, Facing::West}) {
      int dr = f == Facing::North ? -1 : f == Facing::South ? 1 : 0;
      int dc = f == Facing::East ? 1 : f == Facing::West ? -1 : 0;
      const int nr = wr + dr, nc = wc + dc;
      if (nr < 0 || nc < 0 || nr >= plan.rows() || nc >= plan.cols()) continue;
      if (nr == s.topRow && nc == s.topCol) continue;
      const CellKind k2 = plan.grid[nr][nc].kind;
      if (k2 == CellKind::Wall || k2 == CellKind::Well || k2 == CellKind::Outside) continue;
      float fx, fz;
      StepOf(f, fx, fz);
      const float sx = fz != 0 ? c : 0.06f, sz = fz != 0 ? 0.06f : c;
      Add(o, b.Solid("Rail", wx + fx * (c / 2 - 0.03f), y1 + 0.45f, wz + fz * (c / 2 - 0.03f), sx, 0.9f, sz, kRail));
    }
  }
  // A lamp over the stairwell: under the slab the sun does not reach the treads.
  Json lamp = b.Object("StairLight");
  lamp["position"] = Vec(bx + ux * length / 2, y1 + 2.0f, bz + uz * length / 2);
  lamp["components"] = Json::array({Json{
      {"type", "Light"},
      {"fields",
       {{"type", "Point"}, {"color", Json::array({1.0, 0.96, 0.88, 1.0})}, {"intensity", 0.9}, {"range", 6.0}}}}});
  Add(o, lamp);
  o["components"] = Json::array({Json{{"type", "Stairs"}, {"fields", {{"_steps", steps}}}}});
  return o;
}

// One station of an elevator pair; the leaves hang under a node scaled so that the game's fixed slide
// of 2 local units opens half a cell each way, into the walls beside the shaft.
Json Station(SceneBuilder& b, const ElevatorDef& e, int row, bool lower, long selfId, long otherId, long cabinId,
             bool cabinHere) {
  const Plan& plan = b.plan;
  const float c = plan.cell;
  float x, z, fx, fz;
  CellCentre(plan, row, e.col, x, z);
  StepOf(e.front, fx, fz);
  const float y = FloorAt(plan, row), yaw = YawOf(e.front);
  const float a = yaw * kPi / 180.0f;
  const float rx = std::cos(a), rz = -std::sin(a);  // the station's right, seen from inside
  Json o;
  o["id"] = selfId;
  o["name"] = std::string("Elevator") + (lower ? "Lower" : "Upper");
  o["position"] = Vec(x, y, z);
  Json posInt = b.Object("PosInt");
  posInt["rotation"] = Vec(0, yaw, 0);
  Add(o, posInt);
  Json leaves = b.Object("Leaves");
  leaves["position"] = Vec(fx * c * 0.5f, 0, fz * c * 0.5f);
  leaves["rotation"] = Vec(0, yaw, 0);
  leaves["scale"] = Vec(0.25f * c, 1, 1);
  const float h = plan.doorHeight - 0.02f;
  long left[2], right[2];
  for (int side = 0; side < 2; ++side)
    for (int layer = 0; layer < 2; ++layer) {
      Json leaf = b.Part(std::string(side ? "Right" : "Left") + (layer ? "Outer" : "Inner"), side ? 1.0f : -1.0f, h / 2,
                         layer ? 0.035f : -0.035f, 2.0f, h, 0.03f, layer ? kSteel : kBrushed);
      // Where the two halves meet, a dark edge on each.
      Add(leaf, b.Part("Edge", side ? -0.498f : 0.498f, 0, 0, 0.004f, 1, 1.2f, kSeam));
      AddComponent(leaf, Json{{"type", "BoxCollider"}, {"fields", {{"size", Vec(1, 1, 1)}}}});
      AddComponent(leaf, KinematicBody());
      (side ? right : left)[layer] = leaf["id"];
      Add(leaves, leaf);
    }
  Add(o, leaves);
  // Over the opening up to the slab: the lintel.
  const StoreyDef& st = StoreyAt(plan, row);
  const float lintel = st.wallHeight - plan.doorHeight;
  if (lintel > 0.01f) {
    const float sx = fz != 0 ? c : 0.2f, sz = fz != 0 ? 0.2f : c;
    Add(o, b.Solid("Lintel", fx * c * 0.5f, plan.doorHeight + lintel / 2, fz * c * 0.5f, sx, lintel, sz, kSteel));
  }
  long canvasId = 0;
  Add(o, Panel(b, "Call", fx * (c * 0.5f + 0.08f) + rx * (c * 0.5f + 0.12f), 1.25f,
               fz * (c * 0.5f + 0.08f) + rz * (c * 0.5f + 0.12f), 0.16f, kCallColour, &canvasId));
  o["components"] = Json::array({Json{{"type", "Elevator"},
                                      {"fields",
                                       {{"seconElevator", Ref(otherId)},
                                        {"posInt", Ref(posInt["id"])},
                                        {"elevator", Ref(cabinId)},
                                        {"haveElevator", cabinHere},
                                        {"canvas", Ref(canvasId)},
                                        {"doorLeft", Json::array({Ref(left[0]), Ref(left[1])})},
                                        {"doorRight", Json::array({Ref(right[0]), Ref(right[1])})}}}}});
  return o;
}

// The cabin: floor, back and sides, a roof with a lamp; open towards the stations' leaves.
Json Cabin(SceneBuilder& b, const ElevatorDef& e, int row, long id) {
  const Plan& plan = b.plan;
  const float c = plan.cell, w = c * 0.9f, H = plan.doorHeight + 0.05f;
  float x, z;
  CellCentre(plan, row, e.col, x, z);
  Json o;
  o["id"] = id;
  o["name"] = "Cabin";
  o["position"] = Vec(x, FloorAt(plan, row), z);
  o["rotation"] = Vec(0, YawOf(e.front), 0);
  AddComponent(o, KinematicBody());
  Add(o, b.Solid("Floor", 0, 0.02f, 0, w, 0.04f, w, kSteel));
  Add(o, b.Solid("Back", 0, H / 2, -w / 2, w, H, 0.04f, kCabin));
  Add(o, b.Solid("SideA", -w / 2, H / 2, 0, 0.04f, H, w, kCabin));
  Add(o, b.Solid("SideB", w / 2, H / 2, 0, 0.04f, H, w, kCabin));
  Add(o, b.Solid("Roof", 0, H, 0, w, 0.04f, w, kSteel));
  Json lamp = b.Part("Lamp", 0, H - 0.03f, 0, w * 0.4f, 0.02f, w * 0.4f, kLamp);
  lamp["components"][0]["fields"]["material"]["emission"] = Json::array({0.9, 0.85, 0.7});
  Add(o, lamp);
  Json light = b.Object("CabinLight");
  light["position"] = Vec(0, H - 0.25f, -w * 0.2f);
  light["components"] = Json::array({Json{
      {"type", "Light"},
      {"fields",
       {{"type", "Point"}, {"color", Json::array({1.0, 0.95, 0.85, 1.0})}, {"intensity", 0.8}, {"range", 2.0}}}}});
  Add(o, light);
  Add(o, b.Part("Rail", 0, 0.95f, -w / 2 + 0.05f, w * 0.8f, 0.04f, 0.04f, kSteel));
  Json buttons = b.Part("Buttons", w / 2 - 0.03f, 1.2f, w / 4, 0.02f, 0.3f, 0.12f, kRail);
  buttons["layer"] = kLayerInteractIgnored;
  Add(o, buttons);
  return o;
}

}  // namespace

Json Storeys(SceneBuilder& b, std::vector<long>& stairs, std::vector<long>& stations) {
  const Plan& plan = b.plan;
  Json out = Json::array();
  if (!plan.stairs.empty()) {
    Json g = b.Object("Staircases");
    g["children"] = Json::array();
    for (size_t i = 0; i < plan.stairs.size(); ++i) {
      const StairsDef& s = plan.stairs[i];
      if (s.bottomRow < 0 || s.topRow < 0) continue;
      long id = 0;
      g["children"].push_back(Staircase(b, s, static_cast<int>(i), id));
      stairs.push_back(id);
    }
    out.push_back(g);
  }
  if (!plan.elevators.empty()) {
    Json g = b.Object("Elevators");
    g["children"] = Json::array();
    for (size_t i = 0; i < plan.elevators.size(); ++i) {
      const ElevatorDef& e = plan.elevators[i];
      if (e.lowerRow < 0) continue;
      Json pair = b.Object("Elevator" + std::to_string(i));
      const long lowerId = b.Id(), upperId = b.Id(), cabinId = b.Id();
      const bool cabinLow = e.cabinStorey == StoreyAt(plan, e.lowerRow).index;
      Add(pair, Station(b, e, e.lowerRow, true, lowerId, upperId, cabinId, cabinLow));
      Add(pair, Station(b, e, e.upperRow, false, upperId, lowerId, cabinId, !cabinLow));
      Add(pair, Cabin(b, e, cabinLow ? e.lowerRow : e.upperRow, cabinId));
      stations.push_back(lowerId);
      stations.push_back(upperId);
      g["children"].push_back(pair);
    }
    out.push_back(g);
  }
  return out;
}

}  // namespace house
