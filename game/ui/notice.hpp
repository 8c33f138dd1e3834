#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine::ui {
class Text;
}

namespace game {

/// A strip at the top of the screen, above every other screen, telling the player something went
/// wrong that they should know about (their progress cannot be saved, a house could not be opened).
/// Built from code on first use; it hides itself after a while of real time.
class Notice final : public engine::Component {
 public:
  static constexpr float kSeconds = 8;

  /// Shows `text` (replacing any notice shown), logged as a warning too.
  static Notice* Show(const std::string& text, float seconds = kSeconds);
  /// The notice of the current engine, or null before the first one.
  static Notice* Current();

  const std::string& text() const;
  bool shown() const;

  void Update() override;

 private:
  engine::Ref<engine::ui::Text> _text;
  double _until = 0;
};

}  // namespace game
