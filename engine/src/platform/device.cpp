#include "engine/platform/device.hpp"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.hpp"

namespace engine {
namespace {

struct DeviceState {
  DeviceBackend backend = DeviceBackend::Null;
  std::optional<std::string> languageOverride;
  std::vector<HapticPreset> haptics;
  std::vector<std::string> urls;
  std::string opener = "xdg-open";
  bool keyboardOpen = false;
  std::string keyboardText;
  SDL_Haptic* haptic = nullptr;
  bool hapticProbed = false;
  bool hapticMissingLogged = false;
};

DeviceState& State() {
  static DeviceState s;
  return s;
}

constexpr std::array<const char*, static_cast<size_t>(HapticPreset::Count)> kPresetNames = {
    "SoftImpact", "LightImpact", "MediumImpact", "HeavyImpact", "RigidImpact",
    "Failure",    "Selection",   "Success",      "Warning"};

// Rumble strength (0..1) and length (ms) of each preset, after the feel of phone presets.
struct Rumble {
  float strength;
  Uint32 ms;
};
constexpr std::array<Rumble, static_cast<size_t>(HapticPreset::Count)> kRumbles = {
    {{0.25f, 15}, {0.35f, 20}, {0.6f, 30}, {1.0f, 40}, {0.8f, 15}, {0.9f, 120}, {0.2f, 10}, {0.6f, 80}, {0.75f, 100}}};

// "pt_BR.UTF-8", "en-US", "C" → "pt", "en", "".
std::string LanguageOf(const char* locale) {
  if (!locale) return "";
  std::string out;
  for (const char* p = locale; *p && std::isalpha(static_cast<unsigned char>(*p)); ++p)
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  if (out == "c" || out == "posix") return "";
  return out;
}

SDL_Haptic* OpenHaptic() {
  DeviceState& s = State();
  if (s.hapticProbed) return s.haptic;
  s.hapticProbed = true;
  if (SDL_WasInit(SDL_INIT_HAPTIC) == 0 && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
  if (SDL_NumHaptics() <= 0) return nullptr;
  s.haptic = SDL_HapticOpen(0);
  if (s.haptic && SDL_HapticRumbleInit(s.haptic) != 0) {
    SDL_HapticClose(s.haptic);
    s.haptic = nullptr;
  }
  return s.haptic;
}

}  // namespace

const char* HapticPresetName(HapticPreset p) {
  auto i = static_cast<size_t>(p);
  return i < kPresetNames.size() ? kPresetNames[i] : "Unknown";
}

void Device::SetBackend(DeviceBackend b) {
  State().backend = b;
}
DeviceBackend Device::backend() {
  return State().backend;
}

std::string Device::SystemLanguage() {
  DeviceState& s = State();
  if (s.languageOverride) return LanguageOf(s.languageOverride->c_str());
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    std::string first = LanguageOf(locales[0].language);
    SDL_free(locales);
    if (!first.empty()) return first;
  }
  // SDL finds nothing without a desktop session on some systems; the usual variables still tell.
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string l = LanguageOf(std::getenv(var));
    if (!l.empty()) return l;
  }
  return "";
}

void Device::SetSystemLanguageOverride(std::optional<std::string> code) {
  State().languageOverride = std::move(code);
}

void Device::PlayHaptic(HapticPreset preset) {
  DeviceState& s = State();
  auto i = static_cast<size_t>(preset);
  if (i >= kRumbles.size()) return;
  s.haptics.push_back(preset);
  if (s.backend != DeviceBackend::System) return;
  if (SDL_Haptic* h = OpenHaptic()) {
    SDL_HapticRumblePlay(h, kRumbles[i].strength, kRumbles[i].ms);
    return;
  }
  if (!s.hapticMissingLogged) {
    s.hapticMissingLogged = true;
    Log::Info(std::string("[Device] no haptic device: ") + HapticPresetName(preset) + " and later presets are ignored");
  }
}

const std::vector<HapticPreset>& Device::PlayedHaptics() {
  return State().haptics;
}
void Device::ClearPlayedHaptics() {
  State().haptics.clear();
}

void Device::OpenKeyboard(const std::string& text) {
  DeviceState& s = State();
  s.keyboardOpen = true;
  s.keyboardText = text;
  if (s.backend == DeviceBackend::System && SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void Device::CloseKeyboard() {
  DeviceState& s = State();
  if (!s.keyboardOpen) return;
  s.keyboardOpen = false;
  if (s.backend == DeviceBackend::System && SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

bool Device::keyboardVisible() {
  return State().keyboardOpen;
}
const std::string& Device::keyboardText() {
  return State().keyboardText;
}

void Device::TextInputInternal(const std::string& utf8) {
  if (State().keyboardOpen) State().keyboardText += utf8;
}

void Device::BackspaceInternal() {
  std::string& t = State().keyboardText;
  if (!State().keyboardOpen || t.empty()) return;
  // Drop one whole UTF-8 character.
  size_t i = t.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) --i;
  t.erase(i);
}

bool Device::OpenUrl(const std::string& url) {
  DeviceState& s = State();
  if (url.empty()) {
    Log::Warning("[Device] OpenUrl: empty address");
    return false;
  }
  s.urls.push_back(url);
  if (s.backend != DeviceBackend::System) return true;
  // The address is one argument of the opener, never parsed by a shell. The opener runs as a
  // grandchild so it never lingers as our zombie; a close-on-exec pipe tells us if exec failed.
  std::string program = s.opener;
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

const std::vector<std::string>& Device::OpenedUrls() {
  return State().urls;
}
void Device::ClearOpenedUrls() {
  State().urls.clear();
}
void Device::SetUrlOpenerInternal(const std::string& program) {
  State().opener = program;
}

void Device::ResetInternal() {
  DeviceState& s = State();
  if (s.haptic) SDL_HapticClose(s.haptic);
  s = DeviceState();
}

}  // namespace engine
