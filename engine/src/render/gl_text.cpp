/*
 * Turns styled text runs into textured quads, backed by one square texture that fills up with
 * glyphs on demand. Layout decodes each run, splits it into words, spaces and newlines, measures
 * and wraps them, then walks the finished lines to emit quads. Both passes get their glyphs
 * through GlyphOf, which renders a glyph on first use and packs it into the page. Fonts and glyphs
 * are cached separately, so emptying the page does not reopen fonts. Work that touches the texture
 * needs the GL context to be current.
 */
#include "gl_text.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"

namespace engine::internal {
namespace {

// The lead byte's high bits give the number of continuation bytes, each of which adds six bits: C3
// A9 becomes (3 << 6) | 0x29 = 0xE9.
std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0;
    int extra = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 6) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c >> 4) == 14) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c >> 3) == 30) {
      cp = c & 0x07;
      extra = 3;
    } else {
      // A stray continuation byte or invalid lead byte becomes one replacement character, and
      // decoding resumes at the next byte.
      cp = 0xFFFD;
    }
    ++i;
    for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    out.push_back(cp);
  }
  return out;
}

}  // namespace

GlyphPage::~GlyphPage() {
  if (texture_) glDeleteTextures(1, &texture_);
}

// Does nothing once the texture exists. When the font library fails to start, no texture is made,
// so a later call tries again.
bool GlyphPage::Ensure() {
  if (texture_) return true;
  if (!FontFace::Start()) return false;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Starts fully transparent because linear filtering can read the gaps between glyphs, which are
  // never uploaded.
  std::vector<std::uint8_t> clear(static_cast<size_t>(size_) * static_cast<size_t>(size_) * 4, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size_, size_, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
  // The default minification filter expects mipmaps; with only level 0 uploaded, the texture would
  // be incomplete without this.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

// Forgets every glyph position together with the texture, so the next GlyphOf call for a character
// renders it again. fonts_ is kept.
void GlyphPage::Reset() {
  glyphs_.clear();
  shelfX_ = shelfY_ = shelfH_ = 0;
  if (texture_) glDeleteTextures(1, &texture_);
  texture_ = 0;
  Ensure();
}

// Returns null when no font could be opened. Layout keeps the returned pointers while later calls
// add entries, so fonts_ must not move its values on insertion.
const GlyphPage::FontInfo* GlyphPage::Font(const std::string& name, bool bold, bool italic, int px) {
  auto key = std::make_tuple(name, bold, italic, px);
  auto it = fonts_.find(key);
  // Failures are cached too, as an entry without a font, so a missing font is not reopened or
  // logged on each layout.
  if (it != fonts_.end()) return it->second.font ? &it->second : nullptr;
  FontInfo info;
  std::string file;
  if (!name.empty()) file = resources_.ResolveFile(name, {".ttf", ".otf"});
  if (file.empty()) {
    // A name with a slash is a resource path, not a system font's file name, so an unresolved one
    // falls back to the default face.
    std::string base = name.empty() || name.find('/') != std::string::npos ? "DejaVuSans" : name;
    if (bold && base == "DejaVuSans") base = "DejaVuSans-Bold";
    file = "/usr/share/fonts/truetype/dejavu/" + base + ".ttf";
  }
  std::string why;
  info.font = FontFace::Open(file, px, bold, italic, &why);
  // Skips the retry when the regular default face is the one that just failed; a failed bold face
  // still gets it.
  if (!info.font && file.find("DejaVuSans.ttf") == std::string::npos) {
    Log::Error("[Render] font '" + file + "': " + why + "; using DejaVuSans");
    info.font = FontFace::Open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", px, bold, italic, &why);
  }
  if (!info.font) {
    Log::Error("[Render] no font: " + why);
  } else {
    info.ascent = info.font->ascent;
    info.height = info.font->height;
    info.lineSkip = info.font->lineSkip;
  }
  auto& slot = fonts_[key] = std::move(info);
  return slot.font ? &slot : nullptr;
}

// Glyphs are packed left to right in rows ("shelves"), each as tall as its tallest glyph. The key
// joins font, style, pixel size and character code, so each size has its own bitmap.
const GlyphPage::Glyph& GlyphPage::GlyphOf(const FontInfo& f, const std::string& fontKey, char32_t ch) {
  std::string key = fontKey;
  key += '\x1f';
  key += std::to_string(static_cast<unsigned>(ch));
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  GlyphMetrics m;
  if (f.font->Metrics(ch, m)) {
    g.advance = m.advance;
    // Only a reach to the left is kept: minX -2 gives -2, while minX 3 gives 0.
    g.offsetX = std::min(0, m.minX);
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    if (ch != U' ' && ch != U'\t' && f.font->Render(ch, w, h, px)) {
      // The extra pixel keeps neighbours from bleeding into each other under linear filtering. On
      // a 256 page, x 250 and width 10 need 261, so a new shelf starts.
      if (shelfX_ + w + 1 > size_) {
        shelfX_ = 0;
        shelfY_ += shelfH_ + 1;
        shelfH_ = 0;
      }
      if (shelfY_ + h + 1 > size_) {
        // The page is full: start again; glyphs still needed come back as they are drawn.
        Reset();
      }
      g.x = shelfX_;
      g.y = shelfY_;
      g.w = w;
      g.h = h;
      shelfX_ += w + 1;
      shelfH_ = std::max(shelfH_, h);
      glBindTexture(GL_TEXTURE_2D, texture_);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      // The page holds glyphs upside down (row 0 = top of the glyph); uvs flip them back.
      glTexSubImage2D(GL_TEXTURE_2D, 0, g.x, g.y, g.w, g.h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
      g.ok = true;
    }
  }
  return glyphs_[key] = g;
}

// Appends to out without clearing it, and leaves info untouched if the page cannot be made. y
// grows upwards, so lines are placed from the top down by subtracting.
void GlyphPage::Layout(const UiItem& item, std::vector<GlyphQuad>& out, TextLayoutInfo* info) {
  if (!Ensure()) return;
  const float rectW = item.rectMax.x - item.rectMin.x;
  const float rectH = item.rectMax.y - item.rectMin.y;

  struct Piece {
    const FontInfo* font;
    std::string fontKey;
    std::u32string text;
    Color color;
    float width = 0;
    float lead = 0, trail = 0;  // ink past the pen at the word's start and past its last advance
    bool space = false;
    bool newline = false;
  };
  struct Line {
    std::vector<Piece> pieces;
    float width = 0;
    float lead = 0, trail = 0;  // of its first and last words
    int ascent = 0, lineSkip = 0;
  };

  // Lays out all runs at one scale and reports the total height and whether the result fits. It
  // can run repeatedly, since it resets its outputs first.
  auto build = [&](float scale, std::vector<Line>& lines, float& totalH, bool& fits) {
    lines.clear();
    lines.emplace_back();
    fits = true;
    for (const UiTextRun& run : item.runs) {
      int px = std::max(1, static_cast<int>(std::lround(run.pixelSize * scale)));
      const FontInfo* f = Font(item.font, run.bold, run.italic, px);
      if (!f) continue;
      std::string fontKey = item.font + (run.bold ? "|b" : "|") + (run.italic ? "i|" : "|") + std::to_string(px);
      std::u32string text = DecodeUtf8(run.text);
      size_t i = 0;
      while (i < text.size()) {
        Piece p{f, fontKey, {}, run.color};
        if (text[i] == U'\n') {
          p.newline = true;
          ++i;
        } else if (text[i] == U' ') {
          p.space = true;
          while (i < text.size() && text[i] == U' ') p.text.push_back(text[i++]);
        } else {
          while (i < text.size() && text[i] != U' ' && text[i] != U'\n') p.text.push_back(text[i++]);
        }
        // Measuring already renders glyphs into the page, so each size tried by best fit takes up
        // room there.
        for (char32_t ch : p.text) p.width += static_cast<float>(GlyphOf(*f, fontKey, ch).advance);
        if (!p.space && !p.text.empty()) {
          // A hook or slant reaching out of its advance still has to stay inside the rect.
          const Glyph& first = GlyphOf(*f, fontKey, p.text.front());
          const Glyph& last = GlyphOf(*f, fontKey, p.text.back());
          p.lead = static_cast<float>(std::max(0, -first.offsetX));
          p.trail = static_cast<float>(std::max(0, last.offsetX + last.w - last.advance));
        }
        Line* line = &lines.back();
        line->ascent = std::max(line->ascent, f->ascent);
        line->lineSkip = std::max(line->lineSkip, f->lineSkip);
        if (p.newline) {
          lines.emplace_back();
          // Gives the new line a height even if no text follows.
          lines.back().ascent = f->ascent;
          lines.back().lineSkip = f->lineSkip;
          continue;
        }
        // A word alone on its line is never split; if it is still too wide, fits turns false
        // below. With rectW 100, a line of 60 plus a word of 45 wraps.
        if (item.wrap && !p.space && !line->pieces.empty() &&
            line->lead + line->width + p.width + p.trail > rectW + 0.5f) {
          // Trailing spaces do not count against the width of the line they end.
          while (!line->pieces.empty() && line->pieces.back().space) {
            line->width -= line->pieces.back().width;
            line->pieces.pop_back();
          }
          lines.emplace_back();
          line = &lines.back();
          line->ascent = f->ascent;
          line->lineSkip = f->lineSkip;
        }
        // This also drops spaces after an explicit newline; only the first line keeps its leading
        // ones.
        if (p.space && line->pieces.empty() && lines.size() > 1) continue;  // no leading space after a wrap
        if (item.wrap && p.lead + p.width + p.trail > rectW + 0.5f) fits = false;
        if (!p.space) {
          if (line->pieces.empty()) line->lead = p.lead;
          line->trail = p.trail;
        }
        line->width += p.width;
        line->pieces.push_back(std::move(p));
      }
    }
    totalH = 0;
    // Spacing applies between lines, not after the last: two lines of 20 at 1.5 take 30 + 20 = 50.
    for (size_t i = 0; i < lines.size(); ++i)
      totalH += static_cast<float>(lines[i].lineSkip) * (i + 1 < lines.size() ? item.lineSpacing : 1.0f);
    for (const Line& l : lines)
      if (!item.wrap && l.lead + l.width + l.trail > rectW + 0.5f) fits = false;
    if (totalH > rectH + 0.5f) fits = false;
  };

  std::vector<Line> lines;
  float totalH = 0;
  bool fits = true;
  float scale = 1.0f;
  if (item.bestFit) {
    // Largest size that fits, trying whole-pixel steps of the first run's size.
    float base = item.runs.front().pixelSize;
    float hi = item.maxScale, lo = std::min(item.minScale, hi);
    // A base size of 20 gives steps of 0.05, one pixel each. Best fit needs at least one run,
    // because front() is read above.
    float step = base > 0 ? 1.0f / base : 0.05f;
    float s = hi;
    for (; s > lo; s -= step) {
      build(s, lines, totalH, fits);
      if (fits) break;
    }
    if (!fits) {
      s = lo;
      build(lo, lines, totalH, fits);
    }
    scale = s;
  } else {
    build(1.0f, lines, totalH, fits);
  }
  if (info) *info = {scale, fits};

  // align.y 0 rests the text on the rect's bottom and 1 hangs it from the top. A height of 50 in a
  // rect from 0 to 100 at 0.5 starts at 25 + 50 = 75.
  float top = item.rectMin.y + (rectH - totalH) * item.align.y + totalH;
  float y = top;
  const float inv = 1.0f / static_cast<float>(size_);
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    float baseline = y - static_cast<float>(line.ascent);
    float lineBottom = y - static_cast<float>(line.lineSkip);
    y -= static_cast<float>(line.lineSkip) * item.lineSpacing;
    // Lines are dropped whole, not clipped. y has already moved on, so a dropped line still takes
    // its space.
    if (item.truncate && totalH > rectH + 0.5f &&
        (lineBottom < item.rectMin.y - 0.5f || y > item.rectMax.y + 0.5f + line.lineSkip))
      continue;
    // Trailing spaces would otherwise push centred or right-aligned text to the left.
    float width = line.width;
    for (auto it = line.pieces.rbegin(); it != line.pieces.rend() && it->space; ++it) width -= it->width;
    const float inkW = line.lead + width + line.trail;
    // Rounds to a whole pixel, then moves the pen right by lead so that the ink, not the pen,
    // starts at the aligned edge.
    float x = std::floor(item.rectMin.x + (rectW - inkW) * item.align.x + 0.5f) + line.lead;
    for (const Piece& p : line.pieces) {
      for (char32_t ch : p.text) {
        const Glyph& g = GlyphOf(*p.font, p.fontKey, ch);
        if (g.ok) {
          GlyphQuad q;
          // Runs of different sizes share the baseline: with y 100 and line ascent 20 it is 80, so
          // a run of ascent 12 has its cell top at 92.
          float cellTop = std::floor(baseline + static_cast<float>(p.font->ascent) + 0.5f);
          q.min = {x + static_cast<float>(g.offsetX), cellTop - static_cast<float>(g.h)};
          q.max = {q.min.x + static_cast<float>(g.w), cellTop};
          q.uvMin = {static_cast<float>(g.x) * inv, static_cast<float>(g.y + g.h) * inv};
          q.uvMax = {static_cast<float>(g.x + g.w) * inv, static_cast<float>(g.y) * inv};
          q.color = p.color;
          out.push_back(q);
        }
        x += static_cast<float>(g.advance);
      }
    }
  }
}

}  // namespace engine::internal
