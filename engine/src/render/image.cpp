// Pictures: PNG writing (both builds; reading is in image_read_sdl.cpp / image_read_web.cpp).
#include "engine/render/image.hpp"

#include "engine/core/log.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

// Coordinates outside the picture give the clear colour instead of reading past the buffer. Rows
// are packed: with width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
Color Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
  const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// The size check keeps the encoder inside the buffer: a 2 x 2 picture needs 16 bytes. The casts
// come before the multiplication so that it cannot overflow int.
bool WritePng(const std::string& path, const Image& image) {
  if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    Log::Error("[Render] cannot write '" + path + "': the picture is empty");
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    Log::Error("[Render] cannot write '" + path + "'");
    return false;
  }
  return true;
}

}  // namespace engine
