#pragma once
#include "game/core/bx_behaviour.hpp"

namespace game {

/// Base of every menu and screen: a shown menu is an active object, so its per-frame logic only
/// runs while it is on screen.
class AMenu : public BXBehaviour {
 public:
  virtual void Display();  ///< activates the menu's object
  virtual void Hide();     ///< deactivates it
  /// Rebuilds the screen's contents; the controller calls it on the home screen after each Home.
  virtual void Init() {}
};

}  // namespace game
