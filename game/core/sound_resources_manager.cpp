/*
 * Loads the effect and music clips into two maps by clip name and serves lookups from them. Awake
 * and the sound manager both call LoadAll, whichever comes first does the work, and lookups before
 * that find nothing.
 */
#include "game/core/sound_resources_manager.hpp"

#include "engine/core/engine.hpp"

namespace game {

namespace {
std::map<std::string, std::shared_ptr<engine::AudioClip>> LoadClips(AResourcesManager& self,
                                                                    const std::string& folder) {
  std::map<std::string, std::shared_ptr<engine::AudioClip>> out;
  // Two clips with the same name share one entry and the later one stays, so the logged count is
  // of distinct names.
  for (auto& clip : engine::audio::LoadFolder(engine::Engine::Get().resources(), folder)) out[clip->name()] = clip;
  self.DebugLog("[" + folder + "] : " + std::to_string(out.size()) + " AudioClip load !");
  return out;
}
}  // namespace

void SoundResourcesManager::Awake() {
  AResourcesManager::Awake();
  LoadAll();
}

void SoundResourcesManager::LoadAll() {
  if (_loaded) return;
  _loaded = true;
  effects = LoadClips(*this, "Sounds/Effects");
  musics = LoadClips(*this, "Sounds/Musics");
}

std::shared_ptr<engine::AudioClip> SoundResourcesManager::GetEffect(const std::string& name) const {
  auto it = effects.find(name);
  return it == effects.end() ? nullptr : it->second;
}

std::shared_ptr<engine::AudioClip> SoundResourcesManager::GetMusic(const std::string& name) const {
  auto it = musics.find(name);
  return it == musics.end() ? nullptr : it->second;
}

}  // namespace game
