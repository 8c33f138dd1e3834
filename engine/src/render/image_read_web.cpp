// Reading pictures through stb_image (the browser build has no SDL2_image).
#include "engine/core/log.hpp"
#include "engine/render/image.hpp"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstring>

namespace engine {

bool ReadImage(const std::string& path, Image& out) {
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 4);  // bytes R, G, B, A, row 0 at the top
  if (!px) {
    Log::Error("[Render] cannot read picture '" + path + "': " + stbi_failure_reason());
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  std::memcpy(out.rgba.data(), px, out.rgba.size());
  stbi_image_free(px);
  return true;
}

}  // namespace engine
