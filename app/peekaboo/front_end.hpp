// What the game's front-ends set up the engine with: the window's title and the portrait screen the
// game's layouts are drawn for (the reference resolution).
#pragma once

namespace peekaboo {

inline constexpr const char* kWindowTitle = "Peekaboo House";
inline constexpr int kScreenWidth = 1248;
inline constexpr int kScreenHeight = 2688;

}  // namespace peekaboo
