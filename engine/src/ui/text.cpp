/*
 * Holds the text component's settings and splits its string into runs of one style each. Runs
 * passes the component's colour, size and style to ParseRichText as the base style. The parser
 * keeps a stack of open styles and collects plain characters until a tag changes the style. Markup
 * it doesn't accept stays in the output as ordinary text, so a stray bracket never loses
 * characters.
 */
#include "engine/ui/text.hpp"

#include <cctype>
#include <cstdlib>

#include "engine/core/reflect.hpp"

namespace engine::ui {

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Base<Graphic>()
      .Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Field("fontStyle", &Text::fontStyle)
      .Field("alignment", &Text::alignment)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("richText", &Text::richText)
      .Field("bestFit", &Text::bestFit)
      .Field("minSize", &Text::minSize)
      .Field("maxSize", &Text::maxSize)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow);
}

void Text::SetBold(bool b) {
  // Bold and italic share one enum value, so the italic half is read first and carried over.
  const bool i = italic();
  fontStyle = b ? (i ? FontStyle::BoldAndItalic : FontStyle::Bold) : (i ? FontStyle::Italic : FontStyle::Normal);
}

Vec2 Text::alignmentFactors() const {
  const int i = static_cast<int>(alignment);
  // Relies on the enum running in rows of three from the top left: 0 gives (0, 1), 4 gives (0.5,
  // 0.5) and 8 gives (1, 0).
  return {(i % 3) * 0.5f, 1.0f - (i / 3) * 0.5f};
}

std::vector<TextRun> Text::Runs() const {
  const Color c = finalColor();
  if (!richText) return {TextRun{text, c, fontSize, bold(), italic()}};
  return ParseRichText(text, c, fontSize, bold(), italic());
}

namespace {

bool ParseHexColor(const std::string& s, Color* out) {
  // Either #RRGGBB or #RRGGBBAA; without the last pair alpha is 1.
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  for (size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  // Two hex digits become a fraction of 255: "80" is 128, about 0.502.
  auto byte = [&](size_t at) { return std::strtol(s.substr(at, 2).c_str(), nullptr, 16) / 255.0f; };
  *out = Color(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
  return true;
}

bool ParseColorValue(std::string v, Color* out) {
  // One pair of matching quotes is dropped, so color="red" and color=red mean the same.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  if (ParseHexColor(v, out)) return true;
  struct Named {
    const char* name;
    Color c;
  };
  static const Named kNames[] = {
      {"black", {0, 0, 0, 1}},         {"white", {1, 1, 1, 1}},         {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},      {"lime", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 1, 0, 1}},        {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}}};
  for (auto& n : kNames)
    if (v == n.name) {
      *out = n.c;
      return true;
    }
  return false;
}

struct Style {
  std::string tag;  // the tag that opened this style
  Color color;
  int size;
  bool bold;
  bool italic;
};

}  // namespace

std::vector<TextRun> ParseRichText(const std::string& text, const Color& color, int size, bool bold, bool italic) {
  // The bottom entry is the base style. It is never popped, so stack.back() always exists.
  std::vector<Style> stack{{"", color, size, bold, italic}};
  std::vector<TextRun> runs;
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    const Style& s = stack.back();
    // Text that ends up in the same style as the last run joins it, so "a<b></b>b" gives one run,
    // not two.
    if (!runs.empty() && runs.back().color == s.color && runs.back().size == s.size && runs.back().bold == s.bold &&
        runs.back().italic == s.italic)
      runs.back().text += pending;
    else
      runs.push_back({pending, s.color, s.size, s.bold, s.italic});
    pending.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      pending += text[i++];
      continue;
    }
    const size_t close = text.find('>', i);
    if (close == std::string::npos) {
      // No closing bracket is left anywhere, so the rest is plain text.
      pending += text.substr(i);
      break;
    }
    const std::string body = text.substr(i + 1, close - i - 1);
    bool handled = false;
    if (!body.empty() && body[0] == '/') {
      const std::string name = body.substr(1);
      // Only the innermost open tag can be closed. In "<b><i>x</b>" the </b> doesn't match i and
      // is shown as text.
      if (stack.size() > 1 && stack.back().tag == name) {
        flush();
        stack.pop_back();
        handled = true;
      }
    } else {
      const size_t eq = body.find('=');
      const std::string name = body.substr(0, eq);
      const std::string value = eq == std::string::npos ? "" : body.substr(eq + 1);
      // Starts from a copy of the current style, so nested tags add up: <i> inside <b> gives bold
      // italic.
      Style next = stack.back();
      next.tag = name;
      if (name == "b" && eq == std::string::npos) {
        next.bold = true;
        handled = true;
      } else if (name == "i" && eq == std::string::npos) {
        next.italic = true;
        handled = true;
      } else if (name == "color" && ParseColorValue(value, &next.color)) {
        // Uses the base alpha, not that of the enclosing tag, so nested colours don't dim each
        // other. A tag alpha of 0.5 on a graphic at 0.5 gives 0.25.
        next.color.a *= color.a;  // the graphic's fade still applies
        handled = true;
      } else if (name == "size" && !value.empty()) {
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        // The whole value must be a positive number; "12px" leaves the tag as text.
        if (end && *end == '\0' && n > 0) {
          next.size = static_cast<int>(n);
          handled = true;
        }
      }
      if (handled) {
        // The text before the tag still belongs to the old style, so it is flushed before the
        // push.
        flush();
        stack.push_back(next);
      }
    }
    if (!handled) pending += text.substr(i, close - i + 1);
    i = close + 1;
  }
  // Tags left open simply last to the end of the text.
  flush();
  return runs;
}

}  // namespace engine::ui
