// What the seeker sees when play begins: from the start cell, facing the start direction, across the
// game's horizontal field of view, by line of sight over the grid.
#include <cmath>
#include <cstdio>

#include "house.hpp"

namespace house {

namespace {

// The seeker camera's horizontal field of view, degrees: the Camera on "Eyes" in
// resources/Templates/Player.json (horizontalFieldOfView). Keep the two equal.
constexpr float kHorizontalFieldOfView = 68.0f;
// The height of the seeker's eyes above its floor: "Eyes" in resources/Templates/Player.json.
constexpr float kEyeHeight = 1.6f;
// A kid this near the start can be tapped before it has run anywhere.
constexpr float kMarkerMinDistance = 2.0f;
// Where a kid's head is, by hide pose (standing, crouching, lying, lying on the back), and a kid
// waiting at its marker: the point the seeker must not see over what stands between.
constexpr float kHeadHeight[4] = {1.2f, 0.8f, 0.3f, 0.3f};
constexpr float kMarkerHeight = 1.0f;

struct View {
  const Plan& plan;
  int row = 0, col = 0;  // the start cell
  float fr = 0, fc = 0;  // facing, in (row, column) steps
  int storeyFirst = 0, storeyEnd = 0;

  // Height of what stands in a cell against the seeker's view; walls and closed doors are endless.
  float Blocker(int r, int c) const {
    if (r < storeyFirst || c < 0 || r >= storeyEnd || c >= plan.cols()) return 1e9f;
    const Cell& cell = plan.grid[r][c];
    switch (cell.kind) {
      case CellKind::Wall:
      case CellKind::Window:
      case CellKind::Outside:
      case CellKind::Shaft: return 1e9f;
      case CellKind::Door: return cell.ch == 'D' ? 0.0f : 1e9f;  // a hinged door is shut at start
      case CellKind::Furniture: {
        const FurnitureDef* f = plan.FindFurniture(cell.ch);
        // A table's legs hide nothing; glass and the like let taps and eyes through.
        if (!f || f->kind == FurnitureKind::Table || f->interactIgnored) return 0.0f;
        return f->height;
      }
      case CellKind::Spot: {
        const SpotDef* s = plan.FindSpot(cell.ch);
        return s && s->cover ? 1e9f : 0.0f;
      }
      default: return 0.0f;
    }
  }

  // The point (r, c) in cell units, at `height`: inside the field of view with nothing in between.
  bool Sees(float r, float c, float height, int targetRow, int targetCol) const {
    const float dr = r - static_cast<float>(row), dc = c - static_cast<float>(col);
    const float len = std::sqrt(dr * dr + dc * dc);
    if (len < 1e-4f) return true;
    const float cosAngle = (dr * fr + dc * fc) / len;
    if (cosAngle < std::cos(kHorizontalFieldOfView * 0.5f * 3.14159265f / 180.0f)) return false;
    const int steps = static_cast<int>(len / 0.05f) + 1;
    for (int i = 1; i < steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      const int cr = static_cast<int>(std::lround(static_cast<float>(row) + dr * t));
      const int cc = static_cast<int>(std::lround(static_cast<float>(col) + dc * t));
      if ((cr == row && cc == col) || (cr == targetRow && cc == targetCol)) continue;
      const float rayHeight = kEyeHeight + (height - kEyeHeight) * t;
      if (Blocker(cr, cc) >= rayHeight) return false;
    }
    return true;
  }
};

}  // namespace

void CheckStartView(const Plan& plan, std::vector<Diagnostic>& errors, std::vector<Diagnostic>& warnings) {
  const Cell* start = nullptr;
  View v{plan};
  for (int r = 0; r < plan.rows() && !start; ++r)
    for (int c = 0; c < plan.cols(); ++c)
      if (plan.grid[r][c].kind == CellKind::Start) {
        start = &plan.grid[r][c];
        v.row = r;
        v.col = c;
        break;
      }
  if (!start) return;  // reported by the other checks
  switch (start->ch) {
    case '^': v.fr = -1; break;
    case 'v': v.fr = 1; break;
    case '>': v.fc = 1; break;
    default: v.fc = -1; break;
  }
  // Only the start's own storey can be seen: the slabs hide the others.
  const StoreyDef& storey = StoreyAt(plan, v.row);
  v.storeyFirst = plan.storeys.empty() ? 0 : storey.firstRow;
  v.storeyEnd = plan.storeys.empty() ? plan.rows() : storey.firstRow + storey.rows;
  auto onStorey = [&](int r) { return r >= v.storeyFirst && r < v.storeyEnd; };
  char buf[96];
  for (int r = 0; r < plan.rows(); ++r)
    for (int c = 0; c < plan.cols(); ++c) {
      const Cell& cell = plan.grid[r][c];
      if (cell.kind == CellKind::Marker) {
        const float d = std::hypot(static_cast<float>(r - v.row), static_cast<float>(c - v.col)) * plan.cell;
        if (onStorey(r) && d <= kMarkerMinDistance + 1e-4f) {
          std::snprintf(buf, sizeof buf, "%.1f", d);
          errors.push_back({plan.file, cell.line, cell.column,
                            std::string("kid marker ") + buf +
                                " units from the start: the seeker could tap the kid before it runs (keep it over " +
                                "2 units away)"});
        } else if (!onStorey(r) || !v.Sees(static_cast<float>(r), static_cast<float>(c), kMarkerHeight, r, c)) {
          errors.push_back({plan.file, cell.line, cell.column,
                            "kid marker outside the start view: the seeker must see every kid run off (turn the "
                            "start, or move the marker in front of it with nothing tall between)"});
        }
        continue;
      }
      if (cell.kind != CellKind::Spot || !onStorey(r)) continue;
      const SpotDef* s = plan.FindSpot(cell.ch);
      if (!s || s->cover) continue;  // a covered kid is hidden whatever the start sees
      const float head = kHeadHeight[s->hide >= 0 && s->hide < 4 ? s->hide : 0];
      // Any part of the cell in sight gives the kid away.
      const float in = 0.2f;  // about a kid's half width
      const float pts[5][2] = {{0, 0}, {-in, -in}, {-in, in}, {in, -in}, {in, in}};
      for (auto& p : pts)
        if (v.Sees(static_cast<float>(r) + p[0], static_cast<float>(c) + p[1], head, r, c)) {
          warnings.push_back({plan.file, cell.line, cell.column,
                              std::string("spot '") + cell.ch +
                                  "' can be seen from the start: a kid hiding there is found without looking"});
          break;
        }
    }
}

}  // namespace house
