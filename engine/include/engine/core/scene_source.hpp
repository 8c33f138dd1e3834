#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// Where the engine reads scene files from. Core knows no file formats; the assets module
/// provides one (AssetsSystem) and hands it to the engine when it is installed.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  /// The detached root objects of scene `name`; false with `error` naming the file and field when
  /// the scene is missing or malformed (nothing is left behind then).
  virtual bool ReadScene(const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots,
                         std::string& error) = 0;
};

}  // namespace engine
