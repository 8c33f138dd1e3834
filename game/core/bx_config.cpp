/*
 * Looks up the application's package name in the packaged configuration and prefixes configuration
 * warnings for the engine log.
 */
#include "game/core/bx_config.hpp"

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"

namespace game {

// A missing engine, template or component, or an empty id, falls through to the constant.
std::string BXConfig::GetAndroidId() {
  engine::Engine* e = engine::Engine::Current();
  if (e) {
    if (engine::GameObject* t = e->resources().LoadTemplate("Config/BXConfig"))
      if (auto* c = t->GetComponent<BXConfig>(); c && !c->androidId.empty()) return c->androidId;
  }
  return "com.sundrel.peekaboohouse";
}

void BXConfig::LogWarning(const std::string& message) {
  engine::Log::Warning("[Sundrel][CONFIG]" + message);
}

}  // namespace game
