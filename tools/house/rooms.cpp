// Rooms: the flood fill of each storey's open cells, the `rooms` legend that gives a room its floor,
// walls and lamp, the looks of the rooms no line names, and what they emit: textured floors and wall
// faces, ceilings over every storey and a lamp per room.
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "emit_json.hpp"
#include "house.hpp"

namespace house {

namespace {

using namespace emit;

// Legend words and the pictures they name (resources/Textures, each one metre square).
const char* const kTextureWords[] = {"wood",    "darkwood", "parquet", "tiles",   "checker", "carpet", "redcarpet",
                                     "stripes", "flowers",  "dots",    "plaster", "brick",   "ceiling"};
const char* const kTextureFiles[] = {"Wood",    "DarkWood", "Parquet", "Tiles",   "Checker", "Carpet", "RedCarpet",
                                     "Stripes", "Flowers",  "Dots",    "Plaster", "Brick",   "Ceiling"};
enum Tex {
  kWoodT,
  kDarkWoodT,
  kParquetT,
  kTilesT,
  kCheckerT,
  kCarpetT,
  kRedCarpetT,
  kStripesT,
  kFlowersT,
  kDotsT,
  kPlasterT,
  kBrickT,
  kCeilingT
};
const char* const kLampWords[] = {"warm", "cool", "none"};

constexpr float kPanel = 0.006f;   // thickness of a facing panel
constexpr float kCeiling = 0.02f;  // thickness of a ceiling panel
const float kWhite[3] = {1, 1, 1};
// Ceilings sit right over the lamps: a greyer tint keeps the pool above a lamp from burning white.
const float kCeilingTint[3] = {0.8f, 0.8f, 0.8f};
// Ceiling plaster is faint enough to stretch: one tiling for every panel keeps them one draw.
constexpr float kCeilingScale = 4;
const float kShade[3] = {0.95f, 0.92f, 0.85f};
const float kCord[3] = {0.2f, 0.2f, 0.2f};

// The cells a room is made of; anything else (walls, doorways, outside, whatever else a wall may
// hold) bounds it.
bool Open(CellKind k) {
  switch (k) {
    case CellKind::Floor:
    case CellKind::Furniture:
    case CellKind::Spot:
    case CellKind::Marker:
    case CellKind::Start:
    case CellKind::Stair:
    case CellKind::Well:
    case CellKind::Shaft: return true;
    default: return false;
  }
}

struct Look {
  int floor = kWoodT, wall = kPlasterT, lamp = 0;
};

// What a room's furniture says it is, for the rooms no legend line names.
Look DefaultLook(const Plan& plan, const std::vector<GridPos>& cells, int room) {
  bool bath = false, kitchen = false, bed = false, sofa = false;
  for (const GridPos& p : cells) {
    const Cell& c = plan.grid[p.row][p.col];
    if (c.kind != CellKind::Furniture) continue;
    const FurnitureDef* f = plan.FindFurniture(c.ch);
    if (!f) continue;
    bath = bath || f->kind == FurnitureKind::Bath;
    kitchen = kitchen || f->kind == FurnitureKind::Fridge || f->kind == FurnitureKind::Counter;
    bed = bed || f->kind == FurnitureKind::Bed;
    sofa = sofa || f->kind == FurnitureKind::Sofa;
  }
  // Each house mixes its own set: the index and the room's number pick among fitting looks.
  const int k = plan.index * 7 + room * 3;
  auto pick = [&](std::initializer_list<int> from) { return from.begin()[k % static_cast<int>(from.size())]; };
  Look l;
  const int size = static_cast<int>(cells.size());
  if (bath) {
    l = {kTilesT, kTilesT, 1};
  } else if (kitchen) {
    l = {pick({kCheckerT, kTilesT}), pick({kTilesT, kPlasterT, kDotsT}), 1};
  } else if (bed) {
    l = {pick({kCarpetT, kRedCarpetT, kWoodT}), pick({kFlowersT, kDotsT, kStripesT}), 0};
  } else if (sofa) {
    l = {pick({kParquetT, kWoodT, kDarkWoodT}), pick({kStripesT, kPlasterT, kBrickT}), 0};
  } else if (size <= 12) {
    l = {pick({kWoodT, kDarkWoodT}), kPlasterT, 0};
  } else {
    l = {pick({kWoodT, kParquetT, kDarkWoodT, kCarpetT}), pick({kPlasterT, kStripesT, kBrickT, kFlowersT}), 0};
  }
  return l;
}

int WordIndex(const std::string& w, const char* const* words, int n) {
  for (int i = 0; i < n; ++i)
    if (w == words[i]) return i;
  return -1;
}

std::string WordList(const char* const* words, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? ", " : "") + std::string(words[i]);
  return s;
}

bool RoomCell(const Plan& plan, const RoomDef& d, int& row, int& col) {
  return StoreyCell(plan, d.storey, d.row, d.col, row, col);
}

Json Material(int texture, float su, float sv, const float colour[3]) {
  return Json{{"color", Json::array({colour[0], colour[1], colour[2], 1.0})},
              {"texture", std::string("Textures/") + kTextureFiles[texture]},
              {"textureScale", Json::array({std::round(su * 1000) / 1000, std::round(sv * 1000) / 1000})}};
}

// A thin drawn box with a texture tiled one picture a metre along its face (u, v sizes given).
Json Panel(SceneBuilder& b, const std::string& name, float x, float y, float z, float sx, float sy, float sz, int tex,
           float su, float sv, const float tint[3] = kWhite) {
  Json o = b.Part(name, x, y, z, sx, sy, sz, tint);
  o["components"][0]["fields"]["material"] = Material(tex, su, sv, tint);
  return o;
}

// Greedy rectangles of the cells `in` says, in reading order: row, col, rows, cols.
template <class In>
std::vector<std::array<int, 4>> Rects(const Plan& plan, In in) {
  const int R = plan.rows(), C = plan.cols();
  std::vector<std::vector<char>> done(R, std::vector<char>(C, 0));
  std::vector<std::array<int, 4>> out;
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c) {
      if (done[r][c] || !in(r, c)) continue;
      int w = 1;
      while (c + w < C && !done[r][c + w] && in(r, c + w)) ++w;
      int h = 1;
      for (bool full = true; full && r + h < R; h += full) {
        for (int i = 0; i < w && full; ++i) full = !done[r + h][c + i] && in(r + h, c + i);
      }
      for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) done[r + i][c + j] = 1;
      out.push_back({r, c, h, w});
    }
  return out;
}

// Whether the storey above leaves this cell open to it: a stairwell, or a shaft the cabin rises in.
bool OpenAbove(const Plan& plan, int row, int col) {
  const int above = RowAbove(plan, row);
  if (above < 0) return false;
  const CellKind k = plan.grid[above][col].kind;
  return k != CellKind::Outside && !HasFloor(plan, above, col);
}

}  // namespace

const std::vector<std::string>& RoomTextures() {
  static const std::vector<std::string> words(std::begin(kTextureWords), std::end(kTextureWords));
  return words;
}

RoomMap FloodRooms(const Plan& plan) {
  RoomMap m;
  const int R = plan.rows(), C = plan.cols();
  m.id.assign(R, std::vector<int>(C, -1));
  std::vector<GridPos> stack;
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c) {
      if (m.id[r][c] >= 0 || !Open(plan.grid[r][c].kind)) continue;
      const int room = m.count();
      m.cells.emplace_back();
      m.id[r][c] = room;
      stack.push_back({r, c});
      while (!stack.empty()) {
        const GridPos p = stack.back();
        stack.pop_back();
        m.cells[room].push_back(p);
        const int dr[] = {-1, 1, 0, 0}, dc[] = {0, 0, -1, 1};
        for (int k = 0; k < 4; ++k) {
          const int nr = p.row + dr[k], nc = p.col + dc[k];
          // Storeys are apart in the grid (a row of outside between them), so no room spans two.
          if (nr < 0 || nc < 0 || nr >= R || nc >= C || m.id[nr][nc] >= 0 || !Open(plan.grid[nr][nc].kind)) continue;
          m.id[nr][nc] = room;
          stack.push_back({nr, nc});
        }
      }
      std::sort(m.cells[room].begin(), m.cells[room].end(),
                [](const GridPos& a, const GridPos& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    }
  return m;
}

void RoomLine(const std::vector<Word>& w, int line, Plan& plan, std::vector<Diagnostic>& errors) {
  RoomDef d;
  d.line = line;
  d.column = w[0].column;
  if (w[0].text != "at" || w.size() < 3)
    return Err(errors, plan, line, w[0].column,
               "a room is named by one of its cells: 'at ROW COLUMN' (counted from 1 in the storey's plan)");
  if (!ReadWhole(w[1], line, 1, 1000, d.row, plan, errors)) return;
  if (!ReadWhole(w[2], line, 1, 1000, d.col, plan, errors)) return;
  const int nTex = static_cast<int>(std::size(kTextureWords));
  for (size_t i = 3; i < w.size(); i += 2) {
    const std::string& k = w[i].text;
    if (k != "storey" && k != "floor" && k != "wall" && k != "lamp")
      return Err(errors, plan, line, w[i].column, "unknown room property '" + k + "' (storey, floor, wall, lamp)");
    if (i + 1 >= w.size()) return Err(errors, plan, line, w[i].column, "'" + k + "' needs a value");
    const Word& v = w[i + 1];
    if (k == "storey") {
      if (!ReadWhole(v, line, 0, 100, d.storey, plan, errors)) return;
    } else if (k == "lamp") {
      d.lamp = WordIndex(v.text, kLampWords, 3);
      if (d.lamp < 0)
        return Err(errors, plan, line, v.column, "unknown lamp '" + v.text + "' (" + WordList(kLampWords, 3) + ")");
    } else {
      int& t = k == "floor" ? d.floor : d.wall;
      t = WordIndex(v.text, kTextureWords, nTex);
      if (t < 0)
        return Err(errors, plan, line, v.column,
                   "unknown texture '" + v.text + "' (" + WordList(kTextureWords, nTex) + ")");
    }
  }
  plan.rooms.push_back(d);
}

void CheckRooms(const Plan& plan, std::vector<Diagnostic>& errors) {
  if (plan.rooms.empty() || plan.grid.empty()) return;
  const RoomMap m = FloodRooms(plan);
  std::vector<int> named(m.count(), 0);  // the line that names each room
  for (const RoomDef& d : plan.rooms) {
    int r = 0, c = 0;
    if (!PlacedCell(plan, d.storey, d.row, d.col, d.line, d.column, r, c, errors)) continue;
    const int room = m.id[r][c];
    if (room < 0) {
      Err(errors, plan, d.line, d.column,
          "row " + std::to_string(d.row) + " column " + std::to_string(d.col) +
              " is not in a room (a wall, a doorway or outside): name a floor cell of the room");
      continue;
    }
    if (named[room]) {
      Err(errors, plan, d.line, d.column, "this room already has its looks on line " + std::to_string(named[room]));
      continue;
    }
    named[room] = d.line;
  }
}

Json RoomLooks(SceneBuilder& b, const RoomMap& rooms) {
  const Plan& plan = b.plan;
  const float cell = plan.cell;
  std::vector<Look> looks(rooms.count());
  for (int i = 0; i < rooms.count(); ++i) looks[i] = DefaultLook(plan, rooms.cells[i], i);
  for (const RoomDef& d : plan.rooms) {
    int r = 0, c = 0;
    if (!RoomCell(plan, d, r, c) || rooms.id[r][c] < 0) continue;
    Look& l = looks[rooms.id[r][c]];
    if (d.floor >= 0) l.floor = d.floor;
    if (d.wall >= 0) l.wall = d.wall;
    if (d.lamp >= 0) l.lamp = d.lamp;
  }

  Json g = b.Object("Rooms");
  g["children"] = Json::array();
  for (int i = 0; i < rooms.count(); ++i) {
    const Look& look = looks[i];
    Json room = b.Object("Room" + std::to_string(i));
    room["children"] = Json::array();
    auto mine = [&](int r, int c) { return rooms.id[r][c] == i; };
    // The floor: over every cell of the room the house has a floor under.
    int n = 0;
    for (auto& rc : Rects(plan, [&](int r, int c) {
           return mine(r, c) && HasFloor(plan, r, c) && plan.grid[r][c].kind != CellKind::Shaft;
         })) {
      float x0, z0, x1, z1;
      CellCentre(plan, rc[0], rc[1], x0, z0);
      CellCentre(plan, rc[0] + rc[2] - 1, rc[1] + rc[3] - 1, x1, z1);
      const float sx = rc[3] * cell, sz = rc[2] * cell;
      room["children"].push_back(Panel(b, "Floor" + std::to_string(n++), (x0 + x1) / 2,
                                       FloorAt(plan, rc[0]) + kPanel / 2, (z0 + z1) / 2, sx, kPanel, sz, look.floor, sx,
                                       sz));
    }
    // The wall faces it looks at, one panel a cell: every face of a texture then has the same
    // tiling and all of them are one draw.
    n = 0;
    const int dr[] = {-1, 0, 1, 0}, dc[] = {0, 1, 0, -1};  // north, east, south, west
    for (int side = 0; side < 4; ++side) {
      const bool alongRow = side == 0 || side == 2;
      for (const GridPos& p : rooms.cells[i]) {
        const int wr = p.row + dr[side], wc = p.col + dc[side];
        if (wr < 0 || wc < 0 || wr >= plan.rows() || wc >= plan.cols()) continue;
        const CellKind kind = plan.grid[wr][wc].kind;
        if (kind != CellKind::Wall && kind != CellKind::Window) continue;
        float x, z;
        CellCentre(plan, p.row, p.col, x, z);
        const StoreyDef& st = StoreyAt(plan, p.row);
        const float h = st.wallHeight;
        // North is +z; the face stands half a cell off the centre, toward the wall.
        x += static_cast<float>(dc[side]) * (cell / 2 - kPanel / 2);
        z += static_cast<float>(-dr[side]) * (cell / 2 - kPanel / 2);
        // A window's face is the wall under its sill and over its lintel.
        float spans[2][2] = {{0, h}, {0, 0}};
        if (kind == CellKind::Window) {
          float sill, lintel;
          WindowOpening(st, sill, lintel);
          spans[0][1] = sill;
          spans[1][0] = lintel;
          spans[1][1] = h;
        }
        for (const auto& span : spans) {
          const float sy = span[1] - span[0];
          if (sy <= 0) continue;
          room["children"].push_back(Panel(b, "Wall" + std::to_string(n++), x, st.floor + (span[0] + span[1]) / 2, z,
                                           alongRow ? cell : kPanel, sy, alongRow ? kPanel : cell, look.wall, cell,
                                           sy));
        }
      }
    }
    // A lamp hangs over the cell nearest the middle of the room (one with a ceiling above it); a
    // long room gets one a stretch of about 30 cells, cut along its longer side.
    if (look.lamp != 2) {
      std::vector<GridPos> cells = rooms.cells[i];
      int r0 = cells[0].row, r1 = r0, c0 = cells[0].col, c1 = c0;
      for (const GridPos& p : cells)
        r0 = std::min(r0, p.row), r1 = std::max(r1, p.row), c0 = std::min(c0, p.col), c1 = std::max(c1, p.col);
      const bool wide = c1 - c0 >= r1 - r0;
      std::stable_sort(cells.begin(), cells.end(),
                       [&](const GridPos& a, const GridPos& b) { return wide ? a.col < b.col : a.row < b.row; });
      const int groups = std::max(1, static_cast<int>(std::lround(static_cast<double>(cells.size()) / 30.0)));
      const float share = static_cast<float>(cells.size()) / static_cast<float>(groups);
      for (int k = 0; k < groups; ++k) {
        const size_t from = static_cast<size_t>(std::lround(k * share));
        const size_t to = static_cast<size_t>(std::lround((k + 1) * share));
        float mx = 0, mz = 0;
        for (size_t j = from; j < to; ++j) {
          float x, z;
          CellCentre(plan, cells[j].row, cells[j].col, x, z);
          mx += x, mz += z;
        }
        mx /= static_cast<float>(to - from);
        mz /= static_cast<float>(to - from);
        const GridPos* best = nullptr;
        float bestD = 0;
        for (size_t j = from; j < to; ++j) {
          const GridPos& p = cells[j];
          if (OpenAbove(plan, p.row, p.col)) continue;
          float x, z;
          CellCentre(plan, p.row, p.col, x, z);
          const float dd = (x - mx) * (x - mx) + (z - mz) * (z - mz);
          if (!best || dd < bestD - 1e-4f) best = &p, bestD = dd;
        }
        if (!best) continue;
        float x, z;
        CellCentre(plan, best->row, best->col, x, z);
        const StoreyDef& st = StoreyAt(plan, best->row);
        const float top = st.floor + st.wallHeight - kCeiling;
        const bool cool = look.lamp == 1;
        const float glow[3] = {cool ? 0.8f : 1.0f, cool ? 0.88f : 0.82f, cool ? 0.95f : 0.55f};
        Json lamp = b.Object(k ? "Lamp" + std::to_string(k) : std::string("Lamp"));
        lamp["position"] = Vec(x, top, z);
        Add(lamp, b.Part("Cord", 0, -0.1f, 0, 0.02f, 0.2f, 0.02f, kCord, "Cylinder"));
        Json shade = b.Part("Shade", 0, -0.26f, 0, 0.4f, 0.16f, 0.4f, kShade, "Sphere");
        shade["components"][0]["fields"]["material"]["emission"] = Json::array({glow[0], glow[1], glow[2]});
        Add(lamp, shade);
        // The light's reach grows with the part of the room it lights, so a hall is lit to its walls.
        const float area = share * cell * cell;
        const float range = std::clamp(2.0f + std::sqrt(area) * 0.9f, 4.0f, 9.0f);
        Json light = b.Object("Light");
        light["position"] = Vec(0, -1.0f, 0);
        light["components"] = Json::array({Json{{"type", "Light"},
                                                {"fields",
                                                 {{"type", "Point"},
                                                  {"color", Json::array({glow[0], glow[1], glow[2], 1.0})},
                                                  {"intensity", 0.9},
                                                  {"range", std::round(range * 100) / 100}}}}});
        Add(lamp, light);
        room["children"].push_back(lamp);
      }
    }
    g["children"].push_back(room);
  }

  // Ceilings: over every cell of every storey but where the storey above is open to it.
  Json ceilings = b.Object("Ceilings");
  ceilings["children"] = Json::array();
  int n = 0;
  for (auto& rc :
       Rects(plan, [&](int r, int c) { return plan.grid[r][c].kind != CellKind::Outside && !OpenAbove(plan, r, c); })) {
    // Rects never join storeys: the row of outside between them stops every rectangle.
    float x0, z0, x1, z1;
    CellCentre(plan, rc[0], rc[1], x0, z0);
    CellCentre(plan, rc[0] + rc[2] - 1, rc[1] + rc[3] - 1, x1, z1);
    const StoreyDef& st = StoreyAt(plan, rc[0]);
    const float sx = rc[3] * cell, sz = rc[2] * cell;
    ceilings["children"].push_back(Panel(b, "Ceiling" + std::to_string(n++), (x0 + x1) / 2,
                                         st.floor + st.wallHeight - kCeiling / 2, (z0 + z1) / 2, sx, kCeiling, sz,
                                         kCeilingT, kCeilingScale, kCeilingScale, kCeilingTint));
  }
  g["children"].push_back(ceilings);
  return g;
}

}  // namespace house
