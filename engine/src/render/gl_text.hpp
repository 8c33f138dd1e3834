// Engine-internal: text for the GL backend — one glyph page shared by every font and size, and
// the layout of UI text blocks into glyph quads.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "font_face.hpp"
#include "frame.hpp"
#include "gl_api.hpp"

namespace engine {
class Resources;
namespace internal {

struct GlyphQuad {
  Vec2 min, max;      ///< screen pixels
  Vec2 uvMin, uvMax;  ///< in the glyph page
  Color color;
};

/// What a layout came to: the shrink-to-fit scale taken and whether the block fits its rect.
struct TextLayoutInfo {
  float scale = 1;
  bool fits = true;
};

class GlyphPage {
 public:
  explicit GlyphPage(Resources& resources) : resources_(resources) {}
  ~GlyphPage();
  GLuint texture() const { return texture_; }
  /// Lays the text block out and appends its glyph quads.
  void Layout(const UiItem& item, std::vector<GlyphQuad>& out, TextLayoutInfo* info = nullptr);

 private:
  struct Glyph {
    bool ok = false;
    int x = 0, y = 0, w = 0, h = 0;  ///< in the page
    int advance = 0;
    int offsetX = 0;  ///< from the pen to the cell's left edge
  };
  struct FontInfo {
    std::unique_ptr<FontFace> font;
    int ascent = 0, height = 0, lineSkip = 0;
  };
  const FontInfo* Font(const std::string& name, bool bold, bool italic, int px);
  const Glyph& GlyphOf(const FontInfo& f, const std::string& key, char32_t ch);
  bool Ensure();
  void Reset();

  Resources& resources_;
  GLuint texture_ = 0;
  int size_ = 2048;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  std::map<std::tuple<std::string, bool, bool, int>, FontInfo> fonts_;
  std::unordered_map<std::string, Glyph> glyphs_;
};

}  // namespace internal
}  // namespace engine
