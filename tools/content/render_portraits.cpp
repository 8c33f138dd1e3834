// Renders the slate portraits Sprites/Kids/KidN.png from the kid templates Kids/KidN, so a portrait
// always shows the model a player finds. Each kid is posed facing the camera, head and shoulders,
// drawn offscreen with the GL renderer at four times the size, given an ink line where parts meet and
// round its silhouette, and scaled down to 256 x 256 on a transparent ground cut to the disc the
// slate puts behind it.
//
//   peekaboo-portraits [--check] RESOURCES_DIR
//
// --check renders without writing and fails naming every portrait that no longer matches.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/image.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_system.hpp"
#include "engine/systems.hpp"
#include "game/register_types.hpp"

namespace {

constexpr int kSize = 256;  // the slate's portrait size
constexpr int kSuper = 4;   // rendered at 4 x 4 samples a pixel, for smooth edges and lines
constexpr int kWork = kSize * kSuper;
// Ink line half widths in work pixels: the silhouette a little bolder than the lines inside.
constexpr int kOuterInk = 7;
constexpr int kInnerInk = 4;
constexpr float kDiscRadius = kWork * 0.5f - 2;  // in work pixels
// Portraits of another machine's GL may differ by rounding; more than this is a changed portrait.
constexpr int kCheckPixelTolerance = 24;
constexpr double kCheckShareTolerance = 0.002;

const engine::Color kInk{0.23f, 0.165f, 0.145f, 1};  // the UI art's outline colour

struct Rgba {
  float r, g, b, a;
};

// One colour per mesh part in the id pass; 0 is the ground.
engine::Color IdColor(int id) {
  return {static_cast<float>((id % 8) * 32) / 255.0f, static_cast<float>((id / 8) * 32) / 255.0f, 0, 1};
}

int IdAt(const engine::Image& img, int x, int y) {
  const std::uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
  return static_cast<int>(std::lround(p[0] / 32.0)) + 8 * static_cast<int>(std::lround(p[1] / 32.0));
}

// Ink where the part under a pixel meets another part (inner) or the ground (outer) nearby.
std::vector<std::uint8_t> InkMask(const engine::Image& ids) {
  const int w = ids.width, h = ids.height;
  std::vector<int> id(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) id[static_cast<size_t>(y) * w + x] = IdAt(ids, x, y);
  std::vector<std::uint8_t> ink(id.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int own = id[static_cast<size_t>(y) * w + x];
      bool hit = false;
      for (int dy = -kOuterInk; dy <= kOuterInk && !hit; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= h) continue;
        for (int dx = -kOuterInk; dx <= kOuterInk && !hit; ++dx) {
          const int xx = x + dx;
          if (xx < 0 || xx >= w) continue;
          const int d2 = dx * dx + dy * dy;
          if (d2 > kOuterInk * kOuterInk) continue;
          const int other = id[static_cast<size_t>(yy) * w + xx];
          if (other == own) continue;
          // Ground against a part: the silhouette line, on both sides of the edge.
          if (own == 0 || other == 0)
            hit = true;
          else if (d2 <= kInnerInk * kInnerInk && other > own)  // one line between two parts
            hit = true;
        }
      }
      ink[static_cast<size_t>(y) * w + x] = hit ? 1 : 0;
    }
  return ink;
}

engine::Image Compose(const engine::Image& lit, const engine::Image& ids) {
  const std::vector<std::uint8_t> ink = InkMask(ids);
  engine::Image out;
  out.width = kSize;
  out.height = kSize;
  out.rgba.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float r = 0, g = 0, b = 0, a = 0;  // premultiplied sums
      for (int sy = 0; sy < kSuper; ++sy)
        for (int sx = 0; sx < kSuper; ++sx) {
          const int wx = x * kSuper + sx, wy = y * kSuper + sy;
          const size_t i = static_cast<size_t>(wy) * kWork + wx;
          // Cut to the slate's disc, so the shoulders end at its rim as on a badge.
          const float cx = wx + 0.5f - kWork * 0.5f, cy = wy + 0.5f - kWork * 0.5f;
          if (cx * cx + cy * cy > kDiscRadius * kDiscRadius) continue;
          if (ink[i]) {
            r += kInk.r;
            g += kInk.g;
            b += kInk.b;
            a += 1;
          } else if (IdAt(ids, wx, wy) != 0) {
            const std::uint8_t* p = &lit.rgba[i * 4];
            r += p[0] / 255.0f;
            g += p[1] / 255.0f;
            b += p[2] / 255.0f;
            a += 1;
          }
        }
      std::uint8_t* o = &out.rgba[(static_cast<size_t>(y) * kSize + x) * 4];
      if (a > 0) {
        o[0] = static_cast<std::uint8_t>(std::lround(std::clamp(r / a, 0.0f, 1.0f) * 255));
        o[1] = static_cast<std::uint8_t>(std::lround(std::clamp(g / a, 0.0f, 1.0f) * 255));
        o[2] = static_cast<std::uint8_t>(std::lround(std::clamp(b / a, 0.0f, 1.0f) * 255));
        o[3] = static_cast<std::uint8_t>(std::lround(a / (kSuper * kSuper) * 255));
      }
    }
  return out;
}

// Pixels that differ by more than the tolerance in a channel, as a share of the picture.
double ChangedShare(const engine::Image& a, const engine::Image& b) {
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return 1;
  size_t changed = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    int worst = 0;
    for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
    if (worst > kCheckPixelTolerance) ++changed;
  }
  return static_cast<double>(changed) / static_cast<double>(a.rgba.size() / 4);
}

struct Studio {
  engine::Camera* camera = nullptr;
};

Studio BuildStudio(engine::Engine& e) {
  // A soft, bright light: the ambient lifts the shadowed side so every colour still reads.
  engine::RenderSettings::SetAmbientSkyColor({0.62f, 0.62f, 0.66f, 1});
  engine::RenderSettings::SetAmbientEquatorColor({0.5f, 0.49f, 0.5f, 1});
  engine::RenderSettings::SetAmbientGroundColor({0.42f, 0.38f, 0.36f, 1});
  engine::RenderSettings::SetAmbientIntensity(1);
  engine::RenderSettings::SetFogColor(engine::Color::Clear());

  Studio s;
  engine::GameObject* cam = e.CreateObject("Camera");
  cam->tag = "MainCamera";
  s.camera = cam->AddComponent<engine::Camera>();
  s.camera->fieldOfView = 20;  // a long lens: a flat, friendly passport face
  s.camera->nearClipPlane = 0.5f;
  s.camera->farClipPlane = 10;
  cam->transform()->SetPosition({0, 1.17f, 2.15f});
  cam->transform()->LookAt({0, 1.09f, 0});

  // Key from the upper left in front, a cool fill from the right.
  engine::GameObject* key = e.CreateObject("Key");
  auto* kl = key->AddComponent<engine::Light>();
  kl->color = {1.0f, 0.96f, 0.9f, 1};
  kl->intensity = 0.68f;
  key->transform()->SetRotation(engine::math::LookRotation(engine::Vec3(0.55f, -0.6f, -0.8f)));
  engine::GameObject* fill = e.CreateObject("Fill");
  auto* fl = fill->AddComponent<engine::Light>();
  fl->color = {0.85f, 0.9f, 1.0f, 1};
  fl->intensity = 0.2f;
  fill->transform()->SetRotation(engine::math::LookRotation(engine::Vec3(-0.7f, -0.1f, -0.7f)));
  return s;
}

bool Shoot(engine::RenderSystem& rs, engine::Image& out) {
  rs.RenderNow();
  return rs.ReadPixels(out) && out.width == kWork && out.height == kWork;
}

// The kid's look (its Model) without its behaviour: the template's rest pose is standing.
bool RenderKid(engine::Engine& e, engine::RenderSystem& rs, Studio& studio, engine::GameObject* kid, engine::Image& out,
               std::string& error) {
  engine::Transform* model = kid->transform()->Find("Model");
  if (!model) {
    error = "no \"Model\" child";
    return false;
  }
  engine::GameObject* pose = e.Instantiate(model->gameObject());
  pose->transform()->SetPositionAndRotation({0, 0, 0}, engine::Quat(1, 0, 0, 0));
  pose->SetActive(true);
  std::vector<engine::MeshRenderer*> parts = pose->GetComponentsInChildren<engine::MeshRenderer>();
  if (parts.empty()) {
    e.DestroyImmediate(pose);
    error = "no mesh parts under \"Model\"";
    return false;
  }
  std::vector<engine::Material> looks;
  for (auto* p : parts) looks.push_back(p->material);

  engine::Image lit, ids;
  studio.camera->backgroundColor = {0, 0, 0, 1};
  bool ok = Shoot(rs, lit);
  for (size_t i = 0; i < parts.size(); ++i) {
    engine::Material m;
    m.SetUnlit(true);
    m.color = IdColor(static_cast<int>(i % 63) + 1);
    parts[i]->material = m;
  }
  ok = ok && Shoot(rs, ids);
  for (size_t i = 0; i < parts.size(); ++i) parts[i]->material = looks[i];
  e.DestroyImmediate(pose);
  if (!ok) {
    error = "the offscreen GL frame could not be read";
    return false;
  }
  out = Compose(lit, ids);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::string resources;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--check")
      check = true;
    else if (a == "-h" || a == "--help") {
      std::printf("usage: peekaboo-portraits [--check] RESOURCES_DIR\n");
      return 0;
    } else
      resources = a;
  }
  if (resources.empty()) {
    std::fprintf(stderr, "usage: peekaboo-portraits [--check] RESOURCES_DIR\n");
    return 2;
  }
  // No display needed: SDL's offscreen driver gives GL through EGL.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);

  game::RegisterTypes();
  engine::EngineConfig cfg;
  cfg.resourcesDir = resources;
  cfg.screenWidth = kWork;
  cfg.screenHeight = kWork;
  engine::Engine e(cfg);
  engine::InstallSystems(e);
  engine::RenderOptions ro;
  ro.kind = engine::RenderBackendKind::Gl;
  engine::RenderSystem* rs = &engine::RenderSystem::Install(e, ro);
  if (!rs || !rs->isGl()) {
    std::fprintf(stderr, "peekaboo-portraits: no offscreen GL\n");
    return 1;
  }
  e.SetActiveScene(e.CreateScene("Portraits"));
  Studio studio = BuildStudio(e);

  const std::vector<engine::GameObject*> kids = e.resources().LoadSeries("Kids/Kid");
  if (kids.empty()) {
    std::fprintf(stderr, "peekaboo-portraits: %s/Kids/Kid0.json: no kid template\n", resources.c_str());
    e.Shutdown();
    return 1;
  }
  int failures = 0;
  for (size_t i = 0; i < kids.size(); ++i) {
    const std::string rel = "Sprites/Kids/Kid" + std::to_string(i) + ".png";
    const std::string path = resources + "/" + rel;
    engine::Image portrait;
    std::string error;
    if (!RenderKid(e, *rs, studio, kids[i], portrait, error)) {
      std::fprintf(stderr, "peekaboo-portraits: %s/Kids/Kid%zu.json: %s\n", resources.c_str(), i, error.c_str());
      ++failures;
      continue;
    }
    if (check) {
      engine::Image committed;
      if (!engine::ReadImage(path, committed)) {
        std::fprintf(stderr, "peekaboo-portraits: %s: missing or unreadable\n", path.c_str());
        ++failures;
        continue;
      }
      const double share = ChangedShare(portrait, committed);
      if (share > kCheckShareTolerance) {
        std::fprintf(stderr,
                     "peekaboo-portraits: %s is not what Kids/Kid%zu renders (%.2f%% of its pixels differ); rerun "
                     "peekaboo-portraits on the resources folder\n",
                     path.c_str(), i, share * 100);
        ++failures;
      }
    } else if (!engine::WritePng(path, portrait)) {
      ++failures;
    } else {
      std::printf("%s\n", rel.c_str());
    }
  }
  e.Shutdown();
  return failures == 0 ? 0 : 1;
}
