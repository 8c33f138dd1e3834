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

int IndexFromFileName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.size() < 8 || base.rfind("Map", 0) != 0) return -1;
  size_t dot = base.find('.');
  std::string digits = base.substr(3, dot == std::string::npos ? std::string::npos : dot - 3);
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

class Parser {
 public:
  Parser(const std::string& file, Plan& plan, std::vector<Diagnostic>& errors)
      : file_(file), plan_(plan), errors_(errors) {}

  void Error(int line, int column, const std::string& msg) { errors_.push_back({file_, line, column, msg}); }

  bool Number(const Token& t, int line, float& out, float minValue, float maxValue) {
    char* end = nullptr;
    out = std::strtof(t.text.c_str(), &end);
    if (t.text.empty() || *end != '\0') {
      Error(line, t.column, "expected a number, got '" + t.text + "'");
      return false;
    }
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

  void Header(const std::vector<Token>& tk, int line) {
    const std::string& key = tk[0].text;
    auto need = [&](size_t n) {
      if (tk.size() == n + 1) return true;
      Error(line, tk[0].column, "'" + key + "' takes " + std::to_string(n) + " value(s)");
      return false;
    };
    float v = 0;
    if (key == "house") {
      if (!need(1) || !Number(tk[1], line, v, 0, 999)) return;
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
    } else {
      Error(line, tk[0].column, "unknown setting '" + key + "'");
    }
  }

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
    s.hide = -1;
    for (int i = 0; i < 4; ++i)
      if (tk[1].text == kPoses[i]) s.hide = i;
    if (s.hide < 0)
      return Error(line, tk[1].column,
                   "unknown hide pose '" + tk[1].text + "' (StandUp, Crouch, Lengthen, LengthenBack)");
    for (size_t i = 2; i < tk.size(); i += 2) {
      if (i + 1 >= tk.size()) return Error(line, tk[i].column, "'" + tk[i].text + "' needs a direction");
      if (tk[i].text == "facing") {
        if (!FacingOf(tk[i + 1], line, s.facing)) return;
      } else if (tk[i].text == "dog") {
        if (!FacingOf(tk[i + 1], line, s.dog)) return;
        s.hasDog = true;
      } else {
        return Error(line, tk[i].column, "unknown spot property '" + tk[i].text + "' (facing, dog)");
      }
    }
    plan_.spots.push_back(s);
  }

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
    for (size_t i = 2; i < tk.size();) {
      const std::string& k = tk[i].text;
      if (k == "ignored") {
        f.interactIgnored = true;
        ++i;
      } else if (k == "height") {
        if (i + 1 >= tk.size()) return Error(line, tk[i].column, "height needs a value");
        if (!Number(tk[i + 1], line, f.height, 0.05f, 10)) return;
        i += 2;
      } else if (k == "color") {
        if (i + 3 >= tk.size()) return Error(line, tk[i].column, "color needs three values 0..1");
        for (int c = 0; c < 3; ++c)
          if (!Number(tk[i + 1 + c], line, f.color[c], 0, 1)) return;
        i += 4;
      } else {
        return Error(line, tk[i].column, "unknown furniture property '" + k + "' (height, color, ignored)");
      }
    }
    plan_.furniture.push_back(f);
  }

  void Run(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    enum class Sec { Header, Plan, Spots, Furniture } sec = Sec::Header;
    int line = 0, sectionLine = 0;
    bool sawPlan = false;
    std::vector<std::pair<int, std::string>> rows;
    while (std::getline(in, raw)) {
      ++line;
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      if (sec == Sec::Plan) {
        if (raw == "end") {
          sec = Sec::Header;
          continue;
        }
        rows.emplace_back(line, raw);
        continue;
      }
      auto tk = Split(raw);
      if (tk.empty()) continue;
      if (sec != Sec::Header) {
        if (tk[0].text == "end" && tk.size() == 1) {
          sec = Sec::Header;
          continue;
        }
        if (sec == Sec::Spots)
          SpotLine(tk, line);
        else
          FurnitureLine(tk, line);
        continue;
      }
      if (tk[0].text == "plan" && tk.size() == 1) {
        if (sawPlan) Error(line, 1, "a house has one plan");
        sawPlan = true;
        sec = Sec::Plan;
        sectionLine = line;
      } else if (tk[0].text == "spots" && tk.size() == 1) {
        sec = Sec::Spots;
        sectionLine = line;
      } else if (tk[0].text == "furniture" && tk.size() == 1) {
        sec = Sec::Furniture;
        sectionLine = line;
      } else {
        Header(tk, line);
      }
    }
    if (sec != Sec::Header) Error(sectionLine, 1, "section is not closed by a line 'end'");
    if (!sawPlan) Error(line, 0, "no plan (a 'plan' line, the grid, then 'end')");
    if (plan_.index < 0) Error(1, 0, "no 'house N' line naming the house index");
    Grid(rows);
  }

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
        char ch = cell.ch;
        if (ch == ' ')
          cell.kind = CellKind::Outside;
        else if (ch == '#' || ch == '+' || ch == '-' || ch == '|')
          cell.kind = CellKind::Wall;
        else if (ch == '.')
          cell.kind = CellKind::Floor;
        else if (ch == 'D')
          cell.kind = CellKind::Door;
        else if (ch == 'k')
          cell.kind = CellKind::Marker;
        else if (ch == '^' || ch == '>' || ch == 'v' || ch == '<')
          cell.kind = CellKind::Start;
        else if (std::islower(static_cast<unsigned char>(ch)))
          cell.kind = CellKind::Spot;
        else if (std::isupper(static_cast<unsigned char>(ch)))
          cell.kind = CellKind::Furniture;
        else {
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

bool Parse(const std::string& text, const std::string& fileLabel, Plan& plan, std::vector<Diagnostic>& errors) {
  size_t before = errors.size();
  plan = Plan();
  plan.file = fileLabel;
  Parser(fileLabel, plan, errors).Run(text);
  return errors.size() == before;
}

}  // namespace house
