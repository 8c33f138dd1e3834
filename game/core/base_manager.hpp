#pragma once
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace game {

class BXManager;
class CrossPromoManager;

/// Base of every publisher service. Services store themselves in their hub field at creation
/// (see BXManager) and reach the hub through BXMANAGER.
class BaseManager : public engine::Component {
 public:
  static inline engine::Ref<BXManager> BXMANAGER;           ///< the hub, set by the hub at its creation
  static inline engine::Ref<CrossPromoManager> CROSSPROMO;  ///< cross-promotion adverts

  void OnApplicationQuit() override;
  void OnDestroy() override;

 protected:
  /// Clean-up that must not run while the application shuts down.
  virtual void OnDestroyNotQuitting() {}

  bool isQuitting = false;
};

}  // namespace game
