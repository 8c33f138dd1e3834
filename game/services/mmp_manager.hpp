#pragma once
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/registry.hpp"
#include "game/core/base_manager.hpp"

namespace game {

/// Install attribution. Starts the frame after its first start (or when Init is called); events
/// are kept locally and written to the analytics file, never sent anywhere.
class MmpManager : public BaseManager {
 public:
  engine::Event<> OnMmpsInit;  ///< raised once, when attribution has started

  void Init();  ///< idempotent
  bool isInit() const { return _isInit; }
  /// Runs `fn` once attribution has started (at once when it already has).
  void WhenInit(std::function<void()> fn, const engine::Object* owner = nullptr);
  void SendEvent(const std::string& name);
  const std::vector<std::string>& sentInternal() const { return _sent; }

  void Awake() override;
  void Start() override;

 private:
  bool _isInit = false;
  std::vector<std::string> _sent;
};

}  // namespace game
