// Houses of several storeys: the `storey` lines, the staircases ('=' runs under '_' stairwells) and
// the elevator pairs ('@' stations stacked cell on cell), their legends and their checks.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "house.hpp"

namespace house {

namespace {

constexpr float kSlab = 0.2f;           // thickness of a floor slab (the ceiling of the storey below)
constexpr float kSteepestStep = 0.75f;  // higher steps are a wall to the seeker's legs

// Takes a capital letter or the whole lower-case word: 'N' and 'north' pass, 'n' and 'North' are
// refused. On refusal the error is already recorded and `out` keeps its old value, so a caller
// just stops reading the line.
bool ReadFacing(const Word& w, int line, Facing& out, const Plan& plan, std::vector<Diagnostic>& errors) {
  const std::string& s = w.text;
  if (s == "N" || s == "north")
    out = Facing::North;
  else if (s == "E" || s == "east")
    out = Facing::East;
  else if (s == "S" || s == "south")
    out = Facing::South;
  else if (s == "W" || s == "west")
    out = Facing::West;
  else {
    Err(errors, plan, line, w.column, "expected a direction N, E, S or W, got '" + s + "'");
    return false;
  }
  return true;
}

// Rows count downwards in the plan, so north is row -1 and south row +1. Exactly one of dr and dc
// is non-zero; the staircase check relies on that to tell a climb along rows from one along
// columns.
void StepOf(Facing f, int& dr, int& dc) {
  dr = f == Facing::North ? -1 : f == Facing::South ? 1 : 0;
  dc = f == Facing::East ? 1 : f == Facing::West ? -1 : 0;
}

std::string Where(const Cell& c) {
  return "line " + std::to_string(c.line) + " column " + std::to_string(c.column);
}

// The last storey whose firstRow is at most `row` wins, so storeys must be stored with rising
// firstRow. With storeys starting at rows 0 and 8, row 7 gives 0 and row 8 gives 1. An empty list
// gives 0 as well, so check for that before indexing.
int StoreyIndexAt(const Plan& plan, int row) {
  int k = 0;
  for (size_t i = 0; i < plan.storeys.size(); ++i)
    if (plan.storeys[i].firstRow <= row) k = static_cast<int>(i);
  return k;
}

}  // namespace

const StoreyDef& StoreyAt(const Plan& plan, int row) {
  // Static, so the returned reference stays valid after the call. A plan without storeys reads the
  // default StoreyDef values through it.
  static const StoreyDef kNone;
  if (plan.storeys.empty()) return kNone;
  return plan.storeys[static_cast<size_t>(StoreyIndexAt(plan, row))];
}

float FloorAt(const Plan& plan, int row) {
  return StoreyAt(plan, row).floor;
}

// All storeys share one grid, their rows one block after another, so the cell overhead has the
// same column and the same offset from its storey's first row. With storeys starting at rows 0 and
// 8, row 3 becomes 3 - 0 + 8 = 11. The top storey, or a plan without storeys, gives -1, which must
// be tested before indexing.
int RowAbove(const Plan& plan, int row) {
  const int k = StoreyIndexAt(plan, row);
  if (k + 1 >= static_cast<int>(plan.storeys.size())) return -1;
  return row - plan.storeys[k].firstRow + plan.storeys[k + 1].firstRow;
}

// The inverse of RowAbove: with storeys starting at rows 0 and 8, row 11 becomes 11 - 8 + 0 = 3.
// The lowest storey gives -1.
int RowBelow(const Plan& plan, int row) {
  const int k = StoreyIndexAt(plan, row);
  if (k == 0 || plan.storeys.empty()) return -1;
  return row - plan.storeys[k].firstRow + plan.storeys[k - 1].firstRow;
}

bool HasFloor(const Plan& plan, int row, int col) {
  const CellKind k = plan.grid[row][col].kind;
  if (k == CellKind::Outside || k == CellKind::Well) return false;
  if (k != CellKind::Shaft) return true;
  // The cabin passes through the upper station's floor.
  const int below = RowBelow(plan, row);
  // The lower station of a pair has no Shaft beneath it and keeps its floor, and so does any
  // station on the lowest storey, where `below` is -1.
  return below < 0 || plan.grid[below][col].kind != CellKind::Shaft;
}

// The result says whether the line was a 'storey' line, not whether it was valid: a faulty one is
// reported and still returns true, so the caller does not try it as something else.
bool StoreyLine(const std::vector<Word>& w, int line, Plan& plan, std::vector<Diagnostic>& errors) {
  if (w.empty() || w[0].text != "storey") return false;
  StoreyDef s;
  s.line = line;
  const int expected = static_cast<int>(plan.storeys.size());
  float v = 0;
  if (w.size() < 2) {
    Err(errors, plan, line, w[0].column, "'storey' takes its number: storey 0, storey 1, ...");
    return true;
  }
  if (!ReadNumber(w[1], line, 0, 20, v, plan, errors)) return true;
  // The cast refuses fractions such as 1.5. The number must equal the count stored so far, which
  // keeps a storey's index equal to its place in plan.storeys.
  if (v != static_cast<int>(v) || static_cast<int>(v) != expected) {
    Err(errors, plan, line, w[1].column,
        "storeys are numbered from 0 up in the order of the file: expected storey " + std::to_string(expected));
    return true;
  }
  s.index = expected;
  // Properties come as name and value pairs after the number, hence the start at 2 and the step of
  // 2; a name left without a value is caught before w[i + 1] is read.
  for (size_t i = 2; i < w.size(); i += 2) {
    if (i + 1 >= w.size()) {
      Err(errors, plan, line, w[i].column, "'" + w[i].text + "' needs a value");
      return true;
    }
    if (w[i].text == "floor") {
      if (!ReadNumber(w[i + 1], line, -100, 1000, s.floor, plan, errors)) return true;
      // Remembered apart from the value, since any number from -100 to 1000 is a legal floor and
      // none is left to mean "not given".
      s.floorSet = true;
    } else if (w[i].text == "height") {
      if (!ReadNumber(w[i + 1], line, 1.5f, 10, s.height, plan, errors)) return true;
    } else {
      Err(errors, plan, line, w[i].column, "unknown storey property '" + w[i].text + "' (floor, height)");
      return true;
    }
  }
  // Reached when the whole line has been read without error, so a refused storey takes no number:
  // after a bad 'storey 1', a following 'storey 2' is refused too, because 1 is still expected.
  plan.storeys.push_back(s);
  return true;
}

void StairsLine(const std::vector<Word>& w, int line, Plan& plan, std::vector<Diagnostic>& errors) {
  StairsDef s;
  s.line = line;
  s.column = w[0].column;
  bool climb = false;
  for (size_t i = 0; i < w.size(); i += 2) {
    if (i + 1 >= w.size()) return Err(errors, plan, line, w[i].column, "'" + w[i].text + "' needs a value");
    float v = 0;
    if (w[i].text == "climb") {
      if (!ReadFacing(w[i + 1], line, s.climb, plan, errors)) return;
      climb = true;
    } else if (w[i].text == "steps") {
      // The minimum of 2 matters later: ResolveStoreys divides the climb by steps - 1.
      if (!ReadNumber(w[i + 1], line, 2, 60, v, plan, errors)) return;
      if (v != static_cast<int>(v))
        return Err(errors, plan, line, w[i + 1].column, "the number of steps is a whole number");
      s.steps = static_cast<int>(v);
    } else if (w[i].text == "rise") {
      if (!ReadNumber(w[i + 1], line, 0.05f, 5, s.rise, plan, errors)) return;
    } else {
      return Err(errors, plan, line, w[i].column,
                 "unknown staircase property '" + w[i].text + "' (climb, steps, rise)");
    }
  }
  // `climb` is a separate flag because a Facing has no value for "not given"; for steps, 0 can
  // serve, as the range read above starts at 2.
  if (!climb || s.steps == 0)
    return Err(errors, plan, line, w[0].column,
               "a staircase needs the way it climbs and its number of steps ('climb N steps 6')");
  // Legend lines are tied to the drawing by order alone: the first entry here goes to the first
  // run of '=' that ResolveStoreys meets, and so on.
  plan.stairs.push_back(s);
}

void ElevatorLine(const std::vector<Word>& w, int line, Plan& plan, std::vector<Diagnostic>& errors) {
  ElevatorDef e;
  e.line = line;
  e.column = w[0].column;
  if (w.size() != 2 || w[0].text != "cabin")
    return Err(errors, plan, line, w[0].column,
               "an elevator line names the storey whose station holds the cabin at start ('cabin 0')");
  float v = 0;
  if (!ReadNumber(w[1], line, 0, 20, v, plan, errors)) return;
  e.cabinStorey = static_cast<int>(v);
  e.column = w[1].column;
  plan.elevators.push_back(e);
}

// Runs once the grid and the legends have been read. It settles heights first, because the
// staircase checks measure the climb between floors, then fills in the cells that AddStoreyLinks
// turns into graph links. Errors are collected and the work goes on, so one pass can report
// several.
void ResolveStoreys(Plan& plan, std::vector<Diagnostic>& errors) {
  // Heights: each floor stands on the slab over the storey below; walls reach the next slab.
  for (size_t k = 0; k < plan.storeys.size(); ++k) {
    StoreyDef& s = plan.storeys[k];
    // Done before the lowest storey is skipped, so that below.height is already settled when the
    // next storey is computed from it.
    if (s.height < 0) s.height = plan.wallHeight;
    if (k == 0) continue;
    const StoreyDef& below = plan.storeys[k - 1];
    const float lowest = below.floor + plan.doorHeight + kSlab + 0.1f;
    if (!s.floorSet) {
      // With the storey below at floor 0 and height 2.8, this floor comes to 0 + 2.8 + 0.2 = 3.0.
      s.floor = below.floor + below.height + kSlab;
    } else if (s.floor < lowest - 1e-4f) {
      std::ostringstream m;
      m << "storey " << k << "'s floor at " << s.floor << " is too low: storey " << k - 1
        << "'s doorways and its ceiling slab need it at " << lowest << " or more";
      Err(errors, plan, s.line, 1, m.str());
      // Falls back to the derived floor after the error, so the storeys above and the climb checks
      // have a height to work from.
      s.floor = below.floor + below.height + kSlab;
    }
  }
  // A second pass, because a storey's walls depend on the floor above it, which the first pass
  // settles later. A floor set to 3.5 over a storey at 0 gives walls of 3.5 - 0.2 - 0 = 3.3,
  // whatever height that lower storey was given.
  for (size_t k = 0; k < plan.storeys.size(); ++k) {
    StoreyDef& s = plan.storeys[k];
    s.wallHeight = k + 1 < plan.storeys.size() ? plan.storeys[k + 1].floor - kSlab - s.floor : s.height;
  }
  const int R = plan.rows(), C = plan.cols();
  auto inside = [&](int r, int c) { return r >= 0 && c >= 0 && r < R && c < C; };

  // Staircases: the runs of '=' in reading order, each matched with its legend line.
  std::vector<std::vector<char>> seen(R, std::vector<char>(C, 0));
  size_t n = 0;
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c) {
      if (plan.grid[r][c].kind != CellKind::Stair || seen[r][c]) continue;
      std::vector<std::pair<int, int>> run, todo{{r, c}};
      seen[r][c] = 1;
      // Flood fill over the four neighbours. A cell is marked in `seen` when it is queued, not
      // when it is taken out, so it cannot enter the run twice.
      while (!todo.empty()) {
        auto [rr, cc] = todo.back();
        todo.pop_back();
        run.emplace_back(rr, cc);
        const int n4[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (auto& d : n4) {
          const int r2 = rr + d[0], c2 = cc + d[1];
          if (inside(r2, c2) && !seen[r2][c2] && plan.grid[r2][c2].kind == CellKind::Stair) {
            seen[r2][c2] = 1;
            todo.emplace_back(r2, c2);
          }
        }
      }
      const Cell& first = plan.grid[r][c];
      if (n >= plan.stairs.size()) {
        Err(errors, plan, first.line, first.column,
            "a staircase drawn here has no line in the stairs legend (one 'climb D steps N' line per staircase, "
            "in reading order)");
        ++n;
        continue;
      }
      // The legend line is used up before the shape is checked, so a crooked staircase does not
      // shift the lines of those after it.
      StairsDef& s = plan.stairs[n++];
      int dr, dc;
      StepOf(s.climb, dr, dc);
      // One cell wide, straight along the climb: order the cells from the foot up.
      bool straight = true;
      // A climb along rows must keep the column of the first cell found, a climb along columns its
      // row. As the run is connected, that also rules out gaps.
      for (auto& [rr, cc] : run) straight = straight && (dr != 0 ? cc == c : rr == r);
      if (!straight) {
        Err(errors, plan, first.line, first.column,
            std::string("a staircase is one cell wide and runs straight along its climb (") + FacingName(s.climb) +
                ")");
        continue;
      }
      // Sorts by distance along the climb. Climbing north, dr is -1, so rows 5, 4 and 3 get the
      // keys -5, -4 and -3 and row 5 comes first as the foot.
      std::sort(run.begin(), run.end(),
                [&](auto& a, auto& b) { return a.first * dr + a.second * dc < b.first * dr + b.second * dc; });
      for (auto& [rr, cc] : run) {
        s.rows.push_back(rr);
        s.cols.push_back(cc);
      }
      // One step back from the foot: for a foot at row 5 climbing north, row 5 - (-1) = 6. If that
      // cell fails, bottomRow and bottomCol stay unset and the checks on the top still run.
      const int br = run.front().first - dr, bc = run.front().second - dc;
      const Cell& foot = plan.grid[run.front().first][run.front().second];
      if (!inside(br, bc) || !Walkable(plan.grid[br][bc].kind)) {
        Err(errors, plan, foot.line, foot.column,
            std::string("the foot of this staircase, the cell ") +
                FacingName(s.climb == Facing::North   ? Facing::South
                           : s.climb == Facing::South ? Facing::North
                           : s.climb == Facing::East  ? Facing::West
                                                      : Facing::East) +
                " of it, must be open floor");
      } else {
        s.bottomRow = br;
        s.bottomCol = bc;
      }
      const Cell& head = plan.grid[run.back().first][run.back().second];
      const int upper = RowAbove(plan, run.back().first);
      if (upper < 0) {
        Err(errors, plan, head.line, head.column,
            "the steps of this staircase do not reach the next floor: there is no storey above storey " +
                std::to_string(StoreyAt(plan, run.back().first).index));
        continue;
      }
      const StoreyDef& here = StoreyAt(plan, run.back().first);
      const StoreyDef& up = StoreyAt(plan, upper);
      const float climbH = up.floor - here.floor;
      // N steps make N - 1 rises: 7 steps of 0.5 climb 3.0, and up to 0.05 of difference is
      // accepted. The steepness test is skipped when this one fails, but it does apply to a rise
      // that fits: 4 steps over 3.0 make 1.0 each, above the 0.75 limit.
      if (s.rise > 0 && std::abs(s.rise * static_cast<float>(s.steps - 1) - climbH) > 0.05f) {
        std::ostringstream m;
        m << "the steps do not reach the next floor: " << s.steps << " steps of " << s.rise << " climb "
          << s.rise * static_cast<float>(s.steps - 1) << ", storey " << up.index << " is " << climbH << " up";
        Err(errors, plan, s.line, s.column, m.str());
      } else if (climbH / static_cast<float>(s.steps - 1) > kSteepestStep) {
        std::ostringstream m;
        m << "steps of " << climbH / static_cast<float>(s.steps - 1) << " are too steep to climb (at most "
          << kSteepestStep << "): give the staircase more steps";
        Err(errors, plan, s.line, s.column, m.str());
      }
      for (auto& [rr, cc] : run) {
        const int ur = RowAbove(plan, rr);
        const Cell& above = plan.grid[ur][cc];
        if (above.kind != CellKind::Well)
          Err(errors, plan, above.line ? above.line : head.line, above.line ? above.column : head.column,
              "the stairwell over the staircase at " + Where(plan.grid[rr][cc]) + " must be open ('_')");
      }
      // The landing is one step beyond the top cell, on the storey above. The index is compared
      // because storeys adjoin in the grid: a step over the edge of one could otherwise land in
      // the rows of its neighbour.
      const int tr = RowAbove(plan, run.back().first) + dr, tc = run.back().second + dc;
      if (!inside(tr, tc) || StoreyAt(plan, tr).index != up.index || !Walkable(plan.grid[tr][tc].kind)) {
        const Cell* land = inside(tr, tc) ? &plan.grid[tr][tc] : nullptr;
        const Cell& at = land && land->line ? *land : head;
        Err(errors, plan, at.line, at.column,
            std::string("the staircase at ") + Where(head) + " lands in a wall: the cell " + FacingName(s.climb) +
                " of its top, on storey " + std::to_string(up.index) + ", must be open floor");
      } else {
        s.topRow = tr;
        s.topCol = tc;
      }
    }
  for (size_t i = n; i < plan.stairs.size(); ++i)
    Err(errors, plan, plan.stairs[i].line, plan.stairs[i].column,
        "staircase " + std::to_string(i + 1) + " of the legend is not drawn ('=' cells in a plan)");
  // The converse of the check above each run: here every '_' must have a '=' beneath it.
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c) {
      if (plan.grid[r][c].kind != CellKind::Well) continue;
      const int below = RowBelow(plan, r);
      if (below < 0 || plan.grid[below][c].kind != CellKind::Stair)
        Err(errors, plan, plan.grid[r][c].line, plan.grid[r][c].column,
            "a stairwell '_' with no staircase '=' under it on the storey below");
    }

  // Elevators: a lower station with its partner stacked on the storey above.
  size_t e = 0;
  // Lower rows belong to lower storeys, so a pair is met first at its lower station and handled
  // there. Of three stacked stations, the middle one is reported and the top one is passed over.
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c) {
      const Cell& cell = plan.grid[r][c];
      if (cell.kind != CellKind::Shaft) continue;
      const int below = RowBelow(plan, r), above = RowAbove(plan, r);
      const bool lowerShaft = below >= 0 && plan.grid[below][c].kind == CellKind::Shaft;
      const bool upperShaft = above >= 0 && plan.grid[above][c].kind == CellKind::Shaft;
      if (lowerShaft && upperShaft) {
        Err(errors, plan, cell.line, cell.column,
            "an elevator pairs two stations: this one has stations both below and above it");
        continue;
      }
      if (lowerShaft) continue;  // the upper station of a pair found from below
      if (!upperShaft) {
        Err(errors, plan, cell.line, cell.column,
            "this elevator station is not paired: the same cell on the storey above must be a station '@'");
        continue;
      }
      // The side each station opens to: walls on three sides, open floor on the fourth.
      Facing fronts[2] = {Facing::South, Facing::South};
      bool ok = true;
      for (int i = 0; i < 2; ++i) {
        const int sr = i == 0 ? r : above;
        int open = 0;
        bool walls = true;
        for (Facing f : {Facing::North, Facing::East, Facing::South, Facing::West}) {
          int dr, dc;
          StepOf(f, dr, dc);
          const bool in = inside(sr + dr, c + dc);
          // A neighbour off the grid is treated as Outside, which is neither walkable nor a wall,
          // so a station at the edge of the grid is refused.
          const CellKind k = in ? plan.grid[sr + dr][c + dc].kind : CellKind::Outside;
          if (in && Walkable(k)) {
            ++open;
            fronts[i] = f;
          } else if (k != CellKind::Wall) {
            walls = false;
          }
        }
        if (open != 1 || !walls) {
          const Cell& st = plan.grid[sr][c];
          Err(errors, plan, st.line, st.column,
              "an elevator station needs walls on three sides and open floor on the fourth (it has " +
                  std::to_string(open) + " open sides)");
          ok = false;
        }
      }
      if (ok && fronts[0] != fronts[1]) {
        const Cell& st = plan.grid[above][c];
        Err(errors, plan, st.line, st.column,
            std::string("the stations of an elevator must open to the same side, for the seeker steps out where it "
                        "stepped in: the lower one opens to the ") +
                FacingName(fronts[0]));
        ok = false;
      }
      ElevatorDef def;
      // Unlike a staircase, an elevator may go without a legend line; it then takes its position
      // in the file from the lower station's cell.
      if (e < plan.elevators.size()) {
        def = plan.elevators[e];
        const int lo = StoreyAt(plan, r).index, hi = StoreyAt(plan, above).index;
        if (def.cabinStorey != lo && def.cabinStorey != hi)
          Err(errors, plan, def.line, def.column,
              "the cabin of this elevator can only start at storey " + std::to_string(lo) + " or " +
                  std::to_string(hi));
      } else {
        def.line = cell.line;
        def.column = cell.column;
      }
      // A refused pair keeps its entry but gets no cells, which AddStoreyLinks recognises by the
      // negative lowerRow.
      if (ok) {
        def.lowerRow = r;
        def.upperRow = above;
        def.col = c;
        def.front = fronts[0];
      }
      // A negative cabinStorey means no storey was named, and the cabin starts at the lower
      // station.
      if (def.cabinStorey < 0) def.cabinStorey = StoreyAt(plan, r).index;
      // Either way the entry ends up at index e, so the list follows the reading order of the
      // pairs.
      if (e < plan.elevators.size())
        plan.elevators[e] = def;
      else
        plan.elevators.push_back(def);
      ++e;
    }
  for (size_t i = e; i < plan.elevators.size(); ++i)
    Err(errors, plan, plan.elevators[i].line, plan.elevators[i].column,
        "elevator " + std::to_string(i + 1) + " of the legend is not drawn (stacked '@' stations in the plans)");
}

// Adds one link per staircase and per elevator, in the order of plan.stairs and plan.elevators, so
// the same index serves both lists. `id` holds the node number of each grid cell, and an end that
// was never resolved becomes -1.
void AddStoreyLinks(const Plan& plan, const std::vector<std::vector<int>>& id, NavGraph& nav) {
  auto node = [&](int r, int c) { return r >= 0 && c >= 0 ? id[r][c] : -1; };
  for (auto& s : plan.stairs) nav.stairLinks.emplace_back(node(s.bottomRow, s.bottomCol), node(s.topRow, s.topCol));
  for (auto& e : plan.elevators) {
    if (e.lowerRow < 0) {
      // An empty link instead of none, or the links after it would no longer match their
      // elevators.
      nav.elevatorLinks.emplace_back(-1, -1);
      continue;
    }
    int dr, dc;
    StepOf(e.front, dr, dc);
    // Links the floor cells in front of the two stations, not the shaft cells. One step serves
    // both ends because ResolveStoreys accepts a pair only if its fronts agree.
    nav.elevatorLinks.emplace_back(node(e.lowerRow + dr, e.col + dc), node(e.upperRow + dr, e.col + dc));
  }
}

}  // namespace house
