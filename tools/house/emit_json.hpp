#pragma once
// Small pieces of scene-file JSON the emitters share.
#include <cmath>
#include <string>

#include "house.hpp"

namespace house::emit {

constexpr float kPi = 3.14159265358979f;
// Collision layer index of the engine's "InteractIgnored" layer: taps pass through it.
constexpr int kLayerInteractIgnored = 9;

/// A vector rounded to 0.1 mm, so compiled houses stay byte-stable across machines.
inline Json Vec(float x, float y, float z) {
  auto r = [](float v) { return std::round(v * 10000.0f) / 10000.0f; };
  return Json::array({r(x), r(y), r(z)});
}

inline Json Ref(long id) {
  return Json{{"ref", id}};
}

inline void Add(Json& o, const Json& child) {
  if (!o.contains("children")) o["children"] = Json::array();
  o["children"].push_back(child);
}

inline void AddComponent(Json& o, const Json& c) {
  if (!o.contains("components")) o["components"] = Json::array();
  o["components"].push_back(c);
}

/// One cell's step in x and z toward a facing.
inline void StepOf(Facing f, float& dx, float& dz) {
  dx = f == Facing::East ? 1.0f : f == Facing::West ? -1.0f : 0.0f;
  dz = f == Facing::North ? 1.0f : f == Facing::South ? -1.0f : 0.0f;
}

// A small round panel in the world, turned to the camera; `canvasId` gets the Canvas component's id.
inline Json Panel(SceneBuilder& b, const std::string& name, float x, float y, float z, float size,
                  const float colour[4], long* canvasId = nullptr) {
  Json h = b.Object(name);
  h["position"] = Vec(x, y, z);
  Json canvas{
      {"type", "Canvas"},
      {"fields", {{"renderMode", "WorldSpace"}, {"worldSize", Json::array({size, size})}, {"faceCamera", true}}}};
  if (canvasId) {
    *canvasId = b.Id();
    canvas["id"] = *canvasId;
  }
  AddComponent(h, canvas);
  Json icon = b.Object("Icon");
  AddComponent(icon, Json{{"type", "RectTransform"},
                          {"fields",
                           {{"anchorMin", Json::array({0, 0})},
                            {"anchorMax", Json::array({1, 1})},
                            {"sizeDelta", Json::array({0, 0})}}}});
  AddComponent(icon, Json{{"type", "Image"},
                          {"fields",
                           {{"sprite", "Sprites/UI/circle"},
                            {"color", Json::array({colour[0], colour[1], colour[2], colour[3]})},
                            {"raycastTarget", false}}}});
  Add(h, icon);
  return h;
}

}  // namespace house::emit
