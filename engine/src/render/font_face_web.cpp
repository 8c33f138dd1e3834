// Font faces through stb_truetype (the browser build has no SDL_ttf). Glyphs are laid into cells
// as SDL_ttf lays them: the font's full height, the baseline at the ascent, starting at the pen or
// at the glyph's left edge where that lies left of the pen.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include "font_face.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine::internal {
namespace {

// Font files stay loaded: every size of a face reads the same bytes.
std::shared_ptr<const std::vector<unsigned char>> FileBytes(const std::string& file) {
  static std::map<std::string, std::shared_ptr<const std::vector<unsigned char>>> cache;
  auto it = cache.find(file);
  if (it != cache.end()) return it->second;
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  auto bytes = std::make_shared<const std::vector<unsigned char>>((std::istreambuf_iterator<char>(in)),
                                                                  std::istreambuf_iterator<char>());
  return cache[file] = bytes;
}

class StbFace final : public FontFace {
 public:
  StbFace(std::shared_ptr<const std::vector<unsigned char>> bytes, bool bold, bool italic)
      : bytes_(std::move(bytes)), bold_(bold), italic_(italic) {}

  bool Init(int px) {
    if (!stbtt_InitFont(&info_, bytes_->data(), stbtt_GetFontOffsetForIndex(bytes_->data(), 0))) return false;
    // SDL_ttf sizes by the em square (points at 72 dpi), not by ascent - descent.
    scale_ = stbtt_ScaleForMappingEmToPixels(&info_, static_cast<float>(px));
    int a = 0, d = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_, &a, &d, &gap);
    ascent = static_cast<int>(std::ceil(static_cast<float>(a) * scale_));
    const int descent = static_cast<int>(std::ceil(static_cast<float>(d) * scale_));  // negative
    height = ascent - descent + 1;
    lineSkip = static_cast<int>(std::round(static_cast<float>(a - d + gap) * scale_));
    return true;
  }

  bool Metrics(char32_t ch, GlyphMetrics& m) override {
    const int g = stbtt_FindGlyphIndex(&info_, static_cast<int>(ch));
    if (g == 0 && ch != 0) return false;
    int adv = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphHMetrics(&info_, g, &adv, &lsb);
    stbtt_GetGlyphBitmapBox(&info_, g, scale_, scale_, &x0, &y0, &x1, &y1);
    m.minX = x0;
    m.maxX = x1 + Embolden() + Slant();
    m.minY = -y1;
    m.maxY = -y0;
    m.advance = static_cast<int>(std::round(static_cast<float>(adv) * scale_)) + Embolden();
    return true;
  }

  bool Render(char32_t ch, int& w, int& h, std::vector<std::uint8_t>& rgba) override {
    GlyphMetrics m;
    if (!Metrics(ch, m)) return false;
    const int g = stbtt_FindGlyphIndex(&info_, static_cast<int>(ch));
    int gw = 0, gh = 0, xoff = 0, yoff = 0;
    unsigned char* bitmap = stbtt_GetGlyphBitmap(&info_, scale_, scale_, g, &gw, &gh, &xoff, &yoff);
    const int left = std::min(0, m.minX);
    w = std::max(1, std::max(m.advance, m.maxX) - left);
    h = std::max(1, height);
    rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    const int extra = Embolden();
    for (int y = 0; y < gh; ++y) {
      const int row = ascent + yoff + y;
      if (row < 0 || row >= h) continue;
      // Italic: rows lean right by a fifth of their height above the baseline.
      const int shear = italic_ ? static_cast<int>(std::round(0.2f * static_cast<float>(ascent - row))) : 0;
      for (int x = 0; x < gw; ++x) {
        const unsigned char c = bitmap[y * gw + x];
        if (!c) continue;
        for (int k = 0; k <= extra; ++k) {
          const int col = xoff - left + x + k + shear + Slant() / 2;
          if (col < 0 || col >= w) continue;
          std::uint8_t& a =
              rgba[(static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)) * 4 + 3];
          a = std::max(a, c);
        }
      }
    }
    stbtt_FreeBitmap(bitmap, nullptr);
    return true;
  }

 private:
  // Synthesised bold: the glyph drawn again a pixel or more to the right.
  int Embolden() const { return bold_ ? std::max(1, height / 24) : 0; }
  int Slant() const { return italic_ ? static_cast<int>(std::round(0.2f * static_cast<float>(ascent))) : 0; }

  std::shared_ptr<const std::vector<unsigned char>> bytes_;
  stbtt_fontinfo info_{};
  float scale_ = 1;
  bool bold_, italic_;
};

}  // namespace

bool FontFace::Start() {
  return true;
}

std::unique_ptr<FontFace> FontFace::Open(const std::string& file, int px, bool bold, bool italic, std::string* error) {
  auto bytes = FileBytes(file);
  if (!bytes || bytes->empty()) {
    *error = "cannot be read";
    return nullptr;
  }
  const bool ownBold = file.find("Bold") != std::string::npos;
  auto face = std::make_unique<StbFace>(std::move(bytes), bold && !ownBold, italic);
  if (!face->Init(px)) {
    *error = "not a TrueType font";
    return nullptr;
  }
  return face;
}

}  // namespace engine::internal
