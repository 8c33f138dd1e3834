// Engine-internal: one font file at one pixel size, turned into white glyph pictures whose alpha
// is the coverage. Desktop: SDL_ttf (font_face_sdl.cpp); browser: stb_truetype (font_face_web.cpp).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::internal {

struct GlyphMetrics {
  int minX = 0, maxX = 0, minY = 0, maxY = 0;  ///< box around the pen, y up
  int advance = 0;
};

class FontFace {
 public:
  virtual ~FontFace() = default;
  /// Starts the rasteriser once per process; false when texts cannot be drawn.
  static bool Start();
  /// Opens the file at a pixel size; a bold or italic style the file lacks is synthesised
  /// (bold only where the rasteriser can). nullptr with the reason in error.
  static std::unique_ptr<FontFace> Open(const std::string& file, int px, bool bold, bool italic, std::string* error);

  int ascent = 0;    ///< pixels above the baseline
  int height = 0;    ///< ascent + descent
  int lineSkip = 0;  ///< baseline to baseline
  /// False when the font has no such glyph.
  virtual bool Metrics(char32_t ch, GlyphMetrics& out) = 0;
  /// The glyph's cell (advance-wide where the rasteriser lays glyphs in cells), RGBA, row 0 at the top.
  virtual bool Render(char32_t ch, int& w, int& h, std::vector<std::uint8_t>& rgba) = 0;
};

}  // namespace engine::internal
