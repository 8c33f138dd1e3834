// Reading pictures through SDL2_image.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/core/log.hpp"
#include "engine/render/image.hpp"

namespace engine {

// `out` is written only after both loading and conversion have succeeded, so a failure leaves the
// caller's picture as it was.
bool ReadImage(const std::string& path, Image& out) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    Log::Error("[Render] cannot read picture '" + path + "': " + IMG_GetError());
    return false;
  }
  // The format names a packed 32-bit value, which gives this byte order on little-endian machines.
  // The result is a new surface, so the loaded one can go before the check.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
  SDL_FreeSurface(loaded);
  if (!s) {
    Log::Error("[Render] cannot convert picture '" + path + "': " + SDL_GetError());
    return false;
  }
  out.width = s->w;
  out.height = s->h;
  out.rgba.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4);
  SDL_LockSurface(s);
  // Copied row by row because pitch may include padding beyond w * 4.
  for (int y = 0; y < s->h; ++y)
    SDL_memcpy(&out.rgba[static_cast<size_t>(y) * static_cast<size_t>(s->w) * 4],
               static_cast<const std::uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch),
               static_cast<size_t>(s->w) * 4);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

}  // namespace engine
