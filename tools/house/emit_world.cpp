// What the house holds beside its walls: furniture with the proportions of its kind, hinged doors in
// the doorways, and the wardrobes, cupboards, fridges and props that stand over hiding spots.
#include <algorithm>
#include <cmath>

#include "emit_json.hpp"
#include "house.hpp"

namespace house {

namespace {

using namespace emit;

const float kWood[3] = {0.55f, 0.38f, 0.24f};
const float kDarkWood[3] = {0.4f, 0.27f, 0.17f};
const float kWhite[3] = {0.93f, 0.93f, 0.92f};
const float kMetal[3] = {0.7f, 0.7f, 0.72f};
const float kLinen[3] = {0.95f, 0.94f, 0.9f};
const float kGreen[3] = {0.25f, 0.55f, 0.25f};
const float kClay[3] = {0.7f, 0.4f, 0.28f};
const float kWater[3] = {0.6f, 0.8f, 0.92f};
const float kHint[4] = {1.0f, 0.92f, 0.35f, 0.9f};

float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  return std::round(a * 1000.0f) / 1000.0f;
}

Json Colour(const float c[3]) {
  return Json::array({c[0], c[1], c[2], 1.0});
}

Json BoxCollider(float cx, float cy, float cz, float sx, float sy, float sz) {
  return Json{{"type", "BoxCollider"},
              {"fields", {{"center", Vec(cx, cy, cz)}, {"size", Vec(sx, sy, sz)}, {"friction", 0}}}};
}

Json Body(bool kinematic, bool gravity) {
  return Json{{"type", "Rigidbody"}, {"fields", {{"mass", 1}, {"useGravity", gravity}, {"isKinematic", kinematic}}}};
}

// The tap hint: a small yellow disc in the world that turns to the camera.
Json Hint(SceneBuilder& b, const std::string& name, float x, float y, float z, float size) {
  return Panel(b, name, x, y, z, size, kHint);
}

// A door's leaf along the door node's +x, `length` long, `height` tall; its collider is the door's own.
Json HingedLeaf(SceneBuilder& b, Json& door, float length, float height, const float colour[3]) {
  AddComponent(door, BoxCollider(length / 2, height / 2, 0, length, height, 0.06f));
  Json leaf = b.Part("Leaf", length / 2, height / 2, 0, length, height, 0.045f, colour);
  Add(door, leaf);
  Add(door,
      b.Part("KnobA", length - 0.09f, std::min(1.0f, height * 0.55f), 0.04f, 0.05f, 0.05f, 0.05f, kMetal, "Sphere"));
  Add(door,
      b.Part("KnobB", length - 0.09f, std::min(1.0f, height * 0.55f), -0.04f, 0.05f, 0.05f, 0.05f, kMetal, "Sphere"));
  return leaf;
}

Json DoorComponent(float endYaw, float reset, bool enabled) {
  return Json{{"type", "Door"},
              {"fields", {{"endRot", Vec(0, Wrap360(endYaw), 0)}, {"timeBeforeReset", reset}, {"isEnabled", enabled}}}};
}

// Whether the cell beside the one in front of a spot, to the kid's right (+1) or left (-1), is open floor.
bool FrontSideOpen(const Plan& plan, const SpotDef& spot, int row, int col, int side) {
  int fr = spot.facing == Facing::North ? -1 : spot.facing == Facing::South ? 1 : 0;
  int fc = spot.facing == Facing::East ? 1 : spot.facing == Facing::West ? -1 : 0;
  // The kid's right, on the page: facing north it is east (+col), facing east it is south (+row).
  const int rr = fc * side, rc = -fr * side;
  const int r = row + fr + rr, c = col + fc + rc;
  return r >= 0 && c >= 0 && r < plan.rows() && c < plan.cols() && Walkable(plan.grid[r][c].kind);
}

}  // namespace

Json SceneBuilder::Object(const std::string& name) {
  Json o;
  o["id"] = Id();
  o["name"] = name;
  return o;
}

Json SceneBuilder::Part(const std::string& name, float x, float y, float z, float sx, float sy, float sz,
                        const float colour[3], const char* mesh) {
  Json o = Object(name);
  o["position"] = Vec(x, y, z);
  o["scale"] = Vec(sx, sy, sz);
  o["components"] = Json::array(
      {Json{{"type", "MeshRenderer"}, {"fields", {{"mesh", mesh}, {"material", {{"color", Colour(colour)}}}}}}});
  return o;
}

Json SceneBuilder::Solid(const std::string& name, float x, float y, float z, float sx, float sy, float sz,
                         const float colour[3]) {
  Json o = Part(name, x, y, z, sx, sy, sz, colour);
  AddComponent(o, BoxCollider(0, 0, 0, 1, 1, 1));
  return o;
}

// ---------------------------------------------------------------- furniture in the plan

Json FurnitureShape(SceneBuilder& b, const FurnitureDef& f, int row, int col, int rows, int cols, int index) {
  if (f.IsDecor()) return DecorShape(b, f, row, col, rows, cols, index);
  const Plan& plan = b.plan;
  float x0, z0, x1, z1;
  CellCentre(plan, row, col, x0, z0);
  CellCentre(plan, row + rows - 1, col + cols - 1, x1, z1);
  // A hair smaller than its cells so it never fuses with the walls around it.
  const float w = cols * plan.cell - 0.02f, d = rows * plan.cell - 0.02f, h = f.height;
  const float* c = f.hasColor ? f.color : nullptr;
  Json o = b.Object(f.name + std::to_string(index));
  if (f.interactIgnored) o["layer"] = kLayerInteractIgnored;
  o["position"] = Vec((x0 + x1) / 2, FloorAt(plan, row), (z0 + z1) / 2);
  AddComponent(o, BoxCollider(0, h / 2, 0, w, h, d));

  // Which side faces the room: the first side (S, N, E, W) with open floor along it.
  auto openSide = [&](Facing side) {
    int dr = side == Facing::North ? -1 : side == Facing::South ? 1 : 0;
    int dc = side == Facing::East ? 1 : side == Facing::West ? -1 : 0;
    int r0 = dr < 0 ? row - 1 : dr > 0 ? row + rows : row, r1 = dr != 0 ? r0 : row + rows - 1;
    int c0 = dc < 0 ? col - 1 : dc > 0 ? col + cols : col, c1 = dc != 0 ? c0 : col + cols - 1;
    for (int r = r0; r <= r1; ++r)
      for (int cc = c0; cc <= c1; ++cc)
        if (r < 0 || cc < 0 || r >= plan.rows() || cc >= plan.cols() || !Walkable(plan.grid[r][cc].kind)) return false;
    return true;
  };
  Facing front = Facing::South;
  for (Facing s : {Facing::South, Facing::North, Facing::East, Facing::West})
    if (openSide(s)) {
      front = s;
      break;
    }
  float fx, fz;
  StepOf(front, fx, fz);
  const bool longX = w >= d;

  auto part = [&](const std::string& n, float px, float py, float pz, float sx, float sy, float sz, const float* colour,
                  const char* mesh = "Box") { Add(o, b.Part(n, px, py, pz, sx, sy, sz, colour, mesh)); };
  switch (f.kind) {
    case FurnitureKind::Table: {
      const float* top = c ? c : kWood;
      part("Top", 0, h - 0.03f, 0, w, 0.06f, d, top);
      for (int i = 0; i < 4; ++i)
        part("Leg" + std::to_string(i), (i & 1 ? 1 : -1) * (w / 2 - 0.07f), (h - 0.06f) / 2,
             (i & 2 ? 1 : -1) * (d / 2 - 0.07f), 0.07f, h - 0.06f, 0.07f, kDarkWood);
      break;
    }
    case FurnitureKind::Bed: {
      // The head against the wall at one end of the long axis (the end away from the room's side).
      const float* cover = c ? c : kGreen;
      part("Frame", 0, 0.12f, 0, w, 0.24f, d, kWood);
      part("Mattress", 0, 0.24f + (h - 0.24f) / 2, 0, w - 0.06f, h - 0.24f, d - 0.06f, kLinen);
      const float len = longX ? w : d;
      const float endSign = (longX ? fx : fz) > 0 ? -1.0f : 1.0f;  // away from the room
      const float ex = longX ? endSign * (len / 2 - 0.04f) : 0, ez = longX ? 0 : endSign * (len / 2 - 0.04f);
      part("Blanket", longX ? -endSign * 0.18f * len / 2 : 0, h + 0.01f, longX ? 0 : -endSign * 0.18f * len / 2,
           longX ? len * 0.62f : w - 0.04f, 0.05f, longX ? d - 0.04f : len * 0.62f, cover);
      part("Headboard", ex, (h + 0.5f) / 2, ez, longX ? 0.08f : w, h + 0.5f, longX ? d : 0.08f, kDarkWood);
      part("Pillow", longX ? endSign * (len / 2 - 0.3f) : 0, h + 0.06f, longX ? 0 : endSign * (len / 2 - 0.3f),
           longX ? 0.3f : w * 0.6f, 0.12f, longX ? d * 0.6f : 0.3f, kLinen);
      break;
    }
    case FurnitureKind::Sofa: {
      const float* cloth = c ? c : kGreen;
      part("Seat", 0, 0.22f, 0, w, 0.44f, d, cloth);
      // The back along the long side away from the room.
      const float bx = longX ? 0 : -fx * (w / 2 - 0.1f), bz = longX ? -fz * (d / 2 - 0.1f) : 0;
      part("Back", bx, h / 2, bz, longX ? w : 0.2f, h, longX ? 0.2f : d, cloth);
      for (int s = -1; s <= 1; s += 2)
        part(s < 0 ? "ArmA" : "ArmB", longX ? s * (w / 2 - 0.08f) : 0, 0.3f, longX ? 0 : s * (d / 2 - 0.08f),
             longX ? 0.16f : w, 0.6f, longX ? d : 0.16f, cloth);
      break;
    }
    case FurnitureKind::Shelves: {
      const float* wood = c ? c : kWood;
      for (int s = -1; s <= 1; s += 2)
        part(s < 0 ? "SideA" : "SideB", longX ? s * (w / 2 - 0.02f) : 0, h / 2, longX ? 0 : s * (d / 2 - 0.02f),
             longX ? 0.04f : w, h, longX ? d : 0.04f, wood);
      for (int i = 0; i < 4; ++i)
        part("Board" + std::to_string(i), 0, 0.05f + i * (h - 0.1f) / 3, 0, w, 0.03f, d, wood);
      part("Back", longX ? 0 : -fx * (w / 2 - 0.01f), h / 2, longX ? -fz * (d / 2 - 0.01f) : 0, longX ? w : 0.02f, h,
           longX ? 0.02f : d, kDarkWood);
      part("Books", longX ? -w * 0.2f : 0, 0.05f + (h - 0.1f) / 3 + 0.12f, longX ? 0 : -d * 0.2f,
           longX ? w * 0.4f : w * 0.7f, 0.22f, longX ? d * 0.7f : d * 0.4f, kClay);
      break;
    }
    case FurnitureKind::Wardrobe:
    case FurnitureKind::Cupboard:
    case FurnitureKind::Fridge: {
      const bool fridge = f.kind == FurnitureKind::Fridge;
      const float* body = c ? c : fridge ? kWhite : kWood;
      part("Body", 0, h / 2, 0, w, h, d, body);
      // Two leaves drawn on the room side, with their handles.
      const float along = (front == Facing::North || front == Facing::South) ? w : d;
      for (int s = -1; s <= 1; s += 2) {
        const float off = s * along / 4;
        const float px = (front == Facing::North || front == Facing::South) ? off : fx * (w / 2 + 0.005f);
        const float pz = (front == Facing::North || front == Facing::South) ? fz * (d / 2 + 0.005f) : off;
        const bool ns = front == Facing::North || front == Facing::South;
        part(s < 0 ? "LeafA" : "LeafB", px, h / 2, pz, ns ? along / 2 - 0.02f : 0.01f, h - 0.06f,
             ns ? 0.01f : along / 2 - 0.02f, fridge ? kWhite : kDarkWood);
        const float hx = ns ? s * 0.06f : fx * (w / 2 + 0.02f), hz = ns ? fz * (d / 2 + 0.02f) : s * 0.06f;
        part(s < 0 ? "HandleA" : "HandleB", hx, h * 0.55f, hz, 0.03f, 0.2f, 0.03f, kMetal);
        if (fridge) break;  // one door on a fridge
      }
      break;
    }
    case FurnitureKind::Bath: {
      part("Tub", 0, (h - 0.02f) / 2, 0, w, h - 0.02f, d, c ? c : kWhite);
      part("Rim", 0, h - 0.01f, 0, w, 0.02f, d, kWhite);
      part("Water", 0, h + 0.002f, 0, w - 0.16f, 0.01f, d - 0.16f, kWater);
      break;
    }
    case FurnitureKind::Plant: {
      const float pot = std::min(w, d) * 0.5f;
      part("Pot", 0, 0.2f, 0, pot, 0.2f, pot, kClay, "Cylinder");
      part("Leaves", 0, 0.4f + (h - 0.4f) / 2, 0, std::min(w, d) * 0.8f, h - 0.4f, std::min(w, d) * 0.8f,
           c ? c : kGreen, "Sphere");
      break;
    }
    case FurnitureKind::Counter: {
      part("Base", 0, (h - 0.04f) / 2, 0, w - 0.02f, h - 0.04f, d - 0.02f, c ? c : kWhite);
      part("Top", 0, h - 0.02f, 0, w, 0.04f, d, kDarkWood);
      break;
    }
    default: part("Box", 0, h / 2, 0, w, h, d, c ? c : f.color); break;
  }
  AddContactShadow(b, o, 0, 0, w, d);
  return o;
}

// ---------------------------------------------------------------- hinged doors

Json Doors(SceneBuilder& b, WorldIds& ids) {
  const Plan& plan = b.plan;
  Json g = b.Object("Doors");
  g["children"] = Json::array();
  for (int r = 0; r < plan.rows(); ++r)
    for (int c = 0; c < plan.cols(); ++c) {
      const Cell& cell = plan.grid[r][c];
      if (cell.kind != CellKind::Door || cell.ch == 'D') continue;
      const DoorDef* def = plan.FindDoor(cell.ch);
      if (!def) continue;
      float x, z, hx, hz, sx, sz;
      CellCentre(plan, r, c, x, z);
      StepOf(def->hinge, hx, hz);
      StepOf(def->swing, sx, sz);
      const float gap = 0.02f;
      const float length = plan.cell - 2 * gap;
      // The leaf runs from the hinge across the doorway; +x of the door node is along it.
      const float dx = -hx, dz = -hz;
      const float baseYaw = std::atan2(-dz, dx) * 180.0f / kPi;
      // Turning +90 takes the leaf's direction (dx, dz) to (dz, -dx).
      const float sign = (std::abs(dz - sx) < 1e-3f && std::abs(-dx - sz) < 1e-3f) ? 1.0f : -1.0f;
      Json door = b.Object("Door" + std::string(1, cell.ch) + "_" + std::to_string(g["children"].size()));
      // The walking graph has no node in a locked doorway, so it lists only the doors that open.
      if (def->enabled) ids.doors.push_back(door["id"]);
      door["position"] = Vec(x + hx * (plan.cell / 2 - gap), FloorAt(plan, r), z + hz * (plan.cell / 2 - gap));
      door["rotation"] = Vec(0, Wrap360(baseYaw), 0);
      HingedLeaf(b, door, length, plan.doorHeight - 0.02f, kWood);
      AddComponent(door, DoorComponent(baseYaw + sign * def->open, def->timeBeforeReset, def->enabled));
      Add(door, Hint(b, "Hint", length * 0.75f, 1.35f, 0, 0.16f));
      g["children"].push_back(door);
    }
  return g;
}

// ---------------------------------------------------------------- what stands over a spot

Json Cover(SceneBuilder& b, const SpotDef& spot, const FurnitureDef& f, int row, int col, int index) {
  const Plan& plan = b.plan;
  float x, z;
  CellCentre(plan, row, col, x, z);
  // Built in the spot's own frame: +z is where the kid looks out and the seeker taps from.
  const float h = plan.cell / 2 - 0.02f;
  Json o = b.Object(f.name + "_" + std::string(1, spot.letter) + std::to_string(index));
  o["position"] = Vec(x, FloorAt(plan, row), z);
  o["rotation"] = Vec(0, YawOf(spot.facing), 0);
  const float* c = f.hasColor ? f.color : nullptr;

  auto shell = [&](float H, const float* colour) {
    Add(o, b.Solid("Back", 0, H / 2, -h + 0.02f, 2 * h, H, 0.04f, colour));
    Add(o, b.Solid("SideA", -h + 0.02f, H / 2, 0, 0.04f, H, 2 * h, colour));
    Add(o, b.Solid("SideB", h - 0.02f, H / 2, 0, 0.04f, H, 2 * h, colour));
    Add(o, b.Solid("Top", 0, H - 0.02f, 0, 2 * h, 0.04f, 2 * h, colour));
  };

  switch (f.kind) {
    case FurnitureKind::Wardrobe:
    case FurnitureKind::Cupboard: {
      const float H = f.kind == FurnitureKind::Wardrobe ? std::max(f.height, 1.6f) : std::max(f.height, 1.1f);
      const float* wood = c ? c : kWood;
      shell(H, wood);
      // Two leaves hung on the front corners, opening outwards; the front's own collider takes the first tap.
      const float leaf = h - 0.01f;
      long leftId = 0, rightId = 0;
      for (int s = -1; s <= 1; s += 2) {
        Json door = b.Object(s < 0 ? "LeftDoor" : "RightDoor");
        (s < 0 ? leftId : rightId) = door["id"];
        door["position"] = Vec(s * h, 0, h);
        const float baseYaw = s < 0 ? 0.0f : 180.0f;
        door["rotation"] = Vec(0, baseYaw, 0);
        HingedLeaf(b, door, leaf, H - 0.04f, kDarkWood);
        AddComponent(door, DoorComponent(baseYaw + (s < 0 ? -100.0f : 100.0f), 10, true));
        Add(o, door);
      }
      Json icon = Hint(b, "Icon", 0, H + 0.2f, h, 0.22f);
      const long iconId = icon["id"];
      Add(o, icon);
      AddComponent(o, BoxCollider(0, H / 2, h + 0.04f, 2 * h, H, 0.02f));
      AddComponent(o,
                   Json{{"type", "Furniture"},
                        {"fields", {{"leftDoor", Ref(leftId)}, {"rightDoor", Ref(rightId)}, {"icon", Ref(iconId)}}}});
      break;
    }
    case FurnitureKind::Fridge:
    case FurnitureKind::Panel: {
      const bool fridge = f.kind == FurnitureKind::Fridge;
      Json screws = Json::array(), ends = Json::array(), speeds = Json::array();
      long frigoId = 0, panelId = 0;
      std::vector<std::pair<float, float>> at;  // screw positions on the front (x, y)
      if (fridge) {
        const float H = std::max(f.height, 1.6f);
        shell(H, c ? c : kWhite);
        // The fridge door swings open once the bar that holds it is off.
        // The door folds back against whatever stands beside the cell in front (else it hangs on the
        // left). Its hinge is set 30 degrees round so that the door's own turn to (0, -120, 0) leaves it
        // square to the front, along that side, out of the seeker's way.
        const bool rightHinge = !FrontSideOpen(plan, spot, row, col, +1) && FrontSideOpen(plan, spot, row, col, -1);
        const float side = rightHinge ? 1.0f : -1.0f;
        Json hinge = b.Object("FridgeHinge");
        hinge["position"] = Vec(side * h, 0, h);
        hinge["rotation"] = Vec(0, 30, 0);
        Json frigo = b.Object("FridgeDoor");
        frigoId = frigo["id"];
        frigo["rotation"] = Vec(0, rightHinge ? 150 : 330, 0);
        // A kinematic body: a collider that moves must belong to one to be moved in the physics world.
        AddComponent(frigo, BoxCollider(h, H / 2, 0, 2 * h - 0.02f, H - 0.04f, 0.05f));
        AddComponent(frigo, Body(true, false));
        Add(frigo, b.Part("Leaf", h, H / 2, 0, 2 * h - 0.02f, H - 0.04f, 0.05f, c ? c : kWhite));
        Add(frigo, b.Part("Handle", 2 * h - 0.12f, H * 0.55f, 0.05f, 0.03f, 0.35f, 0.03f, kMetal));
        Add(hinge, frigo);
        Add(o, hinge);
        Json bar = b.Solid("Bar", 0, 1.0f, h + 0.06f, 2 * h, 0.12f, 0.04f, kMetal);
        panelId = bar["id"];
        AddComponent(bar, Body(true, true));
        Add(o, bar);
        at = {{-h + 0.08f, 1.0f}, {h - 0.08f, 1.0f}};
        speeds = Json::array({1.0, 0.7});
      } else {
        // A low panel closes the front of the alcove; the kid crouches behind it.
        const float H = std::max(f.height, 1.1f);
        Json panel = b.Solid("Panel", 0, H / 2, h, 2 * h, H, 0.04f, c ? c : kWhite);
        panelId = panel["id"];
        AddComponent(panel, Body(true, true));
        Add(o, panel);
        at = {{-h + 0.07f, 0.1f}, {h - 0.07f, 0.1f}, {-h + 0.07f, H - 0.1f}, {h - 0.07f, H - 0.1f}};
        speeds = Json::array({1.2, 0.6, 0.9, 1.5});
      }
      const float front = fridge ? h + 0.09f : h + 0.04f;
      for (size_t i = 0; i < at.size(); ++i) {
        Json screw = b.Part("Screw" + std::to_string(i), at[i].first, at[i].second, front, 0.05f, 0.05f, 0.03f, kMetal);
        AddComponent(screw, BoxCollider(0, 0, 0, 1, 1, 1));
        AddComponent(screw, Body(true, false));
        screws.push_back(Ref(screw["id"]));
        Add(o, screw);
        Json end = b.Object("ScrewEnd" + std::to_string(i));
        end["position"] = Vec(at[i].first, at[i].second, front + 0.25f);
        ends.push_back(Ref(end["id"]));
        Add(o, end);
      }
      Json fields = {
          {"screws", screws}, {"swrewEndPos", ends}, {"speed", speeds}, {"door", Ref(panelId)}, {"rot", Vec(0, 0, 90)}};
      if (frigoId) fields["frigo"] = Ref(frigoId);
      AddComponent(o, Json{{"type", "Demontable"}, {"fields", fields}});
      Add(o, Hint(b, "Hint", 0, fridge ? 1.35f : 1.3f, h + 0.12f, 0.2f));
      break;
    }
    case FurnitureKind::Curtain: {
      // The cloth hangs from a rod across the front and folds to one side when pulled.
      const float H = std::max(f.height, 1.8f);
      Add(o, b.Part("Rod", 0, H + 0.03f, h, 2 * h, 0.03f, 0.03f, kMetal, "Box"));
      Json pivot = b.Object("Part");
      pivot["position"] = Vec(-h, 0, h);
      Add(pivot, b.Part("Cloth", h, H / 2, 0, 2 * h, H, 0.03f, c ? c : kClay));
      Add(o, pivot);
      AddComponent(o, BoxCollider(0, H / 2, h, 2 * h, H, 0.06f));
      AddComponent(o, Json{{"type", "Animator"}, {"fields", {{"controller", "Animations/PropAction"}}}});
      AddComponent(o, Json{{"type", "Animated"}});
      Add(o, Hint(b, "Hint", 0, 1.4f, h + 0.1f, 0.2f));
      break;
    }
    case FurnitureKind::Crate: {
      // Six boxes stacked in front of the kid; each a piece that flies when the stack bursts.
      const float s = h;  // two across
      const float depth = 0.3f, zc = h - depth / 2 + 0.03f;
      int n = 0;
      for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 2; ++xi) {
          Json piece = b.Part("Piece" + std::to_string(n++), (xi ? 1 : -1) * s / 2, s / 2 + yi * s, zc, s - 0.02f,
                              s - 0.02f, depth, c ? c : kWood);
          AddComponent(piece, BoxCollider(0, 0, 0, 1, 1, 1));
          AddComponent(piece, Body(true, false));
          Add(o, piece);
        }
      AddComponent(o, BoxCollider(0, 1.5f * s, zc, 2 * s + 0.02f, 3 * s + 0.02f, depth + 0.04f));
      AddComponent(o, Json{{"type", "Shootable"}});
      Add(o, Hint(b, "Hint", 0, 3 * s + 0.2f, h, 0.2f));
      break;
    }
    default: break;
  }
  if (!f.IsProp() || f.kind == FurnitureKind::Crate) AddContactShadow(b, o, 0, 0, 2 * h, 2 * h);
  return o;
}

}  // namespace house
