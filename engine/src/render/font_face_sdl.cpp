// Font faces through SDL_ttf.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "font_face.hpp"

namespace engine::internal {
namespace {

// Wraps an open SDL_ttf font as a FontFace and rasterises single glyphs into tightly packed white
// RGBA pixels whose alpha holds the coverage. Start has to succeed before Open, which otherwise
// returns null with an error text. Open sets the style first and then copies the font's measures
// into the face, so they are read from the styled font. From then on the face owns the TTF_Font
// and closes it when destroyed.
class TtfFace final : public FontFace {
 public:
  explicit TtfFace(TTF_Font* font) : font_(font) {}
  ~TtfFace() override { TTF_CloseFont(font_); }
  bool Metrics(char32_t ch, GlyphMetrics& m) override {
    return TTF_GlyphMetrics32(font_, static_cast<Uint32>(ch), &m.minX, &m.maxX, &m.minY, &m.maxY, &m.advance) == 0;
  }
  bool Render(char32_t ch, int& w, int& h, std::vector<std::uint8_t>& rgba) override {
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, static_cast<Uint32>(ch), SDL_Color{255, 255, 255, 255});
    // ABGR8888 names a packed 32-bit value, so on a little-endian machine the bytes lie in memory
    // as R, G, B, A.
    SDL_Surface* c = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (s) SDL_FreeSurface(s);
    if (!c) return false;
    w = c->w;
    h = c->h;
    SDL_LockSurface(c);
    rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Copied row by row because the surface's pitch may be larger than w * 4, while rgba has no
    // padding between rows.
    for (int y = 0; y < h; ++y)
      std::copy_n(static_cast<const std::uint8_t*>(c->pixels) + static_cast<size_t>(y) * static_cast<size_t>(c->pitch),
                  static_cast<size_t>(w) * 4, &rgba[static_cast<size_t>(y) * static_cast<size_t>(w) * 4]);
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
    return true;
  }

 private:
  TTF_Font* font_;
};

}  // namespace

bool FontFace::Start() {
  if (TTF_WasInit() == 0) TTF_Init();
  return TTF_WasInit() > 0;
}

std::unique_ptr<FontFace> FontFace::Open(const std::string& file, int px, bool bold, bool italic, std::string* error) {
  if (TTF_WasInit() == 0) {
    *error = "SDL_ttf is not started";
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(file.c_str(), px);
  if (!font) {
    *error = TTF_GetError();
    return nullptr;
  }
  int style = 0;
  // A bold face of its own is used where it exists; otherwise the style is synthesised.
  if (bold && file.find("Bold") == std::string::npos) style |= TTF_STYLE_BOLD;
  if (italic) style |= TTF_STYLE_ITALIC;
  TTF_SetFontStyle(font, style);
  auto face = std::make_unique<TtfFace>(font);
  face->ascent = TTF_FontAscent(font);
  face->height = TTF_FontHeight(font);
  face->lineSkip = TTF_FontLineSkip(font);
  return face;
}

}  // namespace engine::internal
