// Device services on the desktop: SDL's locales, haptics and text input, and web pages through an
// opener program.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "device_system.hpp"
#include "engine/core/log.hpp"

namespace engine::internal::os {
namespace {

SDL_Haptic* gHaptic = nullptr;
bool gHapticProbed = false;

SDL_Haptic* OpenHaptic() {
  if (gHapticProbed) return gHaptic;
  gHapticProbed = true;
  if (SDL_WasInit(SDL_INIT_HAPTIC) == 0 && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
  if (SDL_NumHaptics() <= 0) return nullptr;
  gHaptic = SDL_HapticOpen(0);
  if (gHaptic && SDL_HapticRumbleInit(gHaptic) != 0) {
    SDL_HapticClose(gHaptic);
    gHaptic = nullptr;
  }
  return gHaptic;
}

}  // namespace

std::string PreferredLocale() {
  std::string out;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language) out = locales[0].language;
    SDL_free(locales);
  }
  return out;
}

bool Rumble(float strength, unsigned ms) {
  SDL_Haptic* h = OpenHaptic();
  if (!h) return false;
  SDL_HapticRumblePlay(h, strength, ms);
  return true;
}

void TextInput(bool on) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

bool OpenUrl(const std::string& opener, const std::string& url) {
  // The address is one argument of the opener, never parsed by a shell. The opener runs as a
  // grandchild so it never lingers as our zombie; a close-on-exec pipe tells us if exec failed.
  std::string program = opener;
  std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    Log::Error("[Device] OpenUrl: no pipe");
    return false;
  }
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    Log::Error("[Device] OpenUrl: cannot fork");
    return false;
  }
  if (child == 0) {
    close(fds[0]);
    pid_t grandchild = fork();
    if (grandchild == 0) {
      execvp(program.c_str(), argv.data());
      int err = errno;
      ssize_t ignored = write(fds[1], &err, sizeof(err));
      (void)ignored;
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  close(fds[1]);
  int status = 0;
  waitpid(child, &status, 0);
  int err = 0;
  ssize_t got = read(fds[0], &err, sizeof(err));
  close(fds[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Log::Error("[Device] OpenUrl: cannot start " + program);
    return false;
  }
  if (got == static_cast<ssize_t>(sizeof(err))) {
    Log::Error("[Device] OpenUrl: cannot run " + program + ": " + std::strerror(err));
    return false;
  }
  return true;
}

void Release() {
  if (gHaptic) SDL_HapticClose(gHaptic);
  gHaptic = nullptr;
  gHapticProbed = false;
}

}  // namespace engine::internal::os
