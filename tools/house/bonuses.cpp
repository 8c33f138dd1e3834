// Bonuses lying in a house: the `bonuses` legend places pickups (a kind bought with a rewarded
// advert), reveal pads and footprint pads on floor cells given by their row and column in a storey's
// plan; each becomes an instance of its template under a "Bonuses" object.
#include <cstdlib>
#include <string>

#include "house.hpp"

namespace house {

namespace {

// The kinds of BonusManager.Bonus a pickup may offer.
int KindOf(const std::string& s) {
  if (s == "Compass" || s == "compass") return 1;
  if (s == "Xray" || s == "xray" || s == "X-ray") return 2;
  if (s == "Dog" || s == "dog") return 3;
  if (s == "Stick" || s == "stick") return 4;
  // Zero stands for no known kind: BonusLine rejects the word on it, so it must never become the
  // number of a real kind.
  return 0;
}

// Turns KindOf's numbers back into words for the object names in Bonuses; the two lists must be
// kept in step.
const char* KindName(int k) {
  switch (k) {
    case 1: return "Compass";
    case 2: return "Xray";
    case 3: return "Dog";
    case 4: return "Stick";
    default: return "None";
  }
}

}  // namespace

// Reads one legend line, which must hold at least one word. The first error ends the reading
// before the push at the end, so plan.bonuses only gains definitions that were read completely.
void BonusLine(const std::vector<Word>& w, int line, Plan& plan, std::vector<Diagnostic>& errors) {
  BonusDef d;
  d.line = line;
  d.column = w[0].column;
  // Index of the word that must be 'at': 1 for pads, 2 for a pickup, whose kind comes first.
  size_t i = 1;
  if (w[0].text == "pickup") {
    d.what = BonusDef::What::Pickup;
    if (w.size() < 2)
      return Err(errors, plan, line, w[0].column, "a pickup needs its kind (Compass, Xray, Dog, Stick)");
    d.bonus = KindOf(w[1].text);
    if (!d.bonus)
      return Err(errors, plan, line, w[1].column, "unknown bonus kind '" + w[1].text + "' (Compass, Xray, Dog, Stick)");
    i = 2;
  } else if (w[0].text == "zone") {
    d.what = BonusDef::What::Zone;
  } else if (w[0].text == "footprints") {
    d.what = BonusDef::What::Footprints;
  } else {
    return Err(errors, plan, line, w[0].column, "unknown bonus '" + w[0].text + "' (pickup, zone, footprints)");
  }
  // The length is tested first, so w[i] is never read past the end. 'pickup Dog at 3 4' has five
  // words and i = 2, so the column at index 4 still fits.
  if (i + 2 >= w.size() + 0 || w[i].text != "at")
    return Err(errors, plan, line, i < w.size() ? w[i].column : w.back().column,
               "say where it lies: 'at ROW COLUMN' (counted from 1 in the storey's plan)");
  if (!ReadWhole(w[i + 1], line, 1, 1000, d.row, plan, errors)) return;
  if (!ReadWhole(w[i + 2], line, 1, 1000, d.col, plan, errors)) return;
  i += 3;
  if (i < w.size()) {
    if (w[i].text != "storey" || i + 1 >= w.size())
      return Err(errors, plan, line, w[i].column, "after the place only 'storey N' may follow");
    // Without this pair d.storey keeps the value BonusDef starts with.
    if (!ReadWhole(w[i + 1], line, 0, 100, d.storey, plan, errors)) return;
    if (i + 2 < w.size()) return Err(errors, plan, line, w[i + 2].column, "unexpected '" + w[i + 2].text + "'");
  }
  plan.bonuses.push_back(d);
}

// Turns a place counted from 1 within a storey into indices of the grid that all storeys share.
// With firstRow 10, row 3 column 5 becomes grid row 12, column 4. Only upper limits are tested, so
// callers pass numbers of at least 1.
bool StoreyCell(const Plan& plan, int storey, int row1, int col1, int& row, int& col) {
  for (const StoreyDef& s : plan.storeys)
    if (s.index == storey) {
      row = s.firstRow + row1 - 1;
      col = col1 - 1;
      // The test against s.rows stops a row too large for this storey from landing in the rows of
      // the next one. The outputs are already written by then, so they mean nothing when the
      // result is false.
      return row1 <= s.rows && row < plan.rows() && col < plan.cols();
    }
  return false;
}

// StoreyCell with a report: line and column say where the legend entry stands, while the message
// repeats the row and column as the entry gave them.
bool PlacedCell(const Plan& plan, int storey, int row1, int col1, int line, int column, int& row, int& col,
                std::vector<Diagnostic>& errors) {
  if (StoreyCell(plan, storey, row1, col1, row, col)) return true;
  Err(errors, plan, line, column,
      "row " + std::to_string(row1) + " column " + std::to_string(col1) + " is outside storey " +
          std::to_string(storey) + "'s plan");
  return false;
}

void CheckBonuses(const Plan& plan, std::vector<Diagnostic>& errors) {
  std::vector<std::pair<int, int>> taken;
  for (const BonusDef& d : plan.bonuses) {
    int r = 0, c = 0;
    // A place outside the plan has no grid cell to look at, so the remaining checks are skipped
    // for it.
    if (!PlacedCell(plan, d.storey, d.row, d.col, d.line, d.column, r, c, errors)) continue;
    const Cell& cell = plan.grid[r][c];
    // Kid markers and the start are accepted along with plain floor, but a door is not, although
    // it is walkable.
    if (cell.kind != CellKind::Floor && cell.kind != CellKind::Marker && cell.kind != CellKind::Start)
      Err(errors, plan, d.line, d.column,
          std::string("a bonus lies on open floor, not on '") + cell.ch + "' (line " + std::to_string(cell.line) +
              ", column " + std::to_string(cell.column) + ")");
    // Standing in a pickup shows the get-bonus button over the bottom of the view, where a kid
    // hiding beside it would be tapped.
    if (const Cell* n = d.what == BonusDef::What::Pickup ? SpotBeside(plan, r, c) : nullptr)
      Err(errors, plan, d.line, d.column,
          std::string("a pickup beside hiding spot '") + n->ch + "' (line " + std::to_string(n->line) +
              "): its button would cover the kid");
    for (auto& t : taken)
      if (t.first == r && t.second == c) Err(errors, plan, d.line, d.column, "two bonuses on one cell");
    // Recorded even after an error, so a later bonus on the same cell is still reported.
    taken.emplace_back(r, c);
  }
}

// Skips definitions that have no cell. The counter n runs across the three sorts together, so
// names can follow one another as PickupDog0, ZonePad1, FootPad2.
Json Bonuses(SceneBuilder& b) {
  const Plan& plan = b.plan;
  Json root = b.Object("Bonuses");
  root["children"] = Json::array();
  int n = 0;
  for (const BonusDef& d : plan.bonuses) {
    int r = 0, c = 0;
    if (!BonusCell(plan, d, r, c)) continue;
    float x = 0, z = 0;
    CellCentre(plan, r, c, x, z);
    Json o;
    o["id"] = b.Id();
    switch (d.what) {
      case BonusDef::What::Pickup:
        o["template"] = "Templates/Aids/Pickup";
        o["name"] = std::string("Pickup") + KindName(d.bonus) + std::to_string(n);
        // Overrides the template's own value with the number from KindOf, which is what tells one
        // pickup from another, as they share a template.
        o["set"] = {{"PhysicBonus", {{"bonus", d.bonus}}}};
        break;
      case BonusDef::What::Zone:
        o["template"] = "Templates/Aids/ZonePad";
        o["name"] = "ZonePad" + std::to_string(n);
        break;
      case BonusDef::What::Footprints:
        o["template"] = "Templates/Aids/FootPad";
        o["name"] = "FootPad" + std::to_string(n);
        break;
    }
    o["position"] = {x, FloorAt(plan, r), z};
    root["children"].push_back(o);
    ++n;
  }
  return root;
}

}  // namespace house
