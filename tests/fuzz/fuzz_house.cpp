// The house plan compiler: any plan compiles or fails with file:line:column errors, and every map
// it writes is one the game's scene reader accepts.
#include "engine/assets/scene_file.hpp"
#include "engine/core/game_object.hpp"
#include "fuzz_common.hpp"
#include "house.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  const house::Result r = house::Compile(fuzz::Text(data, size), "Map3.txt", -1);
  if (!r.ok) {
    fuzz::Require(!r.errors.empty(), "a failed plan says why");
    for (const auto& d : r.errors)
      fuzz::Require(d.ToString().rfind("Map3.txt:", 0) == 0, "errors start with the file name");
    return 0;
  }
  const std::string scene = house::SceneText(r.scene);
  try {
    auto roots = engine::SceneFileReader(&fuzz::SharedEngine()).Read(scene, "Map3.json");
    fuzz::Require(!roots.empty(), "a compiled map has a root");
  } catch (const engine::LoadError& err) {
    std::fprintf(stderr, "%s\n", err.what());
    fuzz::Require(false, "the game reads every map the compiler writes");
  }
  return 0;
}
