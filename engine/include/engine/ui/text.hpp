#pragma once
#include <string>
#include <vector>

#include "engine/ui/enum_field.hpp"
#include "engine/ui/graphic.hpp"

namespace engine::ui {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

/// A run of rich text with one look.
struct TextRun {
  std::string text;
  Color color;
  int size = 0;
  bool bold = false;
  bool italic = false;
};

/// A text block laid out by the renderer inside the element's rect (reference pixels; font sizes
/// are reference pixels too, so they scale with the canvas).
class Text final : public Graphic {
 public:
  Text() : Graphic(Kind::Text) {}
  std::string text;
  std::string font;  ///< resource path of a font; empty: the default font
  int fontSize = 40;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;
  bool richText = true;  ///< <b>, <i>, <color=#rrggbb[aa]|name>, <size=n> tags
  bool bestFit = false;  ///< shrink (down to minSize, up to maxSize) to fit the rect
  int minSize = 10;
  int maxSize = 120;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

  bool bold() const { return fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic; }
  bool italic() const { return fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic; }
  void SetBold(bool b);
  /// Horizontal (0 left, 0.5 centre, 1 right) and vertical (0 bottom, 0.5 middle, 1 top) placement.
  Vec2 alignmentFactors() const;
  /// The text split into runs (tags parsed when richText; one run otherwise), in finalColor().
  std::vector<TextRun> Runs() const;

  static void Reflect(TypeBuilder<Text>& t);
};

/// Parses rich-text tags; unknown or unbalanced tags are kept as plain text.
std::vector<TextRun> ParseRichText(const std::string& text, const Color& color, int size, bool bold, bool italic);

}  // namespace engine::ui

ENGINE_UI_ENUM_FIELD(engine::ui::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                     "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
ENGINE_UI_ENUM_FIELD(engine::ui::FontStyle, "Normal", "Bold", "Italic", "BoldAndItalic");
ENGINE_UI_ENUM_FIELD(engine::ui::HorizontalWrapMode, "Wrap", "Overflow");
ENGINE_UI_ENUM_FIELD(engine::ui::VerticalWrapMode, "Truncate", "Overflow");
