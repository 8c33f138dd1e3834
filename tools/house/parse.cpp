// Reading a floor plan: header lines, the plan grid and the two legends.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "house.hpp"

namespace house {

std::string Diagnostic::ToString() const {
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

// Returns a pointer into the `spots` vector, so adding a spot can invalidate it. Letters are
// unique because `SpotLine` uses this lookup to refuse a second definition.
const SpotDef* Plan::FindSpot(char c) const {
  for (auto& s : spots)
    if (s.letter == c) return &s;
  return nullptr;
}

const FurnitureDef* Plan::FindFurniture(char c) const {
  for (auto& f : furniture)
    if (f.letter == c) return &f;
  return nullptr;
}

// A plain 'D' doorway has no definition: `DoorLine` accepts digits only, so the lookup gives null
// for it although its cell has the same kind as a hinged door's.
const DoorDef* Plan::FindDoor(char c) const {
  for (auto& d : doors)
    if (d.digit == c) return &d;
  return nullptr;
}

bool FurnitureDef::CanCover() const {
  return kind == FurnitureKind::Wardrobe || kind == FurnitureKind::Cupboard || kind == FurnitureKind::Fridge ||
         IsProp();
}

// Takes what stands between "Map" and the first dot after the last slash of either kind:
// "src/Map12.txt" gives "12" and so 12. The prefix is case-sensitive, and one character that is
// not a digit gives -1.
int IndexFromFileName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.size() < 8 || base.rfind("Map", 0) != 0) return -1;
  size_t dot = base.find('.');
  std::string digits = base.substr(3, dot == std::string::npos ? std::string::npos : dot - 3);
  // Six digits at most keep the value within 999999, so `atoi` cannot overflow an int.
  if (digits.empty() || digits.size() > 6) return -1;
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  return std::atoi(digits.c_str());
}

namespace {

struct Token {
  std::string text;
  int column = 0;  // 1-based
};

// Cuts a line into words and remembers where each began, so that errors can point at the word. A
// '#' opens a comment only at the start of a word: "bed #old" gives one word, while "bed#old"
// stays whole. The casts to unsigned char are needed because `isspace` is undefined for negative
// values.
std::vector<Token> Split(const std::string& line) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size() || line[i] == '#') break;  // rest of the line is a comment
    size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    out.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
  }
  return out;
}

// Turns the local tokens into the `Word` type that the line readers declared in house.hpp take.
std::vector<Word> Words(const std::vector<Token>& tk) {
  std::vector<Word> w;
  for (auto& t : tk) w.push_back({t.text, t.column});
  return w;
}

// Keeps references to the caller's plan and error list, so both must outlive it. Problems are
// recorded and reading goes on, which lets one run report many of them. A legend reader here
// builds its definition in a local and stores it only when the whole line is good.
class Parser {
 public:
  Parser(const std::string& file, Plan& plan, std::vector<Diagnostic>& errors)
      : file_(file), plan_(plan), errors_(errors) {}

  // Returns nothing, so a reader can write `return Error(...)` to record a problem and drop the
  // line in one statement.
  void Error(int line, int column, const std::string& msg) { errors_.push_back({file_, line, column, msg}); }

  // The whole word must be a number: "2.5m" fails because `strtof` stops at the 'm'. Both limits
  // are allowed values. `out` is overwritten even on failure, so callers must not use it after
  // false.
  bool Number(const Token& t, int line, float& out, float minValue, float maxValue) {
    char* end = nullptr;
    out = std::strtof(t.text.c_str(), &end);
    if (t.text.empty() || *end != '\0') {
      Error(line, t.column, "expected a number, got '" + t.text + "'");
      return false;
    }
    // This has to come before the range test: a NaN compares false with both limits and would pass
    // it. A value too large for a float, such as 1e99, becomes infinite and is caught here too.
    if (!std::isfinite(out)) {  // strtof reads "nan" and "inf", which no map can use
      Error(line, t.column, "expected a finite number, got '" + t.text + "'");
      return false;
    }
    if (out < minValue || out > maxValue) {
      std::ostringstream s;
      s << "value " << t.text << " is outside " << minValue << ".." << maxValue;
      Error(line, t.column, s.str());
      return false;
    }
    return true;
  }

  // Leaves `out` alone on a bad word, so `kidsFacing` keeps its earlier value after an error.
  bool FacingOf(const Token& t, int line, Facing& out) {
    const std::string& s = t.text;
    if (s == "N" || s == "north")
      out = Facing::North;
    else if (s == "E" || s == "east")
      out = Facing::East;
    else if (s == "S" || s == "south")
      out = Facing::South;
    else if (s == "W" || s == "west")
      out = Facing::West;
    else {
      Error(line, t.column, "expected a direction N, E, S or W, got '" + s + "'");
      return false;
    }
    return true;
  }

  // Handles one line outside any section. A setting that fails its checks leaves the plan's value
  // as it was. Words that match no setting here are offered to `StoreyLine`, and only if it
  // declines is the word reported as unknown; the empty branch means that it took the line.
  void Header(const std::vector<Token>& tk, int line) {
    const std::string& key = tk[0].text;
    // `tk` includes the setting's own name, hence n + 1 words for n values.
    auto need = [&](size_t n) {
      if (tk.size() == n + 1) return true;
      Error(line, tk[0].column, "'" + key + "' takes " + std::to_string(n) + " value(s)");
      return false;
    };
    float v = 0;
    if (key == "house") {
      if (!need(1) || !Number(tk[1], line, v, 0, 999)) return;
      // The range check above makes the cast well defined. For 3.5 the cast gives 3, which
      // differs, so the line is refused; 3.0 passes.
      if (v != static_cast<int>(v)) return Error(line, tk[1].column, "the house index must be a whole number");
      plan_.index = static_cast<int>(v);
      plan_.indexLine = line;
    } else if (key == "cell") {
      if (need(1) && Number(tk[1], line, v, 0.5f, 5)) plan_.cell = v;
    } else if (key == "height") {
      if (need(1) && Number(tk[1], line, v, 1.5f, 10)) plan_.wallHeight = v;
    } else if (key == "doorHeight") {
      if (need(1) && Number(tk[1], line, v, 1.5f, 10)) plan_.doorHeight = v;
    } else if (key == "timePerFind") {
      if (need(1) && Number(tk[1], line, v, 0, 3600)) plan_.timePerFind = v;
    } else if (key == "starGoal") {
      if (need(1) && Number(tk[1], line, v, 0, 36000)) plan_.starGoal = v;
    } else if (key == "runDirection") {
      if (!need(1)) return;
      const std::string& s = tk[1].text;
      if (s == "Right")
        plan_.runDirection = 0;
      else if (s == "Left")
        plan_.runDirection = 1;
      else if (s == "Random")
        plan_.runDirection = 2;
      else
        Error(line, tk[1].column, "runDirection is Right, Left or Random, not '" + s + "'");
    } else if (key == "kidsFacing") {
      if (need(1)) FacingOf(tk[1], line, plan_.kidsFacing);
    } else if (StoreyLine(Words(tk), line, plan_, errors_)) {
    } else {
      Error(line, tk[0].column, "unknown setting '" + key + "'");
    }
  }

  // Reads a letter, a pose and then pairs of property and value. "a Crouch facing N in W" has six
  // words: hide becomes 1, the pair at index 2 sets the facing and the pair at index 4 the cover.
  // 'k' is refused because `Grid` reads it as a kid marker.
  void SpotLine(const std::vector<Token>& tk, int line) {
    SpotDef s;
    s.line = line;
    if (tk[0].text.size() != 1 || !std::islower(static_cast<unsigned char>(tk[0].text[0])) || tk[0].text == "k")
      return Error(line, tk[0].column, "a spot is named by one lower-case letter other than 'k'");
    s.letter = tk[0].text[0];
    if (plan_.FindSpot(s.letter))
      return Error(line, tk[0].column, std::string("spot '") + s.letter + "' is defined twice");
    if (tk.size() < 2)
      return Error(line, tk[0].column, "a spot needs a hide pose: StandUp, Crouch, Lengthen or LengthenBack");
    static const char* kPoses[] = {"StandUp", "Crouch", "Lengthen", "LengthenBack"};
    // Set to -1 so that an unmatched pose can be told from pose 0. The position in `kPoses` is the
    // stored value, so the order of that table must not change.
    s.hide = -1;
    for (int i = 0; i < 4; ++i)
      if (tk[1].text == kPoses[i]) s.hide = i;
    if (s.hide < 0)
      return Error(line, tk[1].column,
                   "unknown hide pose '" + tk[1].text + "' (StandUp, Crouch, Lengthen, LengthenBack)");
    // Each property takes exactly one value, so the index moves by two and a last word without a
    // partner is an error.
    for (size_t i = 2; i < tk.size(); i += 2) {
      if (i + 1 >= tk.size()) return Error(line, tk[i].column, "'" + tk[i].text + "' needs a direction");
      if (tk[i].text == "facing") {
        if (!FacingOf(tk[i + 1], line, s.facing)) return;
      } else if (tk[i].text == "dog") {
        if (!FacingOf(tk[i + 1], line, s.dog)) return;
        s.hasDog = true;
      } else if (tk[i].text == "in") {
        const std::string& l = tk[i + 1].text;
        if (l.size() != 1 || !std::isupper(static_cast<unsigned char>(l[0])) || l == "D")
          return Error(line, tk[i + 1].column, "'in' names a furniture letter (a wardrobe, cupboard, fridge or prop)");
        // Only the letter and its place are stored. The furniture legend may come later in the
        // file, so whether the letter is defined, and can cover a spot, cannot be decided here.
        s.cover = l[0];
        s.coverColumn = tk[i + 1].column;
      } else {
        return Error(line, tk[i].column, "unknown spot property '" + tk[i].text + "' (facing, dog, in)");
      }
    }
    plan_.spots.push_back(s);
  }

  // Properties differ in length, so each branch moves `i` past its own words. In "S sofa height
  // 0.8 color 0.2 0.3 0.5", `height` at index 2 moves to 4 and `color` moves to 8, the end of the
  // line. 'D' is refused because it draws a doorway.
  void FurnitureLine(const std::vector<Token>& tk, int line) {
    FurnitureDef f;
    f.line = line;
    const std::string& l = tk[0].text;
    if (l.size() != 1 || !std::isupper(static_cast<unsigned char>(l[0])) || l == "D")
      return Error(line, tk[0].column, "furniture is named by one upper-case letter other than 'D'");
    f.letter = l[0];
    if (plan_.FindFurniture(f.letter)) return Error(line, tk[0].column, "furniture '" + l + "' is defined twice");
    if (tk.size() < 2) return Error(line, tk[0].column, "furniture needs a name");
    f.name = tk[1].text;
    // An unknown name is no error: the piece becomes a plain box.
    f.kind = KindOf(f.name);
    for (size_t i = 2; i < tk.size();) {
      const std::string& k = tk[i].text;
      if (k == "ignored") {
        f.interactIgnored = true;
        ++i;
      } else if (k == "height") {
        if (i + 1 >= tk.size()) return Error(line, tk[i].column, "height needs a value");
        if (!Number(tk[i + 1], line, f.height, 0.05f, 10)) return;
        // The flag is needed because the field already holds a default, and a given height may
        // equal it. `hasColor` and `hasWall` serve in the same way.
        f.hasHeight = true;
        i += 2;
      } else if (k == "on") {
        if (i + 1 >= tk.size()) return Error(line, tk[i].column, "'on' needs the side of its wall: N, E, S or W");
        if (!FacingOf(tk[i + 1], line, f.wall)) return;
        f.hasWall = true;
        f.wallColumn = tk[i].column;
        i += 2;
      } else if (k == "color") {
        if (i + 3 >= tk.size()) return Error(line, tk[i].column, "color needs three values 0..1");
        for (int c = 0; c < 3; ++c)
          if (!Number(tk[i + 1 + c], line, f.color[c], 0, 1)) return;
        f.hasColor = true;
        i += 4;
      } else {
        return Error(line, tk[i].column, "unknown furniture property '" + k + "' (height, color, ignored, on)");
      }
    }
    plan_.furniture.push_back(f);
  }

  // Names must match exactly, lower case included. "plant" and "plants" share a kind; names
  // missing from this table go on to the decor names.
  static FurnitureKind KindOf(const std::string& name) {
    static const std::pair<const char*, FurnitureKind> kKinds[] = {
        {"bed", FurnitureKind::Bed},           {"sofa", FurnitureKind::Sofa},
        {"table", FurnitureKind::Table},       {"shelves", FurnitureKind::Shelves},
        {"wardrobe", FurnitureKind::Wardrobe}, {"cupboard", FurnitureKind::Cupboard},
        {"fridge", FurnitureKind::Fridge},     {"bath", FurnitureKind::Bath},
        {"plant", FurnitureKind::Plant},       {"plants", FurnitureKind::Plant},
        {"counter", FurnitureKind::Counter},   {"curtain", FurnitureKind::Curtain},
        {"panel", FurnitureKind::Panel},       {"crate", FurnitureKind::Crate}};
    for (auto& [n, k] : kKinds)
      if (name == n) return k;
    return DecorKindOf(name);
  }

  // Digits 1 to 9 only, the same set that `Grid` reads as doors. Properties may come in any order,
  // and a repeated one overwrites the earlier value.
  void DoorLine(const std::vector<Token>& tk, int line) {
    DoorDef d;
    d.line = line;
    const std::string& l = tk[0].text;
    if (l.size() != 1 || l[0] < '1' || l[0] > '9')
      return Error(line, tk[0].column, "a hinged door is named by one digit 1..9");
    d.digit = l[0];
    if (plan_.FindDoor(d.digit)) return Error(line, tk[0].column, "door '" + l + "' is defined twice");
    // The two sides have defaults in `DoorDef`, so these flags are the only sign that the line
    // really gave them; both are required.
    bool hinge = false, swing = false;
    for (size_t i = 1; i < tk.size();) {
      const std::string& k = tk[i].text;
      // The one property without a value, so it must be handled before the test that demands one.
      if (k == "locked") {
        d.enabled = false;
        ++i;
        continue;
      }
      if (i + 1 >= tk.size()) return Error(line, tk[i].column, "'" + k + "' needs a value");
      if (k == "hinge") {
        if (!FacingOf(tk[i + 1], line, d.hinge)) return;
        hinge = true;
      } else if (k == "swing") {
        if (!FacingOf(tk[i + 1], line, d.swing)) return;
        swing = true;
      } else if (k == "open") {
        if (!Number(tk[i + 1], line, d.open, 10, 170)) return;
      } else if (k == "reset") {
        if (!Number(tk[i + 1], line, d.timeBeforeReset, -1, 3600)) return;
      } else {
        return Error(line, tk[i].column, "unknown door property '" + k + "' (hinge, swing, open, reset, locked)");
      }
      i += 2;
    }
    if (!hinge || !swing)
      return Error(line, tk[0].column,
                   "a door needs the side it hangs on and the side it opens to ('hinge W swing S')");
    plan_.doors.push_back(d);
  }

  // Works as a state machine: `sec` says how the next line is read, and Header is both the start
  // and the state between sections. Sections may come in any order. Plan rows are only collected
  // during the loop; the grid is built after the last line, when the width and the tallest storey
  // are known.
  void Run(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    enum class Sec { Header, Plan, Spots, Furniture, Doors, Stairs, Elevators, Bonuses, Aids, Rooms } sec = Sec::Header;
    int line = 0, sectionLine = 0;
    std::string sectionName;
    bool sawPlan = false;
    // The rows of each storey's plan; a plan before any 'storey' line is storey 0's.
    std::vector<std::vector<std::pair<int, std::string>>> storeyRows;
    // Points into `storeyRows`, whose elements may move when it grows. `open` sets it again after
    // each resize, and it is used only in the Plan state, which `open` alone can enter.
    std::vector<std::pair<int, std::string>>* rowsPtr = nullptr;
    auto sectionOf = [](const std::string& w, Sec& out) {
      if (w == "plan")
        out = Sec::Plan;
      else if (w == "spots")
        out = Sec::Spots;
      else if (w == "furniture")
        out = Sec::Furniture;
      else if (w == "doors")
        out = Sec::Doors;
      else if (w == "stairs")
        out = Sec::Stairs;
      else if (w == "elevators")
        out = Sec::Elevators;
      else if (w == "bonuses")
        out = Sec::Bonuses;
      else if (w == "aids")
        out = Sec::Aids;
      else if (w == "rooms")
        out = Sec::Rooms;
      else
        return false;
      return true;
    };
    // Enters a section and notes where it began. When `storeyRows` is as long as `plan_.storeys`,
    // the latest storey already has its plan, which is an error; the extra rows still go to that
    // storey so that reading can continue.
    auto open = [&](Sec next, const std::string& name) {
      if (next == Sec::Plan) {
        if (plan_.storeys.empty()) plan_.storeys.push_back(StoreyDef{0, 0, 0, false, -1, line, 0, 0});
        if (storeyRows.size() == plan_.storeys.size())
          Error(line, 1,
                plan_.storeys.size() == 1 && plan_.storeys[0].line == line
                    ? "a house has one plan (start each further storey with a 'storey N' line)"
                    : "storey " + std::to_string(plan_.storeys.back().index) + " has one plan");
        else
          storeyRows.resize(plan_.storeys.size());
        rowsPtr = &storeyRows.back();
        sawPlan = true;
      }
      if (next == Sec::Stairs) plan_.stairsLine = line;
      if (next == Sec::Elevators) plan_.elevatorsLine = line;
      sec = next;
      sectionLine = line;
      sectionName = name;
    };
    // Points at the line that opened the section, not at the one where the missing 'end' was
    // noticed.
    auto unclosed = [&](const std::string& before) {
      Error(sectionLine, 1, "the '" + sectionName + "' section is not closed by a line 'end'" + before);
    };
    while (std::getline(in, raw)) {
      ++line;
      // `getline` leaves the '\r' of a CRLF file in place. It would stop "end" from matching and
      // show up as an unknown character in the plan.
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      if (line == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) {
        Error(1, 1, "the file starts with a UTF-8 byte-order mark: save it as plain UTF-8 without one");
        // Removed after the report so that the first line is still read normally and causes no
        // second error.
        raw.erase(0, 3);
      }
      // Plan lines are kept raw, because spaces and '#' are cells here, not separators and
      // comments. Only a line that is exactly "end" closes the plan; with a space before or after,
      // it is one more row. Empty lines are rows as well.
      if (sec == Sec::Plan) {
        if (raw == "end") {
          sec = Sec::Header;
          continue;
        }
        // A section name here means the plan's 'end' was forgotten: say so once and go on.
        Sec next;
        auto tk = Split(raw);
        // Only a lone section name starting in the first column counts, so an indented one stays a
        // row. "plan" itself is left out and is read as a row too.
        if (tk.size() == 1 && tk[0].column == 1 && tk[0].text != "plan" && sectionOf(tk[0].text, next)) {
          unclosed(" (before line " + std::to_string(line) + ")");
          open(next, tk[0].text);
          continue;
        }
        // The source line travels with the row, so that errors found later in `Grid` can still
        // name it.
        rowsPtr->emplace_back(line, raw);
        continue;
      }
      auto tk = Split(raw);
      if (tk.empty()) continue;
      Sec next;
      if (sec != Sec::Header) {
        if (tk[0].text == "end" && tk.size() == 1) {
          sec = Sec::Header;
          continue;
        }
        if (tk.size() == 1 && sectionOf(tk[0].text, next)) {
          unclosed(" (before line " + std::to_string(line) + ")");
          open(next, tk[0].text);
          continue;
        }
        // Header and Plan were dealt with above, so the final else can only be the furniture
        // section.
        if (sec == Sec::Spots)
          SpotLine(tk, line);
        else if (sec == Sec::Doors)
          DoorLine(tk, line);
        else if (sec == Sec::Stairs)
          StairsLine(Words(tk), line, plan_, errors_);
        else if (sec == Sec::Elevators)
          ElevatorLine(Words(tk), line, plan_, errors_);
        else if (sec == Sec::Bonuses)
          BonusLine(Words(tk), line, plan_, errors_);
        else if (sec == Sec::Aids)
          AidLine(Words(tk), line, plan_, errors_);
        else if (sec == Sec::Rooms)
          RoomLine(Words(tk), line, plan_, errors_);
        else
          FurnitureLine(tk, line);
        continue;
      }
      if (tk.size() == 1 && sectionOf(tk[0].text, next))
        open(next, tk[0].text);
      else
        Header(tk, line);
    }
    if (sec != Sec::Header) unclosed("");
    // An empty text leaves `line` at 0, while diagnostics count from 1.
    if (!sawPlan) Error(std::max(line, 1), 1, "no plan (a 'plan' line, the grid, then 'end')");
    if (plan_.index < 0) Error(1, 1, "no 'house N' line naming the house index");
    // Plans fill the storeys in order, so those past the end of `storeyRows` have none. With two
    // storeys and one plan, storey 1 is reported.
    for (size_t k = storeyRows.size(); k < plan_.storeys.size(); ++k)
      Error(plan_.storeys[k].line, 1,
            "storey " + std::to_string(plan_.storeys[k].index) + " has no plan (a 'plan' line, the grid, then 'end')");
    // Drops the storeys without a plan so that both lists match in the loop below. One storey is
    // kept if any was named, even when there is no plan at all.
    plan_.storeys.resize(std::max<size_t>(storeyRows.size(), plan_.storeys.empty() ? 0 : 1));
    // Storeys stacked cell on cell: each padded to the tallest, one row of outside between them.
    size_t tallest = 0;
    for (auto& r : storeyRows) tallest = std::max(tallest, r.size());
    std::vector<std::pair<int, std::string>> rows;
    for (size_t k = 0; k < storeyRows.size(); ++k) {
      if (k) rows.emplace_back(0, "");
      plan_.storeys[k].firstRow = static_cast<int>(rows.size());
      plan_.storeys[k].rows = static_cast<int>(tallest);
      rows.insert(rows.end(), storeyRows[k].begin(), storeyRows[k].end());
      for (size_t i = storeyRows[k].size(); i < tallest; ++i) rows.emplace_back(0, "");
    }
    // The order matters: both resolvers work on the finished grid. They also run when errors were
    // already found, so they must cope with an incomplete plan.
    Grid(rows);
    ResolveStoreys(plan_, errors_);
    ResolveDecor(plan_, errors_);
  }

  // Makes a rectangle as wide as the longest row of any storey, filling short rows with outside
  // cells. `Plan::cols()` relies on this, since it measures the first row only.
  void Grid(const std::vector<std::pair<int, std::string>>& rows) {
    size_t width = 0;
    for (auto& r : rows) width = std::max(width, r.second.size());
    plan_.grid.assign(rows.size(), std::vector<Cell>(width));
    for (size_t r = 0; r < rows.size(); ++r) {
      const auto& [line, s] = rows[r];
      for (size_t c = 0; c < width; ++c) {
        Cell& cell = plan_.grid[r][c];
        cell.line = line;
        cell.column = static_cast<int>(c) + 1;
        cell.ch = c < s.size() ? s[c] : ' ';
        // The order of the tests below counts: 'D', 'k' and 'v' are letters too and must be taken
        // before the general upper-case and lower-case tests, or they would become furniture or
        // spots. Only the character decides the kind; no legend is consulted.
        char ch = cell.ch;
        if (ch == ' ')
          cell.kind = CellKind::Outside;
        else if (ch == '#' || ch == '+' || ch == '-' || ch == '|')
          cell.kind = CellKind::Wall;
        else if (ch == '.')
          cell.kind = CellKind::Floor;
        else if (ch == '%')
          cell.kind = CellKind::Window;
        else if (ch == '=')
          cell.kind = CellKind::Stair;
        else if (ch == '_')
          cell.kind = CellKind::Well;
        else if (ch == '@')
          cell.kind = CellKind::Shaft;
        else if (ch == 'D' || (ch >= '1' && ch <= '9'))
          cell.kind = CellKind::Door;
        else if (ch == 'k')
          cell.kind = CellKind::Marker;
        else if (ch == '^' || ch == '>' || ch == 'v' || ch == '<')
          cell.kind = CellKind::Start;
        else if (std::islower(static_cast<unsigned char>(ch)))
          cell.kind = CellKind::Spot;
        else if (std::isupper(static_cast<unsigned char>(ch)))
          cell.kind = CellKind::Furniture;
        else if (ch == '\t') {
          // Bad characters become outside cells, so the grid stays complete and the rest of the
          // plan can still be checked.
          cell.kind = CellKind::Outside;
          Error(line, cell.column, "a tab in the plan: use spaces, one character per cell");
        } else if (static_cast<unsigned char>(ch) >= 0x80) {
          cell.kind = CellKind::Outside;
          Error(line, cell.column, "a non-ASCII character in the plan: one plain character per cell");
          // The rest of a multi-byte character is the same mistake.
          while (c + 1 < s.size() && (static_cast<unsigned char>(s[c + 1]) & 0xC0) == 0x80) {
            // For a two-byte character such as C3 A9, the second byte has the top bits 10 and is
            // skipped, which gives one error instead of two. The skipped cells keep their default
            // kind and blank character but still get their place.
            ++c;
            plan_.grid[r][c].line = line;
            plan_.grid[r][c].column = static_cast<int>(c) + 1;
          }
        } else {
          cell.kind = CellKind::Outside;
          Error(line, cell.column, std::string("unknown plan character '") + ch + "'");
        }
      }
    }
  }

 private:
  std::string file_;
  Plan& plan_;
  std::vector<Diagnostic>& errors_;
};

}  // namespace

// Compares the size of the list before and after, so errors the caller had already collected do
// not make this call fail. The plan is reset first, and after a failure it holds whatever could be
// read. `plan.file` must be set before `Run`, because the line readers outside the parser receive
// the plan but not the label.
bool Parse(const std::string& text, const std::string& fileLabel, Plan& plan, std::vector<Diagnostic>& errors) {
  size_t before = errors.size();
  plan = Plan();
  plan.file = fileLabel;
  Parser(fileLabel, plan, errors).Run(text);
  return errors.size() == before;
}

}  // namespace house
