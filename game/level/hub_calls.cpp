/*
 * Forwards advert and sound requests from level code to the hub's services, looked up through
 * BXBehaviour::bxManager() on each call, so nothing is cached and a missing hub or service turns
 * the request into a no-op.
 */
#include "game/level/hub_calls.hpp"

#include "engine/core/transform.hpp"
#include "game/core/bx_behaviour.hpp"
#include "game/core/bx_manager.hpp"
#if __has_include("game/core/sound_manager.hpp")
#include "game/core/sound_manager.hpp"
// Set only when the sound header exists in the build; without it both effect calls do nothing and
// the (void) casts keep unused-parameter warnings away.
#define PEEKABOO_LEVEL_HAS_SOUND 1
#endif
#if __has_include("game/services/ads_manager.hpp")
#include "game/services/ads_manager.hpp"
#define PEEKABOO_LEVEL_HAS_ADS 1
#endif

namespace game::hub {

bool AdvertOnScreen() {
#ifdef PEEKABOO_LEVEL_HAS_ADS
  if (BXManager* h = BXBehaviour::bxManager())
    if (AdsManager* ads = h->adsManager.get()) return ads->IsInterstitialOrRewardedVisible();
#endif
  // Reached when there is no ads support, hub or ads service: level work then runs on as if no
  // advert were up.
  return false;
}

void PlayEffect(const std::string& name, float volume, float pitch, const std::string& key, float delta) {
#ifdef PEEKABOO_LEVEL_HAS_SOUND
  if (BXManager* h = BXBehaviour::bxManager())
    if (SoundManager* s = h->soundManager.get()) s->PlayEffect(name, volume, pitch, key, delta);
#else
  (void)name, (void)volume, (void)pitch, (void)key, (void)delta;
#endif
}

void PlayEffect3D(const std::string& name, float volume, float pitch, engine::Transform* parent, float maxDistance,
                  bool loop, const std::string& key, float delta) {
#ifdef PEEKABOO_LEVEL_HAS_SOUND
  if (BXManager* h = BXBehaviour::bxManager())
    if (SoundManager* s = h->soundManager.get())
      s->PlayEffect(name, volume, pitch, parent, maxDistance, loop, key, delta);
#else
  (void)name, (void)volume, (void)pitch, (void)parent, (void)maxDistance, (void)loop, (void)key, (void)delta;
#endif
}

}  // namespace game::hub
