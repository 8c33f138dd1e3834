#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;

/// Haptic presets a phone offers (names as the game's haptics service uses them).
enum class HapticPreset : int {
  SoftImpact = 0,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  Failure,
  Selection,
  Success,
  Warning,
  Count
};
const char* HapticPresetName(HapticPreset p);  ///< "LightImpact", ...

/// Which device services are real. Null (the default, and what headless runs and tests use) records
/// haptics and URLs instead of playing or opening them; System uses SDL haptics and xdg-open.
enum class DeviceBackend { Null, System };

/// Phone-like device services: system language, haptics, on-screen keyboard, web pages. Their state
/// (backend, override, what was played, opened and typed) belongs to an engine: the calls reach
/// Engine::Current()'s, so two engines never see each other's. Calling them with no engine is a
/// programmer error; a front-end picks the backend once its engine exists (Application::Open).
class Device {
 public:
  /// Gives the engine its device services, once (engine::InstallSystems does); the calls below stop
  /// with a message on an engine that has none.
  static void Install(Engine& engine);
  static void SetBackend(DeviceBackend b);
  static DeviceBackend backend();

  // ---- language ----
  /// Lower-case ISO 639-1 code of the user's first preferred language ("en", "ca", "uk"); "" when
  /// undetermined. The override (tests) wins over SDL's preferred locales and LANG.
  static std::string SystemLanguage();
  static void SetSystemLanguageOverride(std::optional<std::string> code);

  // ---- haptics ----
  /// Plays a preset: an SDL haptic rumble when a device has one; otherwise logged and ignored.
  /// Always recorded (see PlayedHaptics).
  static void PlayHaptic(HapticPreset preset);
  static const std::vector<HapticPreset>& PlayedHaptics();  ///< in play order
  static void ClearPlayedHaptics();

  // ---- on-screen keyboard (SDL text input) ----
  static void OpenKeyboard(const std::string& text = "");
  static void CloseKeyboard();
  static bool keyboardVisible();
  static const std::string& keyboardText();  ///< text typed since OpenKeyboard (starts at its text)
  /// Platform: typed text (UTF-8) and backspace while the keyboard is open.
  static void TextInputInternal(const std::string& utf8);
  static void BackspaceInternal();

  // ---- web pages ----
  /// Opens the address in the system browser: runs the opener program (xdg-open) with the address
  /// as its one argument, never through a shell. Null backend: only recorded. False when the
  /// address is empty or the program cannot be started.
  static bool OpenUrl(const std::string& url);
  static const std::vector<std::string>& OpenedUrls();
  static void ClearOpenedUrls();
  /// The program OpenUrl runs (default "xdg-open", looked up in PATH); tests point it elsewhere.
  static void SetUrlOpenerInternal(const std::string& program);

  static void ResetInternal();  ///< the current engine's: Null backend, no override, nothing recorded
};

}  // namespace engine
