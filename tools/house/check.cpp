// Content checks of a parsed plan and the walking graph the autoplay bot steers by.
#include <cmath>
#include <queue>

#include "house.hpp"

namespace house {

// Decides which cells get a node in BuildNav. Stairs, wells and shafts are left out.
bool Walkable(CellKind k) {
  return k == CellKind::Floor || k == CellKind::Door || k == CellKind::Marker || k == CellKind::Start;
}

namespace {

// Nothing solid stands here (a hidden kid is no obstacle to a running one).
bool Free(CellKind k) {
  // Wider than Walkable by the hiding spots: used for running kids, lying heads, door swings and
  // the closed-house test, but not for the seeker's graph.
  return Walkable(k) || k == CellKind::Spot;
}

// Rows are counted down the page, so north is row - 1 and east is column + 1.
void Step(Facing f, int& dr, int& dc) {
  dr = f == Facing::North ? -1 : f == Facing::South ? 1 : 0;
  dc = f == Facing::East ? 1 : f == Facing::West ? -1 : 0;
}

Facing Opposite(Facing f) {
  switch (f) {
    case Facing::North: return Facing::South;
    case Facing::East: return Facing::West;
    case Facing::South: return Facing::North;
    case Facing::West: return Facing::East;
  }
  return f;
}

bool AlongNorthSouth(Facing f) {
  return f == Facing::North || f == Facing::South;
}

// How far a lying kid's head reaches from its spot's centre, in units (the kid models' proportions).
constexpr float kLyingHeadReach = 0.71f;

}  // namespace

void FrontOf(Facing f, int& dr, int& dc) {
  Step(f, dr, dc);
}

const char* FacingName(Facing f) {
  switch (f) {
    case Facing::North: return "north";
    case Facing::East: return "east";
    case Facing::South: return "south";
    case Facing::West: return "west";
  }
  return "?";
}

// Degrees clockwise seen from above, with north along +z, which agrees with CellCentre, where a
// smaller row has a larger z.
float YawOf(Facing f) {
  switch (f) {
    case Facing::North: return 0;
    case Facing::East: return 90;
    case Facing::South: return 180;
    case Facing::West: return 270;
  }
  return 0;
}

// The last row of a storey lies at z = 0 and its first row farthest north. With firstRow 10, 8
// rows and a cell of 1, row 10 gives z = 7 and row 17 gives z = 0.
void CellCentre(const Plan& plan, int row, int col, float& x, float& z) {
  x = static_cast<float>(col) * plan.cell;
  // Storeys stand cell on cell: a row's place within its own storey.
  const StoreyDef& s = StoreyAt(plan, row);
  // A plan that lists no storeys is measured as one storey with all the rows.
  const int rows = plan.storeys.empty() ? plan.rows() : s.rows;
  z = static_cast<float>(rows - 1 - (row - s.firstRow)) * plan.cell;
}

// Looks at the eight cells around the given one, not at the cell itself, and returns the first
// spot found from the top left, or null. The pointer leads into plan.grid and lasts only as long
// as the grid is unchanged.
const Cell* SpotBeside(const Plan& plan, int row, int col) {
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) {
      const int r = row + dr, c = col + dc;
      if ((dr == 0 && dc == 0) || r < 0 || c < 0 || r >= plan.rows() || c >= plan.cols()) continue;
      if (plan.grid[r][c].kind == CellKind::Spot) return &plan.grid[r][c];
    }
  return nullptr;
}

// Gives each cell the seeker can stand on a node, then links neighbours, then lets AddStoreyLinks
// join the storeys. Node numbers are indices into nav.nodes, in reading order of the grid.
NavGraph BuildNav(const Plan& plan) {
  NavGraph nav;
  // -1 marks a cell without a node.
  std::vector<std::vector<int>> id(plan.rows(), std::vector<int>(plan.cols(), -1));
  for (int r = 0; r < plan.rows(); ++r)
    for (int c = 0; c < plan.cols(); ++c)
      if (Walkable(plan.grid[r][c].kind)) {
        // A locked door is a wall to the seeker.
        const DoorDef* d = plan.FindDoor(plan.grid[r][c].ch);
        // Without a node the door gets no links either, and it also closes the diagonals that
        // would pass its corner.
        if (d && !d->enabled) continue;
        id[r][c] = static_cast<int>(nav.nodes.size());
        nav.nodes.push_back({r, c});
      }
  // Answers -1 for places off the grid as well as for cells without a node, so the link loop needs
  // just one test.
  auto at = [&](int r, int c) { return r >= 0 && c >= 0 && r < plan.rows() && c < plan.cols() ? id[r][c] : -1; };
  for (auto& n : nav.nodes) {
    int a = id[n.row][n.col];
    // Right, down, and the two lower diagonals: every pair once.
    const int steps[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
    for (auto& s : steps) {
      int b = at(n.row + s[0], n.col + s[1]);
      if (b < 0) continue;
      // Doors are passed straight through, never cut across.
      const bool diagonal = s[0] != 0 && s[1] != 0;
      // The door may be at either end of the step, so both cells are looked at.
      if (diagonal && (plan.grid[n.row][n.col].kind == CellKind::Door ||
                       plan.grid[nav.nodes[b].row][nav.nodes[b].col].kind == CellKind::Door))
        continue;
      // A diagonal needs both corner cells open, or the body would scrape the corner.
      if (s[0] != 0 && s[1] != 0 && (at(n.row + s[0], n.col) < 0 || at(n.row, n.col + s[1]) < 0)) continue;
      // The smaller number goes first, so a link has one form whichever end it was found from:
      // nodes 7 and 4 are stored as (4, 7).
      nav.links.emplace_back(std::min(a, b), std::max(a, b));
    }
  }
  // Collects the doors drawn as digits. Plain 'D' doors are not listed, nor are locked ones, which
  // have no node.
  for (size_t i = 0; i < nav.nodes.size(); ++i) {
    const char ch = plan.grid[nav.nodes[i].row][nav.nodes[i].col].ch;
    if (ch >= '1' && ch <= '9') nav.doorNodes.push_back(static_cast<int>(i));
  }
  // Comes last because it is handed the finished table of node numbers.
  AddStoreyLinks(plan, id, nav);
  return nav;
}

// Collects errors instead of stopping at the first. It checks the cells and the legends, then what
// can be reached from the start, then the strips where kids run; without a start it ends before
// the last two.
void Check(const Plan& plan, int expectedIndex, std::vector<Diagnostic>& errors) {
  auto err = [&](int line, int col, const std::string& m) { errors.push_back({plan.file, line, col, m}); };
  auto cellErr = [&](const Cell& c, const std::string& m) { err(c.line, c.column, m); };
  const int R = plan.rows(), C = plan.cols();
  auto inside = [&](int r, int c) { return r >= 0 && c >= 0 && r < R && c < C; };
  CheckBonuses(plan, errors);
  CheckAids(plan, errors);
  CheckRooms(plan, errors);
  CheckWindows(plan, errors);

  // A negative number on either side switches this comparison off.
  if (expectedIndex >= 0 && plan.index >= 0 && plan.index != expectedIndex)
    err(plan.indexLine, 1,
        "house " + std::to_string(plan.index) + " in a file for Map" + std::to_string(expectedIndex) +
            ": the root object must be named Map" + std::to_string(expectedIndex));

  int starts = 0, markers = 0, spots = 0;
  // Points into plan.grid; the search for the start node further down finds the cell again by
  // comparing addresses.
  const Cell* firstStart = nullptr;
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c) {
      const Cell& cell = plan.grid[r][c];
      switch (cell.kind) {
        case CellKind::Start:
          if (++starts == 1)
            firstStart = &cell;
          else
            cellErr(cell, "a second start position (the first is at line " + std::to_string(firstStart->line) + ")");
          break;
        case CellKind::Marker: ++markers; break;
        case CellKind::Spot: {
          ++spots;
          const SpotDef* s = plan.FindSpot(cell.ch);
          if (!s) {
            cellErr(cell, std::string("spot '") + cell.ch + "' is not in the spots legend");
            break;
          }
          // The used flags are set during this walk over the grid and read by the legend loops
          // after it, so that order must stay.
          const_cast<SpotDef*>(s)->used = true;
          // With hide 2 the head lies on the side the spot faces, with 3 on the opposite side.
          if (s->hide == 2 || s->hide == 3) {
            // Lying down the kid's head reaches past the cell: not into a wall.
            const Facing headSide = s->hide == 2 ? s->facing : Opposite(s->facing);
            int hr, hc;
            Step(headSide, hr, hc);
            const bool blocked = !inside(r + hr, c + hc) || !Free(plan.grid[r + hr][c + hc].kind);
            // Half a cell plus 0.1 of tolerance is the room the head has. A cell of 1 gives 0.6,
            // less than 0.71, so a blocked side is an error; a cell of 1.25 gives 0.725 and the
            // head fits.
            if (blocked && kLyingHeadReach > plan.cell * 0.5f + 0.1f)
              cellErr(cell, std::string("the kid lying in spot '") + cell.ch + "' would have its head in the wall " +
                                FacingName(headSide) + " of it: turn the spot or clear that cell");
          }
          if (s->cover) {
            const FurnitureDef* f = plan.FindFurniture(s->cover);
            if (!f) {
              err(s->line, s->coverColumn, std::string("furniture '") + s->cover + "' is not in the furniture legend");
            } else if (!f->CanCover()) {
              err(s->line, s->coverColumn,
                  "a " + f->name + " cannot stand over a spot (wardrobe, cupboard, fridge, curtain, panel, crate)");
            } else {
              // A cover is named on the spot's line and not drawn in the plan, so this is where it
              // counts as used.
              const_cast<FurnitureDef*>(f)->used = true;
            }
          }
          if (!s->hasDog) break;  // reported once, at the legend line
          int dr, dc;
          Step(s->dog, dr, dc);
          // Tested with Walkable and not Free, so the dog marker may not fall on another hiding
          // spot.
          if (!inside(r + dr, c + dc) || !Walkable(plan.grid[r + dr][c + dc].kind))
            cellErr(cell, std::string("the dog marker of spot '") + cell.ch + "' (" + FacingName(s->dog) +
                              " of it) must be on open floor");
          break;
        }
        case CellKind::Furniture: {
          const FurnitureDef* f = plan.FindFurniture(cell.ch);
          if (!f) {
            cellErr(cell, std::string("furniture '") + cell.ch + "' is not in the furniture legend");
          } else {
            // Marked before the prop test, so a prop wrongly drawn in the plan is not reported a
            // second time as undrawn.
            const_cast<FurnitureDef*>(f)->used = true;
            if (f->IsProp())
              cellErr(cell, "a " + f->name + " stands over a hiding spot: name it on the spot's line ('in " +
                                std::string(1, cell.ch) + "'), not in the plan");
          }
          break;
        }
        case CellKind::Door: {
          // A plain 'D' door is not looked up in the legend, so it has no hinge or swing to check.
          if (cell.ch == 'D') break;
          const DoorDef* d = plan.FindDoor(cell.ch);
          if (!d) {
            cellErr(cell, std::string("door '") + cell.ch + "' is not in the doors legend");
            break;
          }
          const_cast<DoorDef*>(d)->used = true;
          // Beyond the edge of the grid counts as wall here.
          auto solid = [&](Facing f) {
            int dr, dc;
            Step(f, dr, dc);
            return !inside(r + dr, c + dc) || plan.grid[r + dr][c + dc].kind == CellKind::Wall;
          };
          auto open = [&](int dr, int dc) { return inside(r + dr, c + dc) && Free(plan.grid[r + dr][c + dc].kind); };
          const std::string name = std::string("door '") + cell.ch + "'";
          // A hinge to the north with a swing to the east passes, as only one lies along
          // north-south; north with south is refused. The checks below rely on the right angle, so
          // they are skipped after this error.
          if (AlongNorthSouth(d->hinge) == AlongNorthSouth(d->swing)) {
            cellErr(cell, name + " hangs on its " + FacingName(d->hinge) + " side and opens to the " +
                              FacingName(d->swing) + ": the hinge and the swing must be at right angles");
            break;
          }
          // Walls are needed on both sides of the opening, not just at the hinge.
          if (!solid(d->hinge) || !solid(Opposite(d->hinge))) {
            cellErr(cell, name + " has no wall to hang in: it needs walls " + FacingName(d->hinge) + " and " +
                              FacingName(Opposite(d->hinge)) + " of it");
            break;
          }
          int sr, sc, hr, hc;
          Step(d->swing, sr, sc);
          Step(d->hinge, hr, hc);
          // A door that opens past a right angle also sweeps the diagonal cell on its hinge side:
          // hinged west and swinging north, it needs the north and north-west cells free. The
          // extra half degree keeps a door of exactly 90 out of this.
          if (!open(sr, sc) || (d->open > 90.5f && !open(sr + hr, sc + hc)))
            cellErr(cell, name + " swings into a wall or furniture " + FacingName(d->swing) + " of it");
          break;
        }
        default: break;
      }
      // The house must be closed: no open cell may touch the outside.
      if (Free(cell.kind)) {
        const int n4[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        // Only the four straight neighbours count, and the loop stops at the first gap, so a
        // corner cell is reported once.
        for (auto& d : n4)
          if (!inside(r + d[0], c + d[1]) || plan.grid[r + d[0]][c + d[1]].kind == CellKind::Outside) {
            cellErr(cell, "open floor at the edge of the house (close it with a wall)");
            break;
          }
      }
    }
  for (auto& s : plan.spots) {
    if (!s.hasDog)
      err(s.line, 1,
          std::string("spot '") + s.letter + "' has no dog marker (add 'dog N', 'dog E', 'dog S' or 'dog W')");
    if (!s.used) err(s.line, 1, std::string("spot '") + s.letter + "' is defined but not drawn in the plan");
  }
  for (auto& f : plan.furniture)
    if (!f.used) err(f.line, 1, std::string("furniture '") + f.letter + "' is defined but not drawn in the plan");
  for (auto& d : plan.doors)
    if (!d.used) err(d.line, 1, std::string("door '") + d.digit + "' is defined but not drawn in the plan");
  const int wholeLine = std::max(plan.indexLine, 1);
  if (markers == 0 && !plan.grid.empty())
    err(wholeLine, 1, "no kid markers ('k' in the plan): a house without kids would be won as soon as it loads");
  if (starts == 0) err(wholeLine, 1, "no start position (one of ^ > v < in the plan)");
  if (spots < markers)
    err(wholeLine, 1,
        std::to_string(markers) + " kid markers but only " + std::to_string(spots) +
            " spots: every kid needs a spot of its own");
  if (plan.doorHeight > plan.wallHeight) err(wholeLine, 1, "doors are taller than the walls");

  // Everything a player must reach is connected to the start.
  if (!firstStart) return;
  // The same graph the bot steers by, so what counts as reachable here follows the same walking
  // rules, including locked doors and cut corners.
  NavGraph nav = BuildNav(plan);
  // BuildNav does not return its table of node numbers, so it is made again from the node list.
  std::vector<std::vector<int>> id(R, std::vector<int>(C, -1));
  for (size_t i = 0; i < nav.nodes.size(); ++i) id[nav.nodes[i].row][nav.nodes[i].col] = static_cast<int>(i);
  std::vector<std::vector<int>> adj(nav.nodes.size());
  auto link = [&](int a, int b) {
    adj[a].push_back(b);
    adj[b].push_back(a);
  };
  for (auto& [a, b] : nav.links) link(a, b);
  // An end of -1 has no node to stand on, and such a link would index outside adj.
  for (auto& [a, b] : nav.stairLinks)
    if (a >= 0 && b >= 0) link(a, b);
  std::vector<char> seen(nav.nodes.size(), 0);
  std::queue<int> q;
  int s0 = -1;
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c)
      if (&plan.grid[r][c] == firstStart) s0 = id[r][c];
  if (s0 < 0) return;
  seen[s0] = 1;
  q.push(s0);
  // An elevator answers only at the station holding its cabin; once the seeker gets there it rides
  // both ways, so its link opens as soon as that station's front is reached.
  std::vector<char> elevatorOpen(nav.elevatorLinks.size(), 0);
  // Floods from the start, then opens the elevators whose cabin has been reached, and floods again
  // from there. One elevator may lead to the cabin of another, so this repeats until a round opens
  // none; an elevator opens once, so the loop ends.
  for (bool more = true; more;) {
    while (!q.empty()) {
      int n = q.front();
      q.pop();
      for (int m : adj[n])
        if (!seen[m]) {
          seen[m] = 1;
          q.push(m);
        }
    }
    more = false;
    for (size_t i = 0; i < nav.elevatorLinks.size(); ++i) {
      auto [lo, hi] = nav.elevatorLinks[i];
      if (elevatorOpen[i] || lo < 0 || hi < 0) continue;
      // Links and elevators are paired by index, so nav.elevatorLinks must keep the order of
      // plan.elevators.
      const ElevatorDef& e = plan.elevators[i];
      const int cabinNode = e.cabinStorey == StoreyAt(plan, e.lowerRow).index ? lo : hi;
      if (!seen[cabinNode]) continue;
      elevatorOpen[i] = 1;
      link(lo, hi);
      // The cabin's node was already visited and the queue is empty, so it must be queued again
      // for the flood to cross the new link.
      q.push(cabinNode);
      more = true;
    }
  }
  // False also for places off the grid and cells without a node, so callers may pass neighbours
  // without checking them.
  auto reached = [&](int r, int c) { return inside(r, c) && id[r][c] >= 0 && seen[id[r][c]]; };
  // On a storey of its own the likely cause is the way up or down.
  const std::string other = plan.storeys.size() > 1 ? " (no staircase or elevator the seeker can use leads to it)" : "";
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c) {
      const Cell& cell = plan.grid[r][c];
      if (cell.kind == CellKind::Marker && !reached(r, c))
        cellErr(cell, "kid marker cannot be reached from the start" + other);
      if (cell.kind != CellKind::Spot) continue;
      const SpotDef* s = plan.FindSpot(cell.ch);
      if (s && s->cover) {
        // The seeker opens what covers the spot from the cell the kid looks out to.
        int fr, fc;
        Step(s->facing, fr, fc);
        // For a covered spot only the cell in front will do, while an open spot below is content
        // with any of its four sides.
        if (!reached(r + fr, c + fc))
          cellErr(cell, std::string("spot '") + cell.ch + "' is covered by '" + s->cover +
                            "', which the seeker can never reach to tap: the cell " + FacingName(s->facing) +
                            " of it must be open floor reachable from the start" + other);
        continue;
      }
      if (!(reached(r - 1, c) || reached(r + 1, c) || reached(r, c - 1) || reached(r, c + 1)))
        cellErr(cell,
                std::string("spot '") + cell.ch + "' has no open floor reachable from the start beside it" + other);
    }

  // A kid runs 3 units sideways from its marker when play begins; keep that strip clear.
  const float yaw = YawOf(plan.kidsFacing) * 3.14159265f / 180.0f;
  // Facing north the right side is east (rx = 1), facing east it is south (rz = -1), and facing
  // south it is west (rx = -1).
  const float rx = std::cos(yaw), rz = -std::sin(yaw);  // the marker's right axis on the plan
  std::vector<float> sides;
  // Direction 0 runs left, 1 runs right, and 2 has both sides tested.
  if (plan.runDirection == 0 || plan.runDirection == 2) sides.push_back(-1);
  if (plan.runDirection == 1 || plan.runDirection == 2) sides.push_back(1);
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c) {
      const Cell& cell = plan.grid[r][c];
      if (cell.kind != CellKind::Marker) continue;
      for (float side : sides) {
        // Walks the strip in steps of 0.1 units; the small slack keeps rounding in the repeated
        // sum from dropping the last step at 3.
        for (float d = 0.1f; d <= 3.0f + 1e-4f; d += 0.1f) {
          // Units become cells here: with a cell of 1.5, the 3 units reach two cells away.
          float dx = side * rx * d / plan.cell, dz = side * rz * d / plan.cell;
          // Cell centres lie on whole numbers, so rounding gives the cell the kid is over: with a
          // cell of 1, 0.4 units is still the marker's own cell and 0.6 is the next one.
          int cc = static_cast<int>(std::lround(c + dx));
          int rr = static_cast<int>(std::lround(r - dz));  // +z is up the page
          if (!inside(rr, cc) || !Free(plan.grid[rr][cc].kind)) {
            std::string where =
                inside(rr, cc) ? "line " + std::to_string(plan.grid[rr][cc].line) + " column " + std::to_string(cc + 1)
                               : std::string("the outside of the plan");
            // The position is tested before the grid is read, because the strip may leave the
            // plan.
            const CellKind hit = inside(rr, cc) ? plan.grid[rr][cc].kind : CellKind::Outside;
            if (hit == CellKind::Stair || hit == CellKind::Well) where = "the stairwell at " + where;
            if (hit == CellKind::Shaft) where = "the elevator shaft at " + where;
            cellErr(cell, std::string("a kid running 3 units ") + (side < 0 ? "to its left" : "to its right") +
                              " from this marker hits " + where);
            // Only the first obstacle on a side is reported; the other side is still tested.
            break;
          }
        }
      }
    }
}

}  // namespace house
