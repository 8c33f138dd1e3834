// Turning a checked plan into a map scene file: the Map root, geometry, spots with their dog
// markers, kid markers, the start position and the walking graph.
#include <array>
#include <cmath>
#include <sstream>

#include "emit_json.hpp"
#include "house.hpp"

namespace house {

namespace {

using namespace emit;

constexpr float kFloorThickness = 0.2f;
// Collision layer indices of the engine's named layers.
constexpr int kLayerDefault = 0;

Json Colour(const float c[3]) {
  return Json::array({c[0], c[1], c[2], 1.0});
}

// Holds the plan by reference, so the plan must outlive it. Members are set up in the order they
// are declared: plan has to stay first, because the builder and the spotIds table are made from
// it.
struct Emitter {
  explicit Emitter(const Plan& p) : plan(p) {}
  const Plan& plan;
  SceneBuilder b{plan};
  WorldIds world;
  // Filled by Storeys and read by Nav, which writes the stair and elevator fields only when these
  // are not empty.
  std::vector<long> stairIds, stationIds;
  // The object id of the spot at each cell, 0 where there is none. Spots fills it and Covers reads
  // it.
  std::vector<std::vector<long>> spotIds =
      std::vector<std::vector<long>>(plan.rows(), std::vector<long>(plan.cols(), 0));

  long Id() { return b.Id(); }
  Json Object(const std::string& name) { return b.Object(name); }

  // A solid box of the house: drawn and collided with.
  Json Box(const std::string& name, float cx, float cy, float cz, float sx, float sy, float sz, const float colour[3],
           int layer) {
    Json o = Object(name);
    // The layer is written only when it differs from the default.
    if (layer != kLayerDefault) o["layer"] = layer;
    o["position"] = Vec(cx, cy, cz);
    o["scale"] = Vec(sx, sy, sz);
    Json mr;
    mr["type"] = "MeshRenderer";
    mr["fields"] = {{"mesh", "Box"}, {"material", {{"color", Colour(colour)}}}};
    Json bc;
    bc["type"] = "BoxCollider";
    // No friction: the seeker slides along walls and keeps its walking speed on the floor.
    bc["fields"] = {{"size", Vec(1, 1, 1)}, {"friction", 0}};
    o["components"] = Json::array({mr, bc});
    return o;
  }

  // Greedy merge of same-key cells into rectangles, in reading order.
  template <class Key>
  std::vector<std::array<int, 4>> Rects(Key key) {
    // The key is asked again for the same cell as rectangles grow, so it must give the same answer
    // throughout the scan.
    const int R = plan.rows(), C = plan.cols();
    std::vector<std::vector<char>> done(R, std::vector<char>(C, 0));
    std::vector<std::array<int, 4>> out;  // row, col, rows, cols
    for (int r = 0; r < R; ++r)
      for (int c = 0; c < C; ++c) {
        if (done[r][c] || !key(r, c)) continue;
        int w = 1;
        while (c + w < C && !done[r][c + w] && key(r, c + w)) ++w;
        int h = 1;
        for (;;) {
          if (r + h >= R) break;
          bool full = true;
          // The next row is taken only when it matches over the full width and none of it is used
          // yet. A partial row is left for a later rectangle.
          for (int i = 0; i < w && full; ++i) full = !done[r + h][c + i] && key(r + h, c + i);
          if (!full) break;
          ++h;
        }
        for (int i = 0; i < h; ++i)
          for (int j = 0; j < w; ++j) done[r + i][c + j] = 1;
        out.push_back({r, c, h, w});
      }
    return out;
  }

  // The middle of the first and last cell centres is the centre of the block. The size is counted
  // in whole cells, so neighbouring boxes meet without a gap.
  void RectCentre(const std::array<int, 4>& rc, float& x, float& z, float& sx, float& sz) {
    float x0, z0, x1, z1;
    CellCentre(plan, rc[0], rc[1], x0, z0);
    CellCentre(plan, rc[0] + rc[2] - 1, rc[1] + rc[3] - 1, x1, z1);
    x = (x0 + x1) / 2;
    z = (z0 + z1) / 2;
    sx = rc[3] * plan.cell;
    sz = rc[2] * plan.cell;
  }

  struct PlacedCell {
    // Points into plan.grid, so the grid must not be resized while these are in use. Spots also
    // compares this address to find the cell again.
    const Cell* cell;
    float x, z;
    float y = 0;  // its storey's floor
  };

  // The cells of one kind in reading order, with their centres.
  std::vector<PlacedCell> CellsOf(CellKind kind) const {
    std::vector<PlacedCell> out;
    for (int r = 0; r < plan.rows(); ++r)
      for (int c = 0; c < plan.cols(); ++c) {
        const Cell& cell = plan.grid[r][c];
        if (cell.kind != kind) continue;
        PlacedCell p{&cell, 0, 0, FloorAt(plan, r)};
        CellCentre(plan, r, c, p.x, p.z);
        out.push_back(p);
      }
    return out;
  }

  Json Geometry() {
    static const float kFloor[3] = {0.62f, 0.5f, 0.38f};
    static const float kWall[3] = {0.9f, 0.87f, 0.8f};
    static const float kLintel[3] = {0.8f, 0.76f, 0.7f};
    Json g = Object("Geometry");
    Json kids = Json::array();
    auto kind = [&](int r, int c) { return plan.grid[r][c].kind; };
    int n = 0;
    // An upper storey's floor is the ceiling of the one below.
    for (auto& rc : Rects([&](int r, int c) { return HasFloor(plan, r, c); })) {
      float x, z, sx, sz;
      RectCentre(rc, x, z, sx, sz);
      // The height comes from the rectangle's first row, so a rectangle must not run over rows of
      // two storeys. The walls and lintels below rely on the same.
      const float y = FloorAt(plan, rc[0]);
      // The centre is half a thickness below y, so the surface walked on lies exactly at the
      // storey's floor height.
      kids.push_back(Box("Floor" + std::to_string(n++), x, y - kFloorThickness / 2, z, sx, kFloorThickness, sz, kFloor,
                         kLayerDefault));
    }
    n = 0;
    for (auto& rc : Rects([&](int r, int c) { return kind(r, c) == CellKind::Wall; })) {
      float x, z, sx, sz;
      RectCentre(rc, x, z, sx, sz);
      const StoreyDef& st = StoreyAt(plan, rc[0]);
      kids.push_back(Box("Wall" + std::to_string(n++), x, st.floor + st.wallHeight / 2, z, sx, st.wallHeight, sz, kWall,
                         kLayerDefault));
    }
    // A window's sill and lintel are pieces of wall.
    Windows(b, kids, [&](const std::string& name, float cx, float cy, float cz, float sx, float sy, float sz) {
      return Box(name, cx, cy, cz, sx, sy, sz, kWall, kLayerDefault);
    });
    n = 0;
    for (auto& rc : Rects([&](int r, int c) { return kind(r, c) == CellKind::Door && plan.grid[r][c].ch == 'D'; })) {
      const StoreyDef& st = StoreyAt(plan, rc[0]);
      // With a wall of 2.6 and a door of 2.1 the lintel is 0.5 high, centred 2.35 above the floor.
      // A door about as high as the wall, or higher, gets none.
      const float lintel = st.wallHeight - plan.doorHeight;
      if (lintel <= 0.01f) continue;
      float x, z, sx, sz;
      RectCentre(rc, x, z, sx, sz);
      kids.push_back(Box("Lintel" + std::to_string(n++), x, st.floor + plan.doorHeight + lintel / 2, z, sx, lintel, sz,
                         kLintel, kLayerDefault));
    }
    // Flat decor does not match here, because ResolveDecor has made its cells Floor; FlatDecor
    // adds those pieces afterwards. n restarts for each definition.
    for (auto& f : plan.furniture) {
      n = 0;
      for (auto& rc : Rects([&](int r, int c) {
             return plan.grid[r][c].kind == CellKind::Furniture && plan.grid[r][c].ch == f.letter;
           }))
        kids.push_back(FurnitureShape(b, f, rc[0], rc[1], rc[2], rc[3], n++));
    }
    FlatDecor(b, kids);
    g["children"] = kids;
    return g;
  }

  Json Spots() {
    Json g = Object("Spots");
    Json kids = Json::array();
    int n = 0;
    for (const PlacedCell& p : CellsOf(CellKind::Spot)) {
      const SpotDef* def = plan.FindSpot(p.cell->ch);
      Json s = Object("Spot" + std::to_string(n++) + "_" + std::string(1, p.cell->ch));
      // PlacedCell keeps no row or column, so the cell is found again by its address to store the
      // spot's id where Covers looks for it.
      for (int r = 0; r < plan.rows(); ++r)
        for (int c = 0; c < plan.cols(); ++c)
          if (&plan.grid[r][c] == p.cell) spotIds[r][c] = s["id"];
      const float yaw = YawOf(def->facing);
      s["position"] = Vec(p.x, p.y, p.z);
      s["rotation"] = Vec(0, yaw, 0);
      s["components"] = Json::array({Json{{"type", "Spot"}, {"fields", {{"hide", def->hide}}}}});
      // The dog sits on the neighbouring cell and looks at the spot.
      int dr = def->dog == Facing::North ? -1 : def->dog == Facing::South ? 1 : 0;
      int dc = def->dog == Facing::East ? 1 : def->dog == Facing::West ? -1 : 0;
      // Rows count southward while z grows to the north, hence the minus sign.
      float wx = dc * plan.cell, wz = -dr * plan.cell;
      float a = yaw * kPi / 180;
      // The dog is a child of the turned spot, so its offset is turned back into the spot's frame.
      // For a spot with yaw 90 and a dog to the north, (0, cell) becomes (-cell, 0).
      float lx = wx * std::cos(a) - wz * std::sin(a);
      float lz = wx * std::sin(a) + wz * std::cos(a);
      // The direction from the dog back to the spot, less the spot's own yaw, which the child
      // inherits. In the same example -180 - 90 = -270, which the loops bring to 90, within 0 up
      // to but not including 360.
      float lookYaw = std::atan2(-wx, -wz) * 180 / kPi - yaw;
      while (lookYaw < 0) lookYaw += 360;
      while (lookYaw >= 360) lookYaw -= 360;
      Json d = Object("DogSpot");
      d["position"] = Vec(lx, 0, lz);
      d["rotation"] = Vec(0, lookYaw, 0);
      d["components"] = Json::array({Json{{"type", "DogSpot"}}});
      s["children"] = Json::array({d});
      kids.push_back(s);
    }
    g["children"] = kids;
    return g;
  }

  Json Generator(long& id) {
    Json g = Object("KidGenerator");
    // Handed back so that Emit can point the Map component's kids field at this object.
    id = g["id"];
    g["components"] = Json::array({Json{{"type", "KidGenerator"}, {"fields", {{"runDirection", plan.runDirection}}}}});
    Json kids = Json::array();
    int n = 0;
    for (const PlacedCell& p : CellsOf(CellKind::Marker)) {
      Json m = Object("Marker" + std::to_string(n++));
      m["position"] = Vec(p.x, p.y, p.z);
      m["rotation"] = Vec(0, YawOf(plan.kidsFacing), 0);
      kids.push_back(m);
    }
    g["children"] = kids;
    return g;
  }

  Json Start(long& id) {
    Json s = Object("StartPos");
    id = s["id"];
    const std::vector<PlacedCell> starts = CellsOf(CellKind::Start);
    // Without a start cell the object is still returned with its id, so the Map's reference to it
    // holds; it just has no position.
    if (starts.empty()) return s;
    // When there are several start cells, the first in reading order counts.
    const PlacedCell& p = starts.front();
    const char ch = p.cell->ch;
    Facing f = ch == '^' ? Facing::North : ch == '>' ? Facing::East : ch == 'v' ? Facing::South : Facing::West;
    s["position"] = Vec(p.x, p.y, p.z);
    s["rotation"] = Vec(0, YawOf(f), 0);
    return s;
  }

  // Wardrobes, cupboards, fridges and props over the spots, in reading order of the spots.
  Json Covers() {
    Json g = Object("Props");
    g["children"] = Json::array();
    int n = 0;
    for (int r = 0; r < plan.rows(); ++r)
      for (int c = 0; c < plan.cols(); ++c) {
        const Cell& cell = plan.grid[r][c];
        if (cell.kind != CellKind::Spot) continue;
        const SpotDef* s = plan.FindSpot(cell.ch);
        const FurnitureDef* f = s && s->cover ? plan.FindFurniture(s->cover) : nullptr;
        if (!f || !f->CanCover()) continue;
        Json cover = Cover(b, *s, *f, r, c, n++);
        // The two lists run in parallel: the cover at one index belongs to the spot at the same
        // index. Push to both or to neither.
        world.covers.push_back(cover["id"]);
        world.coveredSpots.push_back(spotIds[r][c]);
        g["children"].push_back(cover);
      }
    return g;
  }

  Json Nav(const NavGraph& nav) {
    // Nodes keep the graph's order because the links name them by index. Leaving one out or
    // sorting them here would break the links.
    Json nodes = Json::array();
    for (auto& n : nav.nodes) {
      float x, z;
      CellCentre(plan, n.row, n.col, x, z);
      nodes.push_back(Vec(x, FloorAt(plan, n.row), z));
    }
    Json links = Json::array();
    // Pairs are written flat: links 0-1 and 1-2 become 0, 1, 1, 2.
    for (auto& [a, b] : nav.links) {
      links.push_back(a);
      links.push_back(b);
    }
    auto refs = [](const std::vector<long>& ids) {
      Json a = Json::array();
      for (long id : ids) a.push_back(Json{{"ref", id}});
      return a;
    };
    Json fields = {{"cell", plan.cell}, {"nodes", nodes}, {"links", links}};
    // Only houses with doors or covers carry these, so older scene files stay as they were.
    if (!nav.doorNodes.empty()) {
      fields["doorNodes"] = nav.doorNodes;
      // world.doors is filled by Doors, so that call must come before this one.
      fields["doors"] = refs(world.doors);
    }
    if (!world.covers.empty()) {
      fields["covers"] = refs(world.covers);
      fields["coveredSpots"] = refs(world.coveredSpots);
    }
    // The taps between storeys: a staircase from its foot to its landing, an elevator's two fronts.
    if (!stairIds.empty()) {
      Json pairs = Json::array();
      for (auto& [a, b] : nav.stairLinks) pairs.push_back(a), pairs.push_back(b);
      fields["stairNodes"] = pairs;
      fields["stairs"] = refs(stairIds);
    }
    if (!stationIds.empty()) {
      Json pairs = Json::array();
      for (auto& [a, b] : nav.elevatorLinks) pairs.push_back(a), pairs.push_back(b);
      fields["elevatorNodes"] = pairs;
      fields["elevators"] = refs(stationIds);
    }
    return Json{{"type", "NavGraph"}, {"fields", fields}};
  }
};

}  // namespace

// The order of calls matters. Spots runs before Covers, which needs the spot ids; Doors, Covers
// and Storeys run before Nav, which lists the ids they collect; Generator and Start run before the
// Map component that refers to them.
Json Emit(const Plan& plan, const NavGraph& nav) {
  Emitter e(plan);
  Json root = e.Object("Map" + std::to_string(plan.index));
  long genId = 0, startId = 0;
  Json geometry = e.Geometry();
  const RoomMap rooms = FloodRooms(plan);
  Json looks = RoomLooks(e.b, rooms);
  Json spots = e.Spots();
  // A null Json marks a group the plan does not have, and the code below then adds no child for
  // it.
  Json doors = e.plan.doors.empty() ? Json() : Doors(e.b, e.world);
  Json props = e.Covers();
  Json storeys = e.plan.stairs.empty() && e.plan.elevators.empty() ? Json() : Storeys(e.b, e.stairIds, e.stationIds);
  Json bonuses = plan.bonuses.empty() ? Json() : Bonuses(e.b);
  Json aids = plan.aids.empty() ? Json() : Aids(e.b);
  Json gen = e.Generator(genId);
  Json start = e.Start(startId);
  Json sun = e.Object("Sun");
  sun["rotation"] = Vec(55, 35, 0);
  // Indoors under ceilings: a soft sun (it has no shadows, so it only shades the faces) and an even
  // ambient; the room lamps give the pools of light.
  sun["components"] = Json::array({Json{
      {"type", "Light"},
      {"fields", {{"type", "Directional"}, {"color", Json::array({1.0, 0.96, 0.88, 1.0})}, {"intensity", 0.3}}}}});
  root["components"] = Json::array({Json{{"type", "Map"},
                                         {"fields",
                                          {{"kids", {{"ref", genId}}},
                                           {"startPos", {{"ref", startId}}},
                                           {"timePerFind", plan.timePerFind},
                                           {"starGoal", plan.starGoal}}}},
                                    e.Nav(nav),
                                    Json{{"type", "SceneLighting"},
                                         {"fields",
                                          {{"ambientSkyColor", Json::array({0.5, 0.5, 0.52, 1.0})},
                                           {"ambientEquatorColor", Json::array({0.46, 0.44, 0.42, 1.0})},
                                           {"ambientGroundColor", Json::array({0.62, 0.6, 0.57, 1.0})}}}}});
  root["children"] = Json::array({geometry, looks, spots});
  if (!doors.is_null()) root["children"].push_back(doors);
  // Covers returns its group even when it is empty, so the children are tested here instead of
  // null.
  if (!props["children"].empty()) root["children"].push_back(props);
  // Storeys gives a list of objects, which are hung directly under the root.
  if (!storeys.is_null())
    for (auto& c : storeys) root["children"].push_back(c);
  if (!bonuses.is_null()) root["children"].push_back(bonuses);
  if (!aids.is_null()) root["children"].push_back(aids);
  for (Json* j : {&gen, &start, &sun}) root["children"].push_back(*j);
  Json scene;
  scene["objects"] = Json::array({root});
  return scene;
}

namespace {

bool Scalar(const Json& j) {
  return !j.is_object() && !j.is_array();
}

// A plan that is not valid UTF-8 still gives a readable map (bad bytes become U+FFFD), never a throw.
std::string Dump(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// indent counts levels, two spaces each. The caller has already written the padding before the
// value, so only inner lines and the closing bracket are padded here.
void Write(std::ostringstream& out, const Json& j, int indent) {
  const std::string pad(indent * 2, ' ');
  const std::string inner((indent + 1) * 2, ' ');
  if (j.is_object()) {
    // Small objects (component fields, materials) stay on one line.
    bool flat = j.size() <= 4;
    // An array counts as small by its length alone; what it holds is not looked at. One nested
    // object is enough to spread the parent over several lines.
    for (auto& [k, v] : j.items()) flat = flat && (Scalar(v) || (v.is_array() && v.size() <= 4));
    if (flat) {
      out << Dump(j);
      return;
    }
    out << "{\n";
    bool first = true;
    for (auto& [k, v] : j.items()) {
      if (!first) out << ",\n";
      first = false;
      // The key goes through Dump as well, so that it is quoted and escaped like any other string.
      out << inner << Dump(Json(k)) << ": ";
      Write(out, v, indent + 1);
    }
    out << "\n" << pad << "}";
  } else if (j.is_array()) {
    // A list of plain values or short arrays stays on one line whatever its length, such as the
    // flat links. An empty list keeps the flag true and is written as [].
    bool scalars = true;
    for (auto& v : j) scalars = scalars && (Scalar(v) || (v.is_array() && v.size() <= 4));
    if (scalars) {
      out << Dump(j);
      return;
    }
    out << "[\n";
    for (size_t i = 0; i < j.size(); ++i) {
      if (i) out << ",\n";
      out << inner;
      Write(out, j[i], indent + 1);
    }
    out << "\n" << pad << "]";
  } else {
    out << Dump(j);
  }
}

}  // namespace

std::string SceneText(const Json& scene) {
  std::ostringstream out;
  // This first line is not JSON, so whatever reads the scene has to accept or skip comments.
  out << "// Generated by tools/house from resources/Maps/src; edit the floor plan, not this file.\n";
  Write(out, scene, 0);
  out << "\n";
  return out.str();
}

Result Compile(const std::string& text, const std::string& fileLabel, int expectedIndex) {
  Result res;
  Plan plan;
  // The content checks run even after a reading error, so one pass shows every mistake.
  Parse(text, fileLabel, plan, res.errors);
  Check(plan, expectedIndex, res.errors);
  CheckStartView(plan, res.errors, res.warnings);
  // Any error ends here, before a graph or scene is built from a faulty plan; the errors and
  // warnings are still returned. Warnings alone do not stop the work.
  if (!res.errors.empty()) return res;
  NavGraph nav = BuildNav(plan);
  res.scene = Emit(plan, nav);
  for (auto& row : plan.grid)
    for (auto& c : row) {
      // The comparison adds 1 or 0.
      res.spotCount += c.kind == CellKind::Spot;
      res.markerCount += c.kind == CellKind::Marker;
    }
  res.roomCount = FloodRooms(plan).count();
  // Set last, so ok is true only for a result whose scene and counts are filled in.
  res.ok = true;
  return res;
}

}  // namespace house
