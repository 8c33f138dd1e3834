// Shared by the fuzz harnesses: quiet logging and an engine made once per process.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/systems.hpp"
#include "game/register_types.hpp"

namespace fuzz {

/// Log lines are collected (and dropped each input) instead of printed: printing is most of the time.
inline void QuietLog() {
  static engine::LogCapture* capture = new engine::LogCapture(false);
  capture->Clear();
}

/// One headless engine over the packaged resources, its store in memory only.
inline engine::Engine& SharedEngine() {
  static engine::Engine* e = [] {
    game::RegisterTypes();
    engine::EngineConfig cfg;
    cfg.resourcesDir = PEEKABOO_RESOURCES_DIR;
    auto* made = new engine::Engine(cfg);
    engine::InstallSystems(*made);
    // the game plays sounds; recorded silently, as the headless front-end does
    engine::AudioSystem::Install(*made, engine::AudioBackendKind::Null);
    made->CreateScene("Main");
    return made;
  }();
  return *e;
}

/// A property every input must keep; a broken one is reported like a crash, input kept.
inline void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz: property broken: %s\n", what);
  std::abort();
}

inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
