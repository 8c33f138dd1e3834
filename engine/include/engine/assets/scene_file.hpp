#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.hpp"

namespace engine {

class Engine;
class GameObject;

/// Reads scene and template files (JSON, comments allowed).
///
///   {"objects": [ {"id": 1, "name": "Door", "tag": "", "layer": 0, "active": true,
///                  "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1],
///                  "components": [ {"type": "Door", "id": 2, "enabled": true,
///                                   "fields": {"pivot": {"ref": 3}, "angle": 90}} ],
///                  "children": [ ... ] },
///                 {"template": "Kids/Kid0", "id": 9, "name": "Kid", "position": [1,0,2],
///                  "set": {"Kid": {"speed": 2}}} ]}
///
/// Everything is built detached; on any error nothing is left behind and the error names the file,
/// the object and the field.
class SceneFileReader {
 public:
  explicit SceneFileReader(Engine* engine) : engine_(engine) {}
  /// Parses `text` (the contents of `fileLabel`) into detached root objects.
  std::vector<std::unique_ptr<GameObject>> Read(const std::string& text, const std::string& fileLabel);

 private:
  Engine* engine_;
};

/// How deep objects and lists may nest in a scene or template file (a hierarchy level takes two).
constexpr int kMaxJsonDepth = 128;

/// Parses JSON that may carry // and /* */ comments; throws LoadError naming `fileLabel`, also for
/// text nested deeper than kMaxJsonDepth.
Json ParseJsonWithComments(const std::string& text, const std::string& fileLabel);

}  // namespace engine
