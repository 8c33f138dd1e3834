// Decor and landmarks: rugs, paintings and clocks over open floor, and the tv, piano, fireplace,
// aquarium, bookcase, floor lamp, toy box and big plant a player finds the way by. Bright colours on
// purpose: they tell the rooms apart. Also the soft contact shadow put under furniture.
#include <algorithm>
#include <array>
#include <string>

#include "emit_json.hpp"
#include "house.hpp"

namespace house {

namespace {

using namespace emit;

const char* kShadowTexture = "Sprites/World/ContactShadow";
// The top layer of a rug ends at 0.012, so 0.02 keeps the shadow plane clear of it. A thicker rug
// needs a higher lift.
constexpr float kShadowLift = 0.02f;  // over the floor and over a rug

const float kWood[3] = {0.55f, 0.38f, 0.24f};
const float kDarkWood[3] = {0.36f, 0.23f, 0.14f};
const float kBlack[3] = {0.07f, 0.06f, 0.07f};
const float kWhite[3] = {0.96f, 0.96f, 0.94f};
const float kGold[3] = {0.95f, 0.75f, 0.2f};
const float kBrick[3] = {0.72f, 0.3f, 0.22f};
const float kLeaf[3] = {0.2f, 0.68f, 0.28f};
const float kClay[3] = {0.8f, 0.42f, 0.26f};
// Book spines and toys: one bright palette, picked round by index.
const float kBright[6][3] = {{0.9f, 0.2f, 0.22f},  {0.2f, 0.5f, 0.9f},  {0.98f, 0.78f, 0.15f},
                             {0.25f, 0.7f, 0.35f}, {0.6f, 0.3f, 0.75f}, {0.98f, 0.5f, 0.15f}};

Facing Opposite(Facing f) {
  return f == Facing::North   ? Facing::South
         : f == Facing::South ? Facing::North
         : f == Facing::East  ? Facing::West
                              : Facing::East;
}

// A cell outside the grid counts as no wall, so callers may probe the neighbours of an edge cell
// without a bounds check. The range tests must stay in front of the grid access.
bool IsWall(const Plan& plan, int r, int c) {
  return r >= 0 && c >= 0 && r < plan.rows() && c < plan.cols() && plan.grid[r][c].kind == CellKind::Wall;
}

// A part whose material is more than a colour: it glows, or it is seen through.
Json Fancy(SceneBuilder& b, const std::string& name, float x, float y, float z, float sx, float sy, float sz,
           const float colour[3], float alpha, float glow, const char* mesh = "Box") {
  Json o = b.Part(name, x, y, z, sx, sy, sz, colour, mesh);
  // A reference into o, so the edits below land in the part that is returned. It relies on the
  // first component being the one that carries the material.
  Json& material = o["components"][0]["fields"]["material"];
  material["color"][3] = alpha;
  if (alpha < 1) material["transparent"] = true;
  // Emission is the part's own colour scaled by the glow: sky {0.3, 0.65, 0.95} at 0.7 gives
  // {0.21, 0.455, 0.665}. With a glow of 0 the field is left out.
  if (glow > 0) material["emission"] = Json::array({colour[0] * glow, colour[1] * glow, colour[2] * glow});
  return o;
}

// Same-letter flat cells merged into rectangles, in reading order: row, col, rows, cols.
std::vector<std::array<int, 4>> FlatRects(const Plan& plan, char letter) {
  // Matches only after ResolveDecor has turned the flat furniture cells into Floor; the letter
  // left in the cell still says which piece it belongs to.
  auto key = [&](int r, int c) { return plan.grid[r][c].kind == CellKind::Floor && plan.grid[r][c].ch == letter; };
  std::vector<std::vector<char>> done(plan.rows(), std::vector<char>(plan.cols(), 0));
  std::vector<std::array<int, 4>> out;
  for (int r = 0; r < plan.rows(); ++r)
    for (int c = 0; c < plan.cols(); ++c) {
      if (done[r][c] || !key(r, c)) continue;
      // Grows to the right first, then down by whole rows. With "rrr" over "rr" the result is {0,
      // 0, 1, 3} and {1, 0, 1, 2}, because the second row does not fill the width of 3.
      int w = 1, h = 1;
      while (c + w < plan.cols() && !done[r][c + w] && key(r, c + w)) ++w;
      // One cell that differs or is already taken ends the growth, so rectangles never overlap.
      for (bool full = true; full && r + h < plan.rows();) {
        for (int i = 0; i < w && full; ++i) full = key(r + h, c + i) && !done[r + h][c + i];
        if (full) ++h;
      }
      for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) done[r + i][c + j] = 1;
      out.push_back({r, c, h, w});
    }
  return out;
}

// ------------------------------------------------------------------ standing landmarks
// Built in a frame turned to the room: +z is the front, x runs along the wall behind it (width W,
// depth D); the piece's back is at z = -D / 2.

struct Local {
  // Both references belong to the caller, so a Local must not outlive the builder or the body it
  // adds to.
  SceneBuilder& b;
  Json& body;
  float W, D, H;
  const float* c;  // the colour given in the legend, or null
  void Part(const std::string& n, float x, float y, float z, float sx, float sy, float sz, const float* colour,
            const char* mesh = "Box") {
    Add(body, b.Part(n, x, y, z, sx, sy, sz, colour, mesh));
  }
  void Glow(const std::string& n, float x, float y, float z, float sx, float sy, float sz, const float* colour,
            float alpha, float glow, const char* mesh = "Box") {
    Add(body, Fancy(b, n, x, y, z, sx, sy, sz, colour, alpha, glow, mesh));
  }
  // Lets each landmark name its own default colour while the legend's colour, when given, wins.
  const float* Or(const float* fallback) const { return c ? c : fallback; }
};

void Tv(Local& l) {
  // The cabinet takes at most 0.45, and less on a low piece, so that height is left for the
  // screen.
  const float cab = std::min(0.45f, l.H * 0.4f);
  l.Part("Cabinet", 0, cab / 2, 0, l.W, cab, l.D * 0.8f, l.Or(kWood));
  l.Part("Neck", 0, cab + 0.04f, -l.D * 0.1f, 0.08f, 0.08f, 0.06f, kBlack);
  // With H = 1.3 the cabinet is 0.45 high and the screen 0.75, which allows a width of 1.3125
  // unless 92% of W is less. The floor of 0.3 keeps a screen on a very low piece.
  const float sh = std::max(0.3f, l.H - cab - 0.1f), sw = std::min(l.W * 0.92f, sh * 1.75f);
  l.Part("Bezel", 0, cab + 0.08f + sh / 2, -l.D * 0.1f, sw, sh, 0.05f, kBlack);
  // A picture on: a cartoon sky and a hill, lit from within.
  const float sky[3] = {0.3f, 0.65f, 0.95f}, hill[3] = {0.35f, 0.85f, 0.35f};
  // The bezel's front face lies 0.025 before its centre. At 0.027 with a thickness of 0.005 the
  // picture starts inside the bezel and ends 0.0045 in front of it.
  l.Glow("Screen", 0, cab + 0.08f + sh * 0.6f, -l.D * 0.1f + 0.027f, sw - 0.06f, sh * 0.72f - 0.04f, 0.005f, sky, 1,
         0.7f);
  l.Glow("Show", 0, cab + 0.08f + sh * 0.16f + 0.01f, -l.D * 0.1f + 0.027f, sw - 0.06f, sh * 0.28f, 0.005f, hill, 1,
         0.7f);
}

void Piano(Local& l) {
  const float* body = l.Or(kBlack);
  // The case fills the rear 55% of the depth, flush with the back; the rest is left for the
  // keyboard.
  const float back = l.D * 0.55f;
  l.Part("Body", 0, l.H / 2, -l.D / 2 + back / 2, l.W, l.H, back, body);
  l.Part("Lid", 0, l.H + 0.015f, -l.D / 2 + back / 2, l.W + 0.02f, 0.03f, back + 0.02f, body);
  // The key bed is 0.26 deep and centred 0.12 before the case, so it reaches 0.01 into the case
  // and leaves no gap.
  const float keysZ = -l.D / 2 + back + 0.12f;
  // Keyboard heights are fixed and do not follow H. The bed spans 0.66 to 0.74, the legs end at
  // 0.66 and the white keys start at 0.74, so moving one means moving the others.
  l.Part("KeyBed", 0, 0.7f, keysZ, l.W * 0.94f, 0.08f, 0.26f, body);
  l.Part("Keys", 0, 0.755f, keysZ + 0.02f, l.W * 0.9f, 0.03f, 0.2f, kWhite);
  const int blacks = std::max(6, static_cast<int>(l.W * 12));
  for (int i = 0; i < blacks; ++i) {
    // Skipping 2 and 6 of every seven leaves groups of two and three: 0, 1, then 3, 4, 5, then 7,
    // 8. The part names keep i, so their numbers have the same gaps.
    if (i % 7 == 2 || i % 7 == 6) continue;  // the gaps between black-key groups
    // Each key sits in the middle of an equal slot over 86% of the width. With W = 1.5 there are
    // 18 slots and the first key is at about -0.609.
    const float x = -l.W * 0.43f + (i + 0.5f) * l.W * 0.86f / blacks;
    l.Part("BlackKey" + std::to_string(i), x, 0.78f, keysZ - 0.01f, 0.03f, 0.03f, 0.12f, kBlack);
  }
  l.Part("Music", 0, 0.98f, -l.D / 2 + back + 0.01f, 0.36f, 0.24f, 0.01f, kWhite);
  for (int s = -1; s <= 1; s += 2)
    l.Part(s < 0 ? "LegA" : "LegB", s * l.W * 0.44f, 0.33f, keysZ, 0.07f, 0.66f, 0.07f, body);
  l.Part("Candle", l.W * 0.35f, l.H + 0.1f, -l.D / 2 + back / 2, 0.06f, 0.16f, 0.06f, kGold, "Cylinder");
}

// Depths are fixed distances from the back and do not scale with D, while widths follow W. wallTop
// is separate from H because H only sets the height of the pillars and mantel.
void Fireplace(Local& l, float wallTop) {
  const float* brick = l.Or(kBrick);
  const float back = -l.D / 2;
  // The chimney breast rises to the top of the wall behind.
  l.Part("Breast", 0, wallTop / 2, back + 0.12f, l.W * 0.9f, wallTop, 0.24f, brick);
  // A pillar covers 0.28 W to 0.44 W on its side, which leaves an opening of 0.56 W, exactly the
  // width of the firebox. Change these numbers together.
  for (int s = -1; s <= 1; s += 2)
    l.Part(s < 0 ? "PillarA" : "PillarB", s * l.W * 0.36f, l.H / 2, back + 0.3f, l.W * 0.16f, l.H, 0.3f, brick);
  l.Part("Mantel", 0, l.H + 0.04f, back + 0.32f, l.W, 0.08f, 0.42f, kWhite);
  l.Part("Hearth", 0, 0.03f, back + 0.45f, l.W * 0.9f, 0.06f, 0.5f, kWhite);
  // The breast ends 0.24 before the back and this panel spans 0.25 to 0.27, so the black shows in
  // front of the brick.
  l.Part("Firebox", 0, l.H * 0.42f, back + 0.26f, l.W * 0.56f, l.H * 0.84f, 0.02f, kBlack);
  const float flame[3] = {1.0f, 0.42f, 0.05f}, core[3] = {1.0f, 0.8f, 0.2f};
  for (int i = 0; i < 3; ++i)
    l.Part("Log" + std::to_string(i), (i - 1) * 0.1f, 0.1f, back + 0.35f, 0.08f, 0.06f, 0.3f, kDarkWood);
  l.Glow("Flames", 0, 0.3f, back + 0.33f, l.W * 0.3f, 0.34f, 0.12f, flame, 1, 0.4f, "Sphere");
  l.Glow("Embers", 0, 0.22f, back + 0.36f, l.W * 0.18f, 0.2f, 0.1f, core, 1, 0.5f, "Sphere");
  // Two bright things on the mantel: a gold clock and a vase.
  l.Part("MantelClock", -l.W * 0.25f, l.H + 0.16f, back + 0.3f, 0.16f, 0.16f, 0.08f, kGold);
  l.Part("Vase", l.W * 0.28f, l.H + 0.18f, back + 0.3f, 0.1f, 0.1f, 0.1f, kBright[1], "Cylinder");
}

void Aquarium(Local& l) {
  // With H = 1.3 the stand is 0.715 high and the tank gets the remaining 0.585. The cap of 0.75
  // gives any further height to the tank.
  const float stand = std::min(0.75f, l.H * 0.55f), tank = l.H - stand;
  l.Part("Stand", 0, stand / 2, 0, l.W, stand, l.D * 0.7f, l.Or(kDarkWood));
  const float water[3] = {0.2f, 0.75f, 0.9f}, sand[3] = {0.95f, 0.85f, 0.6f}, glass[3] = {0.85f, 0.95f, 1.0f};
  const float tw = l.W - 0.04f, td = l.D * 0.66f;
  l.Part("Sand", 0, stand + 0.03f, 0, tw - 0.02f, 0.06f, td - 0.02f, sand);
  // The water spans 4% to 86% of the tank height, so it stops below the rim. It is 0.02 narrower
  // than the glass, which keeps their side faces from coinciding.
  l.Glow("Water", 0, stand + tank * 0.45f, 0, tw - 0.02f, tank * 0.82f, td - 0.02f, water, 0.3f, 0.3f);
  const float fish[3][3] = {{1.0f, 0.5f, 0.1f}, {1.0f, 0.85f, 0.1f}, {0.95f, 0.3f, 0.5f}};
  // The three fish step across and upward together: at -0.28, 0 and 0.28 of the tank's width, and
  // at 30%, 47% and 64% of its height.
  for (int i = 0; i < 3; ++i)
    l.Glow("Fish" + std::to_string(i), (i - 1) * tw * 0.28f, stand + tank * (0.3f + 0.17f * i), td * 0.3f, 0.16f, 0.09f,
           0.05f, fish[i], 1, 0.4f, "Sphere");
  l.Part("Weed", tw * 0.36f, stand + tank * 0.3f, -td * 0.2f, 0.06f, tank * 0.25f, 0.06f, kLeaf, "Capsule");
  // A glow of 0 writes no emission, so the glass is just see-through.
  l.Glow("Glass", 0, stand + tank / 2, 0, tw, tank, td, glass, 0.18f, 0);
  l.Part("Lid", 0, l.H - 0.02f, 0, tw + 0.02f, 0.04f, td + 0.02f, kBlack);
}

void Bookcase(Local& l, int seed) {
  const float* wood = l.Or(kWood);
  const float back = -l.D / 2;
  for (int s = -1; s <= 1; s += 2)
    l.Part(s < 0 ? "SideA" : "SideB", s * (l.W / 2 - 0.025f), l.H / 2, 0, 0.05f, l.H, l.D, wood);
  l.Part("Back", 0, l.H / 2, back + 0.01f, l.W, l.H, 0.02f, kDarkWood);
  // H = 1.8 gives 4 shelves; a low piece still gets 3.
  const int shelves = std::max(3, static_cast<int>(l.H / 0.4f));
  // The 0.06 taken off puts the lowest board's centre at 0.03 and the highest at H - 0.03. The
  // loop below runs to i <= shelves because closing n shelves takes n + 1 boards.
  const float step = (l.H - 0.06f) / shelves;
  for (int i = 0; i <= shelves; ++i) l.Part("Board" + std::to_string(i), 0, 0.03f + i * step, 0, l.W, 0.03f, l.D, wood);
  // Rows of books in bright spines, each shelf a little different.
  const float inner = l.W - 0.1f;
  for (int i = 0; i < shelves; ++i) {
    float x = -inner / 2;
    // Starts a book while more than 0.05 is left. The widest is 0.09, so the last one may run less
    // than 0.04 into the side panel, which is 0.05 thick and hides it.
    for (int k = 0; x < inner / 2 - 0.05f; ++k) {
      // Along a shelf k * 3 switches between two palette entries three apart; the next shelf or
      // the next seed shifts that pair by one. The seed must not be negative, or the index could
      // be too.
      const int pick = (seed * 7 + i * 5 + k * 3) % 6;
      // Widths cycle through 0.05, 0.07 and 0.09, heights from 60% to 84% of the shelf step, which
      // leaves room under the next board.
      const float bw = 0.05f + 0.02f * ((k + i) % 3), bh = step * (0.6f + 0.08f * ((k * 5 + i) % 4));
      if ((k + i * 2) % 9 == 8) {  // a gap now and then
        // x has to advance here as well, or the next book would close the gap. On the lowest shelf
        // the first gap is at k = 8, on the one above at k = 6.
        x += bw;
        continue;
      }
      l.Part("Book" + std::to_string(i) + "_" + std::to_string(k), x + bw / 2, 0.045f + i * step + bh / 2, 0.02f,
             bw - 0.005f, bh, l.D * 0.75f, kBright[pick]);
      x += bw;
    }
  }
}

void FloorLamp(Local& l) {
  const float shade[3] = {1.0f, 0.85f, 0.45f};
  l.Part("Base", 0, 0.02f, 0, 0.32f, 0.02f, 0.32f, kBlack, "Cylinder");
  // A cylinder's y scale is taken as half its height, so a centre of H / 2 with a scale of H / 2
  // runs from the floor to H.
  l.Part("Pole", 0, l.H / 2, 0, 0.04f, l.H / 2, 0.04f, kGold, "Cylinder");
  // The shade spans H - 0.29 to H + 0.01. The bulb reaches down to H - 0.36, so it peeks out
  // below.
  l.Glow("Shade", 0, l.H - 0.14f, 0, 0.46f, 0.15f, 0.46f, l.Or(shade), 1, 0.8f, "Cylinder");
  l.Glow("Bulb", 0, l.H - 0.3f, 0, 0.12f, 0.12f, 0.12f, kWhite, 1, 1.0f, "Sphere");
}

void ToyBox(Local& l) {
  const float* box = l.Or(kBright[1]);
  const float bh = std::max(0.3f, l.H - 0.15f);
  l.Part("Chest", 0, bh / 2, 0, l.W * 0.9f, bh, l.D * 0.8f, box);
  // The chest's front face is at 0.4 D. The band starts right on it, and the star sits a little
  // further out so that it shows over the band.
  l.Part("Band", 0, bh * 0.5f, l.D * 0.4f + 0.005f, l.W * 0.9f, 0.08f, 0.01f, kBright[2]);
  l.Part("Star", 0, bh * 0.5f, l.D * 0.4f + 0.012f, 0.14f, 0.14f, 0.01f, kBright[0], "Sphere");
  // The lid stands open against the wall; toys peek out.
  Json lid = l.b.Part("Lid", 0, bh + l.D * 0.3f, -l.D * 0.42f, l.W * 0.92f, l.D * 0.6f, 0.04f, kBright[0]);
  // Local::Part takes no rotation, so a turned piece is made through the builder, turned and then
  // added by hand. The lid's centre is half its height above the rim, which puts its lower edge at
  // the chest's top.
  lid["rotation"] = Vec(-12, 0, 0);
  Add(l.body, lid);
  // The chest is one solid box with no inside. The toys are shapes sunk partly into its top, so
  // only their upper parts show.
  l.Part("Ball", -l.W * 0.22f, bh + 0.02f, 0.02f, 0.2f, 0.2f, 0.2f, kBright[2], "Sphere");
  l.Part("TeddyHead", l.W * 0.18f, bh + 0.06f, -0.04f, 0.2f, 0.18f, 0.18f, kClay, "Sphere");
  for (int s = -1; s <= 1; s += 2)
    l.Part(s < 0 ? "EarA" : "EarB", l.W * 0.18f + s * 0.08f, bh + 0.15f, -0.04f, 0.07f, 0.07f, 0.05f, kClay, "Sphere");
  Json block = l.b.Part("Block", 0.02f, bh + 0.02f, 0.1f, 0.1f, 0.1f, 0.1f, kBright[3]);
  block["rotation"] = Vec(0, 30, 15);
  Add(l.body, block);
}

void BigPlant(Local& l) {
  const float pot = std::min(l.W, l.D) * 0.5f;
  l.Part("Pot", 0, 0.22f, 0, pot, 0.22f, pot, kClay, "Cylinder");
  l.Part("Soil", 0, 0.445f, 0, pot * 0.9f, 0.01f, pot * 0.9f, kDarkWood, "Cylinder");
  l.Part("Trunk", 0, l.H * 0.45f, 0, 0.06f, l.H * 0.3f, 0.06f, kDarkWood, "Cylinder");
  const float* leaf = l.Or(kLeaf);
  // The crown stays within the footprint: the widest offset is 0.55 r and a leaf ball's radius is
  // 0.55 r, together 1.1 r, or about 46% of the shorter side.
  const float r = std::min(l.W, l.D) * 0.42f;
  // For each leaf ball: x offset, height as a share of H, z offset. The offsets are scaled by 0.55
  // r below.
  const float at[5][3] = {{0, 1.0f, 0}, {-1, 0.8f, 0.3f}, {1, 0.82f, -0.2f}, {0.3f, 0.72f, 1}, {-0.3f, 0.7f, -1}};
  for (int i = 0; i < 5; ++i)
    l.Part("Leaves" + std::to_string(i), at[i][0] * r * 0.55f, l.H * at[i][1] - r * 0.3f, at[i][2] * r * 0.55f,
           r * 1.1f, r * 0.9f, r * 1.1f, leaf, "Sphere");
}

// ------------------------------------------------------------------ flat pieces

void Rug(SceneBuilder& b, Json& o, const FurnitureDef& f, float w, float d) {
  const float* base = f.hasColor ? f.color : kBright[0];
  const float border[3] = {0.98f, 0.9f, 0.6f};
  // The layers end at 0.010, 0.011, 0.0115 and 0.012, each above the one before, so no two top
  // faces share a height. The field is 0.3 smaller than the rug, so w and d must be larger than
  // that.
  Add(o, b.Part("Rug", 0, 0.005f, 0, w, 0.01f, d, base));
  Add(o, b.Part("Border", 0, 0.0105f, 0, w - 0.2f, 0.001f, d - 0.2f, border));
  Add(o, b.Part("Field", 0, 0.011f, 0, w - 0.3f, 0.001f, d - 0.3f, base));
  // A square of 40% of the shorter side, turned by 45 degrees; its points span about 57% of that
  // side.
  Json diamond = b.Part("Medallion", 0, 0.0115f, 0, std::min(w, d) * 0.4f, 0.001f, std::min(w, d) * 0.4f, kBright[2]);
  diamond["rotation"] = Vec(0, 45, 0);
  Add(o, diamond);
}

// Built with +z out of the wall; `along` is its width along the wall, the wall face at z = 0.
void Painting(SceneBuilder& b, Json& o, const FurnitureDef& f, float along) {
  const float y = f.hasHeight ? f.height : 1.55f;
  // From a width of 0.75 up the 80% rule decides; below it the 0.15 margin does. One unit along
  // the wall gives 0.8 by 0.64, and 0.6 gives a width of 0.45 instead of 0.48.
  const float pw = std::min(along * 0.8f, along - 0.15f), ph = std::min(0.75f, pw * 0.8f);
  Add(o, b.Part("Frame", 0, y, 0.02f, pw, ph, 0.04f, f.hasColor ? f.color : kGold));
  const float sky[3] = {0.55f, 0.8f, 1.0f}, hill[3] = {0.3f, 0.72f, 0.3f}, sun[3] = {1.0f, 0.85f, 0.2f};
  const float iw = pw - 0.1f, ih = ph - 0.1f;
  // Sky and hill share one depth but do not overlap: they meet at y - 0.2 ih. The sun, roof and
  // house each get a centre further out, so they draw over them.
  Add(o, b.Part("Sky", 0, y + ih * 0.15f, 0.041f, iw, ih * 0.7f, 0.002f, sky));
  Add(o, b.Part("Hill", 0, y - ih * 0.35f, 0.041f, iw, ih * 0.3f, 0.002f, hill));
  Add(o, b.Part("Sun", iw * 0.25f, y + ih * 0.25f, 0.043f, ih * 0.25f, ih * 0.25f, 0.002f, sun, "Sphere"));
  // A square standing on its corner. The house is slightly nearer the room and covers its lower
  // part, leaving the upper point as the roof.
  Json roof = b.Part("Roof", -iw * 0.2f, y - ih * 0.08f, 0.044f, ih * 0.2f, ih * 0.2f, 0.002f, kBright[0]);
  roof["rotation"] = Vec(0, 0, 45);
  Add(o, roof);
  Add(o, b.Part("House", -iw * 0.2f, y - ih * 0.2f, 0.045f, ih * 0.24f, ih * 0.18f, 0.002f, kWhite));
}

void Clock(SceneBuilder& b, Json& o, const FurnitureDef& f) {
  const float y = f.hasHeight ? f.height : 1.9f;
  // A cylinder stands along y, so the depth goes into the y scale and the quarter turn about x
  // points the flat side at the room.
  auto disc = [&](const std::string& n, float z, float size, float depth, const float* colour) {
    Json p = b.Part(n, 0, y, z, size, depth, size, colour, "Cylinder");
    p["rotation"] = Vec(90, 0, 0);
    Add(o, p);
  };
  disc("Rim", 0.03f, 0.46f, 0.03f, f.hasColor ? f.color : kBright[0]);
  disc("Face", 0.062f, 0.38f, 0.003f, kWhite);
  // Index 0 is at the top, since sin 0 = 0 and cos 0 = 1, and each step turns 30 degrees. Every
  // third tick is twice the size.
  for (int i = 0; i < 12; ++i) {
    const float a = i * kPi / 6;
    Add(o, b.Part("Tick" + std::to_string(i), std::sin(a) * 0.16f, y + std::cos(a) * 0.16f, 0.066f,
                  i % 3 ? 0.015f : 0.03f, i % 3 ? 0.015f : 0.03f, 0.002f, kBlack));
  }
  // A part turns about its middle, so the hand's centre is moved along the diagonal by nearly half
  // its length: 0.0495 of 0.055 here, about 0.071 of 0.075 for the minute hand. The inner ends
  // then lie under the pin.
  Json hour = b.Part("HourHand", 0.035f, y + 0.035f, 0.069f, 0.02f, 0.11f, 0.002f, kBlack);
  hour["rotation"] = Vec(0, 0, -45);  // ten past ten, the clock-maker's smile
  Add(o, hour);
  Json minute = b.Part("MinuteHand", -0.05f, y + 0.05f, 0.071f, 0.014f, 0.15f, 0.002f, kBlack);
  minute["rotation"] = Vec(0, 0, 45);
  Add(o, minute);
  Add(o, b.Part("Pin", 0, y, 0.073f, 0.03f, 0.03f, 0.005f, kBright[2], "Sphere"));
}

}  // namespace

// The match is exact, including case. Any name not in the table gives Box.
FurnitureKind DecorKindOf(const std::string& name) {
  static const std::pair<const char*, FurnitureKind> kKinds[] = {{"rug", FurnitureKind::Rug},
                                                                 {"painting", FurnitureKind::Painting},
                                                                 {"clock", FurnitureKind::Clock},
                                                                 {"tv", FurnitureKind::Tv},
                                                                 {"piano", FurnitureKind::Piano},
                                                                 {"fireplace", FurnitureKind::Fireplace},
                                                                 {"aquarium", FurnitureKind::Aquarium},
                                                                 {"bookcase", FurnitureKind::Bookcase},
                                                                 {"floorlamp", FurnitureKind::FloorLamp},
                                                                 {"toybox", FurnitureKind::ToyBox},
                                                                 {"bigplant", FurnitureKind::BigPlant}};
  for (auto& [n, k] : kKinds)
    if (name == n) return k;
  return FurnitureKind::Box;
}

// A wall named in the legend is returned unchecked, and North is returned when no side has a wall.
// ResolveDecor therefore tests the answer with IsWall before it accepts the cell.
Facing WallOfFlat(const Plan& plan, const FurnitureDef& f, int row, int col) {
  if (f.hasWall) return f.wall;
  // The order settles a corner: a cell with walls to the north and east hangs its piece on the
  // north one.
  for (Facing s : {Facing::North, Facing::East, Facing::South, Facing::West}) {
    int dr, dc;
    FrontOf(s, dr, dc);
    if (IsWall(plan, row + dr, col + dc)) return s;
  }
  return Facing::North;
}

void ResolveDecor(Plan& plan, std::vector<Diagnostic>& errors) {
  // A landmark's own height, unless the legend gives one (the start-view checks read it too).
  static const float kHeights[] = {0, 0, 0, 1.3f, 1.3f, 1.2f, 1.3f, 2.0f, 1.7f, 0.6f, 2.0f};
  // The table is indexed by the distance from Rug, so the decor kinds must follow one another in
  // FurnitureKind in the table's order. hasHeight stays false, so it still means that the legend
  // gave a height.
  for (auto& f : plan.furniture)
    if (f.IsDecor() && !f.IsFlat() && !f.hasHeight)
      f.height = kHeights[static_cast<int>(f.kind) - static_cast<int>(FurnitureKind::Rug)];
  for (auto& f : plan.furniture)
    if (f.hasWall && (!f.IsDecor() || f.kind == FurnitureKind::Rug))
      Err(errors, plan, f.line, f.wallColumn,
          "'on' names the wall a painting, clock or landmark hangs on or stands against, not a " + f.name + "'s");
  for (int r = 0; r < plan.rows(); ++r)
    for (int c = 0; c < plan.cols(); ++c) {
      Cell& cell = plan.grid[r][c];
      if (cell.kind != CellKind::Furniture) continue;
      FurnitureDef* f = nullptr;
      for (auto& d : plan.furniture)
        if (d.letter == cell.ch) f = &d;
      // A letter without a definition, or one of a standing piece, leaves the cell as Furniture.
      if (!f || !f->IsFlat()) continue;
      // Walked over: the cell stays open floor, its letter says what lies or hangs there.
      cell.kind = CellKind::Floor;
      f->used = true;
      if (f->kind == FurnitureKind::Rug) continue;
      int dr = 0, dc = 0;
      const Facing side = WallOfFlat(plan, *f, r, c);
      FrontOf(side, dr, dc);
      // Catches both cases: a named side that is not a wall, and the North fallback when no
      // neighbour is one. The message tells them apart by hasWall.
      if (!IsWall(plan, r + dr, c + dc))
        Err(errors, plan, cell.line, cell.column,
            "a " + f->name + " hangs on a wall: " +
                (f->hasWall ? std::string("there is no wall ") + FacingName(side) + " of this cell"
                            : std::string("put it on a cell beside one")));
    }
}

Json DecorShape(SceneBuilder& b, const FurnitureDef& f, int row, int col, int rows, int cols, int index) {
  const Plan& plan = b.plan;
  float x0, z0, x1, z1;
  CellCentre(plan, row, col, x0, z0);
  CellCentre(plan, row + rows - 1, col + cols - 1, x1, z1);
  // The piece is 0.02 smaller than its cells, 0.01 on each side, so neighbouring pieces do not
  // touch.
  const float w = cols * plan.cell - 0.02f, d = rows * plan.cell - 0.02f;
  const float h = f.height;
  Json o = b.Object(f.name + std::to_string(index));
  if (f.interactIgnored) o["layer"] = kLayerInteractIgnored;
  o["position"] = Vec((x0 + x1) / 2, FloorAt(plan, row), (z0 + z1) / 2);
  // The collider sits on the outer object, which is not turned, so w and d stay in map axes. The
  // turn for the front is put on the Body child alone.
  Json collider{{"type", "BoxCollider"},
                {"fields", {{"center", Vec(0, h / 2, 0)}, {"size", Vec(w, h, d)}, {"friction", 0}}}};
  AddComponent(o, collider);

  // Its front: away from the wall named by `on`, else toward the first side (S, N, E, W) all open.
  auto openSide = [&](Facing side) {
    int dr, dc;
    FrontOf(side, dr, dc);
    // The strip of cells just outside one side. For a piece at row 4 with 2 rows, dr = 1 looks at
    // row 6 and dr = -1 at row 3, over the piece's own columns.
    const int r0 = dr < 0 ? row - 1 : dr > 0 ? row + rows : row, r1 = dr != 0 ? r0 : row + rows - 1;
    const int c0 = dc < 0 ? col - 1 : dc > 0 ? col + cols : col, c1 = dc != 0 ? c0 : col + cols - 1;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        if (r < 0 || c < 0 || r >= plan.rows() || c >= plan.cols() || !Walkable(plan.grid[r][c].kind)) return false;
    return true;
  };
  // Stays South when no side is completely open.
  Facing front = Facing::South;
  if (f.hasWall) {
    front = Opposite(f.wall);
  } else {
    for (Facing s : {Facing::South, Facing::North, Facing::East, Facing::West})
      if (openSide(s)) {
        front = s;
        break;
      }
  }
  const bool ns = front == Facing::North || front == Facing::South;
  Json body = b.Object("Body");
  body["rotation"] = Vec(0, YawOf(front), 0);
  // Width and depth swap for a piece facing east or west. With a footprint of 2.98 by 0.98 turned
  // east, W is 0.98 and D is 2.98.
  Local l{b, body, ns ? w : d, ns ? d : w, h, f.hasColor ? f.color : nullptr};
  switch (f.kind) {
    case FurnitureKind::Tv: Tv(l); break;
    case FurnitureKind::Piano: Piano(l); break;
    case FurnitureKind::Fireplace: Fireplace(l, StoreyAt(plan, row).wallHeight); break;
    case FurnitureKind::Aquarium: Aquarium(l); break;
    // Index and letter together vary the seed, so two bookcases of one letter get different rows
    // of books.
    case FurnitureKind::Bookcase: Bookcase(l, index + f.letter); break;
    case FurnitureKind::FloorLamp: FloorLamp(l); break;
    case FurnitureKind::ToyBox: ToyBox(l); break;
    case FurnitureKind::BigPlant: BigPlant(l); break;
    default: break;
  }
  Add(o, body);
  AddContactShadow(b, o, 0, 0, w, d);
  return o;
}

void FlatDecor(SceneBuilder& b, Json& out) {
  const Plan& plan = b.plan;
  for (const FurnitureDef& f : plan.furniture) {
    if (!f.IsFlat()) continue;
    // Counts per definition, so the numbers in the names start at 0 again for the next one.
    int n = 0;
    for (const auto& rc : FlatRects(plan, f.letter)) {
      float x0, z0, x1, z1;
      CellCentre(plan, rc[0], rc[1], x0, z0);
      CellCentre(plan, rc[0] + rc[2] - 1, rc[1] + rc[3] - 1, x1, z1);
      const float w = rc[3] * plan.cell, d = rc[2] * plan.cell;
      // Neither collided with nor tapped: the seeker walks over it and taps go through.
      Json o = b.Object(f.name + std::to_string(n++));
      o["layer"] = kLayerInteractIgnored;
      if (f.kind == FurnitureKind::Rug) {
        o["position"] = Vec((x0 + x1) / 2, FloorAt(plan, rc[0]), (z0 + z1) / 2);
        Rug(b, o, f, w - 0.1f, d - 0.1f);
      } else {
        // Hung on the wall face beside the cells, turned to the room.
        const Facing wall = WallOfFlat(plan, f, rc[0], rc[1]);
        float sx, sz;
        StepOf(wall, sx, sz);
        const float half = plan.cell / 2;
        // From the middle of the cells, half a cell toward the wall reaches its face when the
        // strip is one cell deep. The piece is then turned away from the wall, since it is built
        // with +z outward.
        o["position"] = Vec((x0 + x1) / 2 + sx * half, FloorAt(plan, rc[0]), (z0 + z1) / 2 + sz * half);
        o["rotation"] = Vec(0, YawOf(Opposite(wall)), 0);
        const bool ns = wall == Facing::North || wall == Facing::South;
        const float along = ns ? w : d;
        if (f.kind == FurnitureKind::Painting)
          Painting(b, o, f, along);
        else
          Clock(b, o, f);
      }
      out.push_back(o);
    }
  }
}

void AddContactShadow(SceneBuilder& b, Json& o, float x, float z, float sx, float sz) {
  // The engine's plane is 10 by 10; the blob reaches a little past the piece's foot.
  Json s = b.Object("Shadow");
  s["position"] = Vec(x, kShadowLift, z);
  // A side of 1.98 gives a scale of 0.228, a plane 2.28 wide that reaches 0.15 past the piece on
  // both sides.
  s["scale"] = Vec((sx + 0.3f) / 10, 1, (sz + 0.3f) / 10);
  Json material = {
      {"color", Json::array({0, 0, 0, 0.6})}, {"texture", kShadowTexture}, {"transparent", true}, {"unlit", true}};
  AddComponent(s, Json{{"type", "MeshRenderer"}, {"fields", {{"mesh", "Plane"}, {"material", material}}}});
  Add(o, s);
}

}  // namespace house
