#pragma once
#include <string>

namespace engine {
class Transform;
}

namespace game::hub {

/// An interstitial or rewarded advert covers the screen: per-frame level work waits.
bool AdvertOnScreen();

/// A sound effect through the hub's sound service (nothing without one).
void PlayEffect(const std::string& name, float volume, float pitch, const std::string& key = "", float delta = 0.03f);
/// The same, positioned on `parent` in 3D and audible up to `maxDistance`.
void PlayEffect3D(const std::string& name, float volume, float pitch, engine::Transform* parent, float maxDistance,
                  bool loop, const std::string& key = "", float delta = 0.03f);

}  // namespace game::hub
