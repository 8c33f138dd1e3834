#pragma once

namespace engine {
class Engine;
}

namespace game {

/// Creates the publisher hub before the first scene: the template "BXManager", kept across loads.
class BXBootstrapper {
 public:
  static void ExecuteBXManager();
};

}  // namespace game
