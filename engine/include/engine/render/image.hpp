#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

/// An RGBA8 picture, rows stored top row first (as in PNG files).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  ///< width * height * 4 bytes

  bool empty() const { return width <= 0 || height <= 0; }
  /// Pixel at (x, y) with y counted from the TOP row.
  Color At(int x, int y) const;
  /// Pixel at a screen point: pixels with the origin at the bottom left (the engine's convention).
  Color AtScreen(int x, int yFromBottom) const { return At(x, height - 1 - yFromBottom); }
};

/// Writes a PNG; false (logged with the path) on failure.
bool WritePng(const std::string& path, const Image& image);
/// Reads a PNG, JPEG or other picture SDL2_image knows; false (logged) on failure.
bool ReadImage(const std::string& path, Image& out);

}  // namespace engine
