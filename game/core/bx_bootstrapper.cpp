#include "game/core/bx_bootstrapper.hpp"

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace game {

void BXBootstrapper::ExecuteBXManager() {
  engine::Engine& e = engine::Engine::Get();
  engine::GameObject* tmpl = e.resources().LoadTemplate("BXManager");
  if (!tmpl) {
    engine::Log::Error("[Sundrel] the hub template \"BXManager\" is missing from the resources");
    return;
  }
  // With no scene yet, instantiation creates a placeholder scene; drop it again once the hub has
  // moved to the persistent scene, so the first scene load starts from nothing.
  const bool hadScene = e.activeScene() != nullptr;
  engine::Ref<engine::GameObject> hub = e.Instantiate(tmpl);
  if (hub && !hub->pendingDestroy()) e.DontDestroyOnLoad(hub.get());
  if (!hadScene)
    if (engine::Scene* s = e.activeScene(); s && s != e.dontDestroyOnLoadScene() && s->rootCount() == 0)
      e.UnloadSceneNow(s);
}

}  // namespace game
