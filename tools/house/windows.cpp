// Windows: a '%' cell of an outer wall becomes a sill, a lintel, a white frame and a pane of daylight.
#include <string>

#include "emit_json.hpp"
#include "house.hpp"

namespace house {

namespace {

using namespace emit;

constexpr float kJamb = 0.08f;   // wall left beside the opening in the cell
constexpr float kBar = 0.05f;    // frame bars
constexpr float kInset = 0.12f;  // the pane sits this far behind the room side of the wall
const float kFrame[3] = {0.97f, 0.97f, 0.95f};
const float kSky[3] = {0.56f, 0.78f, 1.0f};
const float kLawn[3] = {0.45f, 0.75f, 0.35f};

bool IsOutside(const Plan& plan, int r, int c) {
  return r < 0 || c < 0 || r >= plan.rows() || c >= plan.cols() || plan.grid[r][c].kind == CellKind::Outside;
}

bool IsOpen(const Plan& plan, int r, int c) {
  if (r < 0 || c < 0 || r >= plan.rows() || c >= plan.cols()) return false;
  const CellKind k = plan.grid[r][c].kind;
  return Walkable(k) || k == CellKind::Spot;
}

// The side of a window cell the room is on, or false when it is not in an outer wall.
bool RoomSide(const Plan& plan, int r, int c, Facing& room) {
  for (Facing f : {Facing::North, Facing::East, Facing::South, Facing::West}) {
    int dr, dc;
    FrontOf(f, dr, dc);
    if (IsOpen(plan, r + dr, c + dc) && IsOutside(plan, r - dr, c - dc)) {
      room = f;
      return true;
    }
  }
  return false;
}

// A part with its own material (emission, transparency), not one of the builder's plain ones.
Json Glow(SceneBuilder& b, const std::string& name, float x, float y, float z, float sx, float sy, float sz,
          const float colour[3], float alpha, float glow, bool unlit = false) {
  Json o = b.Object(name);
  o["position"] = Vec(x, y, z);
  o["scale"] = Vec(sx, sy, sz);
  Json material = {{"color", Json::array({colour[0], colour[1], colour[2], alpha})},
                   {"emission", Json::array({colour[0] * glow, colour[1] * glow, colour[2] * glow})}};
  if (alpha < 1) material["transparent"] = true;
  if (unlit) material["unlit"] = true;  // daylight is not shaded by the room's lights
  AddComponent(o, Json{{"type", "MeshRenderer"}, {"fields", {{"mesh", "Box"}, {"material", material}}}});
  return o;
}

}  // namespace

void CheckWindows(const Plan& plan, std::vector<Diagnostic>& errors) {
  for (int r = 0; r < plan.rows(); ++r)
    for (int c = 0; c < plan.cols(); ++c) {
      const Cell& cell = plan.grid[r][c];
      Facing room;
      if (cell.kind == CellKind::Window && !RoomSide(plan, r, c, room))
        Err(errors, plan, cell.line, cell.column,
            "a window ('%') must be in an outer wall: the outside on one side of it and open floor on the other");
    }
}

void WindowOpening(const StoreyDef& st, float& sill, float& lintel) {
  lintel = std::min(2.1f, st.wallHeight - 0.2f);
  sill = std::min(0.9f, lintel - 0.4f);
}

void Windows(SceneBuilder& b, Json& out, const WallPiece& wall) {
  const Plan& plan = b.plan;
  int n = 0;
  for (int r = 0; r < plan.rows(); ++r)
    for (int c = 0; c < plan.cols(); ++c) {
      Facing room;
      if (plan.grid[r][c].kind != CellKind::Window || !RoomSide(plan, r, c, room)) continue;
      const StoreyDef& st = StoreyAt(plan, r);
      float x, z;
      CellCentre(plan, r, c, x, z);
      const float s = plan.cell, top = st.wallHeight;
      float sill, lintel;
      WindowOpening(st, sill, lintel);
      const std::string id = std::to_string(n++);
      out.push_back(wall("WindowSill" + id, x, st.floor + sill / 2, z, s, sill, s));
      out.push_back(wall("WindowLintel" + id, x, st.floor + (lintel + top) / 2, z, s, top - lintel, s));

      // Built facing the room: local +z points into it, +x along the wall.
      Json w = b.Object("Window" + id);
      w["position"] = Vec(x, st.floor, z);
      w["rotation"] = Vec(0, YawOf(room), 0);
      const float open = lintel - sill, mid = (sill + lintel) / 2, half = s / 2;
      // Nothing walks or runs out through the opening.
      AddComponent(w, Json{{"type", "BoxCollider"},
                           {"fields", {{"center", Vec(0, mid, 0)}, {"size", Vec(s, open, s)}, {"friction", 0}}}});
      for (int side = -1; side <= 1; side += 2)
        Add(w, wall(side < 0 ? "JambA" : "JambB", side * (half - kJamb / 2), mid, 0, kJamb, open, s));
      const float face = half - kInset;  // the pane's plane
      const float inner = s - 2 * kJamb;
      Add(w, b.Part("FrameTop", 0, lintel - kBar / 2, face, inner, kBar, 0.06f, kFrame));
      Add(w, b.Part("FrameBottom", 0, sill + kBar / 2, face, inner, kBar, 0.06f, kFrame));
      for (int side = -1; side <= 1; side += 2)
        Add(w, b.Part(side < 0 ? "FrameA" : "FrameB", side * (inner / 2 - kBar / 2), mid, face, kBar, open, 0.06f,
                      kFrame));
      Add(w, b.Part("Mullion", 0, mid, face, 0.035f, open, 0.05f, kFrame));
      Add(w, b.Part("Transom", 0, sill + open * 0.62f, face, inner, 0.035f, 0.05f, kFrame));
      // The ledge under the window, standing a little out into the room.
      Add(w, b.Part("Ledge", 0, sill - 0.02f, half + 0.04f - kInset / 2, inner + 0.06f, 0.04f, kInset + 0.08f, kFrame));
      // Daylight behind the glass: sky over a strip of garden, both glowing so they read bright indoors.
      const float lawn = open * 0.22f;
      Add(w, Glow(b, "Sky", 0, sill + lawn + (open - lawn) / 2, face - 0.05f, inner, open - lawn, 0.02f, kSky, 1, 0.12f,
                  true));
      Add(w, Glow(b, "Garden", 0, sill + lawn / 2, face - 0.05f, inner, lawn, 0.02f, kLawn, 1, 0.1f, true));
      // The glass: a faint tint and a glint across it.
      const float tint[3] = {0.85f, 0.95f, 1.0f};
      Add(w, Glow(b, "Glass", 0, mid, face - 0.01f, inner - 2 * kBar, open - 2 * kBar, 0.005f, tint, 0.18f, 0.3f));
      Json glint = Glow(b, "Glint", -inner * 0.18f, sill + open * 0.7f, face - 0.005f, 0.05f, open * 0.35f, 0.004f,
                        tint, 0.35f, 0.6f);
      glint["rotation"] = Vec(0, 0, 35);
      Add(w, glint);
      out.push_back(w);
    }
}

}  // namespace house
