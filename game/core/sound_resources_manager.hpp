#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "game/content/a_resources_manager.hpp"

namespace game {

/// The sound clips, keyed by clip name, loaded at creation from "Sounds/Effects" and "Sounds/Musics".
class SoundResourcesManager : public AResourcesManager {
 public:
  std::map<std::string, std::shared_ptr<engine::AudioClip>> effects;
  std::map<std::string, std::shared_ptr<engine::AudioClip>> musics;

  std::shared_ptr<engine::AudioClip> GetEffect(const std::string& name) const;  ///< nullptr when absent
  std::shared_ptr<engine::AudioClip> GetMusic(const std::string& name) const;
  void Awake() override;
  bool loaded() const { return _loaded; }
  void LoadAll();  ///< idempotent; Awake calls it

 private:
  bool _loaded = false;
};

}  // namespace game
