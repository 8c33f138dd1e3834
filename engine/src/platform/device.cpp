/*
 * Keeps the device services of the current engine: language lookup, haptics, the text keyboard and
 * opening web pages. Each static Device call finds its state through the current engine, so
 * switching engines switches the state it acts on. Haptics and addresses are recorded first and
 * passed to the operating system layer only under the System backend, which lets the Null backend
 * be inspected without side effects. The services must be installed on an engine before use.
 */
#include "engine/platform/device.hpp"

#include <array>
#include <cctype>
#include <cstdlib>

#include "device_system.hpp"
#include "engine/core/check.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace engine {
namespace {

// A fresh state uses the Null backend, so nothing vibrates or opens until SetBackend selects
// System.
struct DeviceState {
  DeviceBackend backend = DeviceBackend::Null;
  std::optional<std::string> languageOverride;
  std::vector<HapticPreset> haptics;
  std::vector<std::string> urls;
  std::string opener = "xdg-open";
  bool keyboardOpen = false;
  std::string keyboardText;
  bool hapticMissingLogged = false;
};

// One engine's device services: what it played, opened and typed is its own. The haptic device and
// the system's text entry behind them are the machine's (device_sdl.cpp).
class DeviceServices final : public EngineSystem {
 public:
  DeviceState state;
  // The system's text entry outlives the engine, so one left open here would stay active after
  // shutdown.
  void OnShutdown() override {
    if (state.keyboardOpen && state.backend == DeviceBackend::System) internal::os::TextInput(false);
  }
};

// The reference points into the engine's own system, so it should not be held across a change or
// the end of that engine.
DeviceState& State() {
  Engine* e = Engine::Current();
  ENGINE_ASSERT(e, "no engine: device services belong to an engine; create an engine::Engine before calling Device");
  return e
      ->InstalledSystem<DeviceServices>("the device system",
                                        "engine::InstallSystems(engine) or engine::Device::Install(engine)")
      .state;
}

// Indexed by the preset's numeric value, so the order must follow the enum and match kRumbles
// below.
constexpr std::array<const char*, static_cast<size_t>(HapticPreset::Count)> kPresetNames = {
    "SoftImpact", "LightImpact", "MediumImpact", "HeavyImpact", "RigidImpact",
    "Failure",    "Selection",   "Success",      "Warning"};

// Rumble strength (0..1) and length (ms) of each preset, after the feel of phone presets.
struct Rumble {
  float strength;
  unsigned ms;
};
// Entry 5, for example, pairs "Failure" with strength 0.9 for 120 ms.
constexpr std::array<Rumble, static_cast<size_t>(HapticPreset::Count)> kRumbles = {
    {{0.25f, 15}, {0.35f, 20}, {0.6f, 30}, {1.0f, 40}, {0.8f, 15}, {0.9f, 120}, {0.2f, 10}, {0.6f, 80}, {0.75f, 100}}};

// "pt_BR.UTF-8", "en-US", "C" → "pt", "en", "".
std::string LanguageOf(const char* locale) {
  // std::getenv returns null for an unset variable, which counts as no language.
  if (!locale) return "";
  std::string out;
  // Stops at the first non-letter, so "pt_BR.UTF-8" ends at the underscore. The unsigned char
  // casts keep bytes above 127 valid for the ctype functions.
  for (const char* p = locale; *p && std::isalpha(static_cast<unsigned char>(*p)); ++p)
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  // These locale names mean "no particular language", so callers move on to their next source.
  if (out == "c" || out == "posix") return "";
  return out;
}

}  // namespace

const char* HapticPresetName(HapticPreset p) {
  auto i = static_cast<size_t>(p);
  return i < kPresetNames.size() ? kPresetNames[i] : "Unknown";
}

void Device::Install(Engine& engine) {
  engine.AddSystem<DeviceServices>();
}

void Device::SetBackend(DeviceBackend b) {
  State().backend = b;
}
DeviceBackend Device::backend() {
  return State().backend;
}

// Tries the override, then the system's locale, then the environment, and returns "" if none names
// a language. An override settles the answer even when it reduces to "": "C" does not fall through
// to the system.
std::string Device::SystemLanguage() {
  DeviceState& s = State();
  if (s.languageOverride) return LanguageOf(s.languageOverride->c_str());
  if (std::string first = LanguageOf(internal::os::PreferredLocale().c_str()); !first.empty()) return first;
  // The system finds nothing without a desktop session on some systems; the usual variables still tell.
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string l = LanguageOf(std::getenv(var));
    if (!l.empty()) return l;
  }
  return "";
}

// Passing nullopt removes the override and restores detection.
void Device::SetSystemLanguageOverride(std::optional<std::string> code) {
  State().languageOverride = std::move(code);
}

// Out-of-range presets are dropped before recording. Valid ones are recorded whether or not a
// device can play them.
void Device::PlayHaptic(HapticPreset preset) {
  DeviceState& s = State();
  auto i = static_cast<size_t>(preset);
  if (i >= kRumbles.size()) return;
  s.haptics.push_back(preset);
  if (s.backend != DeviceBackend::System) return;
  if (internal::os::Rumble(kRumbles[i].strength, kRumbles[i].ms)) return;
  // Reported once per state, or a machine without haptics would log at each preset.
  if (!s.hapticMissingLogged) {
    s.hapticMissingLogged = true;
    Log::Info(std::string("[Device] no haptic device: ") + HapticPresetName(preset) + " and later presets are ignored");
  }
}

// Refers to the live list, which later PlayHaptic calls extend and ClearPlayedHaptics empties.
const std::vector<HapticPreset>& Device::PlayedHaptics() {
  return State().haptics;
}
void Device::ClearPlayedHaptics() {
  State().haptics.clear();
}

// Replaces any earlier text, even if the keyboard is already open.
void Device::OpenKeyboard(const std::string& text) {
  DeviceState& s = State();
  s.keyboardOpen = true;
  s.keyboardText = text;
  if (s.backend == DeviceBackend::System) internal::os::TextInput(true);
}

// Closing twice is harmless, and the typed text stays readable until the next OpenKeyboard or
// reset.
void Device::CloseKeyboard() {
  DeviceState& s = State();
  if (!s.keyboardOpen) return;
  s.keyboardOpen = false;
  if (s.backend == DeviceBackend::System) internal::os::TextInput(false);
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
  // Here i is at the character's lead byte, since bytes of the form 10xxxxxx were stepped over.
  // For "aé" (61 C3 A9), i moves from 2 to 1 and both bytes of "é" go, leaving "a".
  t.erase(i);
}

// Under the Null backend, true means the address was recorded. Under System, it is the opener's
// result, and the address stays recorded even on failure.
bool Device::OpenUrl(const std::string& url) {
  DeviceState& s = State();
  if (url.empty()) {
    Log::Warning("[Device] OpenUrl: empty address");
    return false;
  }
  s.urls.push_back(url);
  if (s.backend != DeviceBackend::System) return true;
  return internal::os::OpenUrl(s.opener, url);
}

const std::vector<std::string>& Device::OpenedUrls() {
  return State().urls;
}
void Device::ClearOpenedUrls() {
  State().urls.clear();
}
// Lasts until ResetInternal, which brings back "xdg-open".
void Device::SetUrlOpenerInternal(const std::string& program) {
  State().opener = program;
}

// Clears the override, histories and keyboard text and returns to the Null backend, so System must
// be selected again afterwards. Release also closes the haptic device, which is shared by the
// process rather than owned by this engine; the next rumble probes for it again.
void Device::ResetInternal() {
  DeviceState& s = State();
  internal::os::Release();
  s = DeviceState();
}

}  // namespace engine
