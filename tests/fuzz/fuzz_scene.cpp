// The scene and template reader: any text builds detached objects or fails with a LoadError that
// names the file; nothing else escapes, nothing is left behind.
#include "engine/assets/scene_file.hpp"
#include "engine/core/game_object.hpp"
#include "fuzz_common.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  engine::Engine& e = fuzz::SharedEngine();
  try {
    auto roots = engine::SceneFileReader(&e).Read(fuzz::Text(data, size), "fuzz.json");
    for (auto& r : roots) fuzz::Require(r != nullptr, "every root is built");
  } catch (const engine::LoadError& err) {
    fuzz::Require(std::string(err.what()).find("fuzz.json") != std::string::npos, "errors name the file");
  }
  return 0;
}
