#pragma once

namespace game {

/// A search aid that can be granted as a bonus. The bonus creator makes the aid out of sight, finds
/// this interface on the new object's root and calls `Use()`; what that does is the aid's business.
class IBonus {
 public:
  virtual ~IBonus() = default;
  virtual void Use() = 0;
};

}  // namespace game
