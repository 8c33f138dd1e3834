// Search aids standing free in a house: the `aids` legend places an X-ray (taken by a tap), a
// compass (it points, it cannot be taken), a stick and a dog (each bought with a rewarded advert) on
// floor cells given by their row and column in a storey's plan; each becomes an instance of its aid
// template under an "Aids" object. Their tap volumes are triggers, so the seeker walks through them.
#include <cstdlib>
#include <string>

#include "house.hpp"

namespace house {

namespace {

struct AidKind {
  const char* word;
  const char* templatePath;
  const char* name;
};
constexpr AidKind kKinds[] = {
    {"xray", "Templates/Aids/Xvision", "Xvision"},
    {"compass", "Templates/Aids/Compass", "Compass"},
    {"stick", "Templates/Aids/Stick", "Stick"},
    {"dog", "Templates/Aids/Dog", "Dog"},
};

bool ParseFacing(const std::string& s, Facing& f) {
  if (s == "N")
    f = Facing::North;
  else if (s == "E")
    f = Facing::East;
  else if (s == "S")
    f = Facing::South;
  else if (s == "W")
    f = Facing::West;
  else
    return false;
  return true;
}

bool AidCell(const Plan& plan, const AidDef& d, int& row, int& col) {
  return StoreyCell(plan, d.storey, d.row, d.col, row, col);
}

}  // namespace

void AidLine(const std::vector<Word>& w, int line, Plan& plan, std::vector<Diagnostic>& errors) {
  AidDef d;
  d.line = line;
  d.column = w[0].column;
  d.kind = -1;
  for (int k = 0; k < 4; ++k)
    if (w[0].text == kKinds[k].word) d.kind = k;
  if (d.kind < 0)
    return Err(errors, plan, line, w[0].column, "unknown aid '" + w[0].text + "' (xray, compass, stick, dog)");
  if (w.size() < 4 || w[1].text != "at")
    return Err(errors, plan, line, w.size() > 1 ? w[1].column : w[0].column,
               "say where it stands: 'at ROW COLUMN' (counted from 1 in the storey's plan)");
  if (!ReadWhole(w[2], line, 1, 1000, d.row, plan, errors)) return;
  if (!ReadWhole(w[3], line, 1, 1000, d.col, plan, errors)) return;
  for (size_t i = 4; i < w.size(); i += 2) {
    if (i + 1 >= w.size()) return Err(errors, plan, line, w[i].column, "'" + w[i].text + "' needs a value");
    if (w[i].text == "storey") {
      if (!ReadWhole(w[i + 1], line, 0, 100, d.storey, plan, errors)) return;
    } else if (w[i].text == "facing") {
      if (!ParseFacing(w[i + 1].text, d.facing))
        return Err(errors, plan, line, w[i + 1].column, "facing is N, E, S or W, not '" + w[i + 1].text + "'");
    } else {
      return Err(errors, plan, line, w[i].column, "unexpected '" + w[i].text + "' (storey N, facing N|E|S|W)");
    }
  }
  plan.aids.push_back(d);
}

void CheckAids(const Plan& plan, std::vector<Diagnostic>& errors) {
  std::vector<std::pair<int, int>> taken;
  for (const BonusDef& b : plan.bonuses) {
    int r = 0, c = 0;
    if (BonusCell(plan, b, r, c)) taken.emplace_back(r, c);
  }
  for (const AidDef& d : plan.aids) {
    int r = 0, c = 0;
    if (!PlacedCell(plan, d.storey, d.row, d.col, d.line, d.column, r, c, errors)) continue;
    const Cell& cell = plan.grid[r][c];
    if (cell.kind != CellKind::Floor)
      Err(errors, plan, d.line, d.column,
          std::string("an aid stands on open floor, not on '") + cell.ch + "' (line " + std::to_string(cell.line) +
              ", column " + std::to_string(cell.column) + ")");
    // Its tap volume would take the taps meant for a kid hiding beside it.
    if (const Cell* n = SpotBeside(plan, r, c))
      Err(errors, plan, d.line, d.column,
          std::string("an aid beside hiding spot '") + n->ch + "' (line " + std::to_string(n->line) +
              ") would take the taps meant for its kid");
    for (auto& t : taken)
      if (t.first == r && t.second == c) Err(errors, plan, d.line, d.column, "an aid on a cell already taken");
    taken.emplace_back(r, c);
  }
}

Json Aids(SceneBuilder& b) {
  const Plan& plan = b.plan;
  Json root = b.Object("Aids");
  root["children"] = Json::array();
  int n = 0;
  for (const AidDef& d : plan.aids) {
    int r = 0, c = 0;
    if (!AidCell(plan, d, r, c)) continue;
    float x = 0, z = 0;
    CellCentre(plan, r, c, x, z);
    const AidKind& k = kKinds[d.kind];
    Json o;
    o["id"] = b.Id();
    o["template"] = k.templatePath;
    o["name"] = std::string(k.name) + std::to_string(n);
    o["position"] = {x, FloorAt(plan, r), z};
    o["rotation"] = {0.0f, YawOf(d.facing), 0.0f};
    root["children"].push_back(o);
    ++n;
  }
  return root;
}

}  // namespace house
