// Render components: their scene-file fields, registration and the camera maths.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/outline.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_world.hpp"

namespace engine {

namespace {
// Camera and lighting queries act on the current engine's world; with no engine there is none.
RenderWorld* CurrentRenderWorld() {
  Engine* e = Engine::Current();
  // With an engine present the result is never null, because Of returns a reference. Callers
  // therefore need a null check only for the case without a current engine.
  return e ? &RenderWorld::Of(*e) : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- material and mesh fields

void FieldTraits<Material>::Read(Material& v, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) throw LoadError("expected a material object {\"color\": ..., \"texture\": ...}");
  // Members go straight into v in the order the parser yields them. A key the file leaves out
  // keeps its present value, and a throw part way leaves the earlier members applied.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    try {
      if (k == "color")
        FieldTraits<Color>::Read(v.color, *it, ctx);
      else if (k == "texture") {
        std::string path;
        FieldTraits<std::string>::Read(path, *it, ctx);
        // Texture, texture scale and unlit are part of the batch key and transparent picks the
        // pass, so these go through setters. Colour and emission are copied per instance for each
        // frame and are written directly.
        v.SetTexture(std::move(path));
      } else if (k == "transparent") {
        bool b = false;
        FieldTraits<bool>::Read(b, *it, ctx);
        v.SetTransparent(b);
      } else if (k == "emission")
        FieldTraits<Color>::Read(v.emission, *it, ctx);
      else if (k == "unlit") {
        bool b = false;
        FieldTraits<bool>::Read(b, *it, ctx);
        v.SetUnlit(b);
      } else if (k == "textureScale") {
        Vec2 scale{1, 1};
        FieldTraits<Vec2>::Read(scale, *it, ctx);
        v.SetTextureScale(scale);
      } else
        throw LoadError("unknown material member (known: color, texture, transparent, emission, unlit, textureScale)");
    } catch (const LoadError& e) {
      // The member's name is put in front, so a misspelt "colour" reports "material.colour:
      // unknown material member ...". Exceptions other than LoadError pass through without this
      // prefix.
      throw LoadError("material." + k + ": " + e.what());
    }
  }
}

void FieldTraits<PrimitiveMesh>::Read(PrimitiveMesh& v, const Json& j, LoadContext&) {
  if (j.is_number_integer()) {
    int i = j.get<int>();
    if (i < 0 || i >= static_cast<int>(PrimitiveMesh::Count)) throw LoadError("mesh index out of range");
    v = static_cast<PrimitiveMesh>(i);
    return;
  }
  if (!j.is_string()) throw LoadError("expected a mesh name (Box, Sphere, Capsule, Cylinder, Plane, Quad)");
  PrimitiveMesh m = PrimitiveMeshFromName(j.get<std::string>());
  // None doubles as the failed lookup, so the text itself is compared to tell a deliberate "None"
  // from an unknown name. v is assigned only after this check and keeps its old value on a throw.
  if (m == PrimitiveMesh::None && j.get<std::string>() != "None")
    throw LoadError("unknown mesh '" + j.get<std::string>() + "' (known: Box, Sphere, Capsule, Cylinder, Plane, Quad)");
  v = m;
}

void FieldTraits<LightType>::Read(LightType& v, const Json& j, LoadContext&) {
  if (j.is_number_integer()) {
    int i = j.get<int>();
    if (i != 0 && i != 1) throw LoadError("light type must be 0 (Directional) or 1 (Point)");
    v = static_cast<LightType>(i);
    return;
  }
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s == "Directional") {
      v = LightType::Directional;
      return;
    }
    if (s == "Point") {
      v = LightType::Point;
      return;
    }
  }
  // Unknown names end here, and so do all other JSON kinds, including a number written as 1.0,
  // which does not count as an integer. v is still unchanged.
  throw LoadError("expected a light type \"Directional\" or \"Point\"");
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Field("mesh", &MeshRenderer::mesh)
      .Field("material", &MeshRenderer::material)
      .Field("castShadows", &MeshRenderer::castShadows);
}

void MeshRenderer::GetWorldBounds(Vec3& outMin, Vec3& outMax) const {
  const MeshData& m = GetPrimitiveMeshData(mesh);
  const Mat4& w = transform()->localToWorldMatrix();
  Vec3 c = (m.boundsMin + m.boundsMax) * 0.5f;
  Vec3 e = (m.boundsMax - m.boundsMin) * 0.5f;
  Vec3 wc = Vec3(w * Vec4(c, 1));
  Vec3 we(0);
  // The absolute matrix entries give the half size of the axis-aligned box around the turned one,
  // and mirroring cannot make it negative. Half sizes of 0.5 turned 45 degrees about y give 0.707
  // * 0.5 + 0.707 * 0.5 = 0.707 along x. Translation is left out here because it has already moved
  // the centre.
  for (int i = 0; i < 3; ++i) we[i] = std::abs(w[0][i]) * e.x + std::abs(w[1][i]) * e.y + std::abs(w[2][i]) * e.z;
  outMin = wc - we;
  outMax = wc + we;
}

void MeshRenderer::OnEnable() {
  RenderWorld::Of(*engine()).AddInternal(this);
}
void MeshRenderer::OnDisable() {
  // The frame builder follows the renderer pointers in the world's draw list, so a disabled
  // renderer has to leave it. GetSystem may return null, and then there is no list to leave.
  if (auto* w = engine()->GetSystem<RenderWorld>()) w->RemoveInternal(this);
}

// ---------------------------------------------------------------- camera

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("horizontalFieldOfView", &Camera::horizontalFieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("rect", &Camera::rect)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("depth", &Camera::depth)
      .Field("cullingMask", &Camera::cullingMask);
}

std::vector<Camera*> Camera::allCameras() {
  RenderWorld* w = CurrentRenderWorld();
  // The caller gets a copy of the list, so enabling or disabling cameras while walking it does not
  // invalidate the iteration.
  return w ? w->camerasInternal() : std::vector<Camera*>{};
}

Camera* Camera::main() {
  RenderWorld* w = CurrentRenderWorld();
  if (!w) return nullptr;
  Camera* first = nullptr;
  // The first camera tagged MainCamera wins. Without a tagged one the first in engine order is
  // used, and with no cameras at all the result is null.
  for (Camera* c : w->camerasInEngineOrderInternal()) {
    if (c->gameObject()->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::OnEnable() {
  RenderWorld::Of(*engine()).AddInternal(this);
}
void Camera::OnDisable() {
  if (auto* w = engine()->GetSystem<RenderWorld>()) w->RemoveInternal(this);
}

float Camera::screenWidthInternal() const {
  Engine* e = engine();
  // The fallback size keeps the camera maths usable without an engine: a full rect then has an
  // aspect of 1248 / 2688, about 0.464.
  return static_cast<float>(e ? e->screenWidth() : 1248);
}
float Camera::screenHeightInternal() const {
  Engine* e = engine();
  return static_cast<float>(e ? e->screenHeight() : 2688);
}

Vec4 Camera::pixelRect() const {
  float w = screenWidthInternal(), h = screenHeightInternal();
  // rect holds fractions of the screen as x, y, width, height. On a 1248 by 2688 screen, (0.5, 0,
  // 0.5, 1) becomes (624, 0, 624, 2688).
  return {rect.x * w, rect.y * h, rect.z * w, rect.w * h};
}

float Camera::aspect() const {
  Vec4 p = pixelRect();
  return p.w > 0 ? p.z / p.w : 1.0f;
}

float Camera::verticalFieldOfView() const {
  // A positive horizontal angle takes precedence over fieldOfView, and the vertical one then
  // follows from the aspect.
  if (horizontalFieldOfView <= 0) return fieldOfView;
  const float h = std::min(horizontalFieldOfView, 179.0f);
  // This uses tan(v/2) = tan(h/2) / aspect: 90 degrees across at an aspect of 0.5 gives 2 *
  // atan(2), about 126.9 degrees. The cap at 179 keeps the half angle below 90, where the tangent
  // has no finite value, and the aspect's floor avoids a division by zero.
  const float v = 2 * std::atan(std::tan(glm::radians(h) * 0.5f) / std::max(aspect(), 1e-3f));
  return glm::degrees(v);
}

// Outlines and the bot project many points a frame: the matrices are made once per change.
const Mat4& Camera::CachedProjection() const {
  // The inputs are plain fields that can change without notice, so they are compared on each call.
  // Whatever the projection depends on must be in this key, or a change to it would return a stale
  // matrix.
  const ProjectionKey key{fieldOfView, horizontalFieldOfView, nearClipPlane,         farClipPlane,
                          rect,        screenWidthInternal(), screenHeightInternal()};
  if (projectionValid_ && key == projectionKey_) return projection_;
  float n = std::max(nearClipPlane, 1e-5f);
  // Near stays above zero and far beyond near, since the projection divides by their difference.
  // Near 0.3 with far 0.1 becomes 0.3 and 0.3003. The matrix looks along +z with clip depth in
  // -1..1, the range FrustumPlanes expects.
  float f = std::max(farClipPlane, n * 1.001f);
  projection_ = glm::perspectiveLH_NO(glm::radians(verticalFieldOfView()), aspect(), n, f);
  projectionKey_ = key;
  projectionValid_ = true;
  return projection_;
}

const Mat4& Camera::CachedView() const {
  Transform* t = transform();
  // The version alone would not do, because a different transform could carry the same number.
  if (t == viewTransform_ && t->versionInternal() == viewVersion_) return view_;
  // Only rotation and position enter the pose, so the object's scale does not distort the view.
  // Its inverse takes world points to camera space.
  Mat4 m = glm::mat4_cast(t->rotation());
  m[3] = Vec4(t->position(), 1);
  view_ = glm::inverse(m);
  viewTransform_ = t;
  viewVersion_ = t->versionInternal();
  return view_;
}

Mat4 Camera::projectionMatrix() const {
  return CachedProjection();
}

Mat4 Camera::worldToCameraMatrix() const {
  return CachedView();
}

Mat4 Camera::viewProjectionMatrix() const {
  return CachedProjection() * CachedView();
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
  Vec4 p = pixelRect();
  // A rect of zero width or height yields 0 on that axis instead of a division by zero. The depth
  // in z passes through unchanged.
  return {p.z != 0 ? (s.x - p.x) / p.z : 0.0f, p.w != 0 ? (s.y - p.y) / p.w : 0.0f, s.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
  Vec4 p = pixelRect();
  return {p.x + v.x * p.z, p.y + v.y * p.w, v.z};
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Vec4 view = CachedView() * Vec4(world, 1);
  Vec4 clip = CachedProjection() * view;
  float w = clip.w != 0 ? clip.w : 1e-12f;
  // z is the distance along the view axis, not clip depth. BuildOutline compares it with the near
  // plane, because points behind the camera still get x and y, but mirrored. With a 90 degree view
  // and aspect 1, camera-space (1, 0, 2) gives (0.75, 0.5, 2).
  return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
  // Point in camera space at depth z on the ray through (x, y).
  float tanHalf = std::tan(glm::radians(verticalFieldOfView()) * 0.5f);
  float a = aspect();
  // This undoes WorldToViewportPoint without inverting a matrix: at 90 degrees and aspect 1,
  // (0.75, 0.5, 2) gives (1, 0, 2) again. Adding rotation and position without scale matches
  // CachedView.
  Vec3 local((v.x * 2 - 1) * tanHalf * a * v.z, (v.y * 2 - 1) * tanHalf * v.z, v.z);
  Transform* t = transform();
  return t->position() + t->rotation() * local;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(const Vec3& v) const {
  // The ray starts on the near plane and v.z is ignored. The floor matches CachedProjection and
  // keeps the points at n and 2n apart; at n = 0 both would be the camera position and the
  // direction could not be normalised.
  float n = std::max(nearClipPlane, 1e-5f);
  Vec3 origin = ViewportToWorldPoint(Vec3(v.x, v.y, n));
  Vec3 far = ViewportToWorldPoint(Vec3(v.x, v.y, n * 2));
  Ray r;
  r.origin = origin;
  r.direction = glm::normalize(far - origin);
  return r;
}

Ray Camera::ScreenPointToRay(const Vec3& s) const {
  return ViewportPointToRay(ScreenToViewportPoint(s));
}

// ---------------------------------------------------------------- lights and ambient

void Light::Reflect(TypeBuilder<Light>& t) {
  t.Field("type", &Light::type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range);
}

void Light::OnEnable() {
  RenderWorld::Of(*engine()).AddInternal(this);
}
void Light::OnDisable() {
  if (auto* w = engine()->GetSystem<RenderWorld>()) w->RemoveInternal(this);
}

std::vector<Light*> Light::GetLights() {
  Engine* e = Engine::Current();
  // The engine is searched here, whereas GatherLights draws from the render world's own list of
  // enabled lights.
  return e ? e->FindObjectsOfType<Light>(true) : std::vector<Light*>{};
}

namespace {
AmbientState* Ambient() {
  RenderWorld* w = CurrentRenderWorld();
  return w ? &w->ambient : nullptr;
}
template <class T>
T Read(T AmbientState::*member) {
  const AmbientState* a = Ambient();
  // Without a current engine the getters answer with the defaults of a fresh AmbientState.
  return a ? a->*member : AmbientState().*member;
}
template <class T>
void Write(T AmbientState::*member, const T& v) {
  // Without a current engine the value is dropped, so a later Read still returns the default.
  if (AmbientState* a = Ambient()) a->*member = v;
}
}  // namespace

Color RenderSettings::ambientSkyColor() {
  return Read(&AmbientState::sky);
}
Color RenderSettings::ambientEquatorColor() {
  return Read(&AmbientState::equator);
}
Color RenderSettings::ambientGroundColor() {
  return Read(&AmbientState::ground);
}
void RenderSettings::SetAmbientSkyColor(const Color& c) {
  Write(&AmbientState::sky, c);
}
void RenderSettings::SetAmbientEquatorColor(const Color& c) {
  Write(&AmbientState::equator, c);
}
void RenderSettings::SetAmbientGroundColor(const Color& c) {
  Write(&AmbientState::ground, c);
}
float RenderSettings::ambientIntensity() {
  return Read(&AmbientState::intensity);
}
void RenderSettings::SetAmbientIntensity(float v) {
  Write(&AmbientState::intensity, v);
}
Color RenderSettings::fogColor() {
  return Read(&AmbientState::fog);
}
void RenderSettings::SetFogColor(const Color& c) {
  Write(&AmbientState::fog, c);
}
void RenderSettings::ResetInternal() {
  if (AmbientState* a = Ambient()) *a = AmbientState();
}

void SceneLighting::Awake() {
  // The scene's own engine, which need not be the current one.
  AmbientState& a = RenderWorld::Of(*engine()).ambient;
  // The fields are copied once, so changing them after Awake does not alter the lighting. A world
  // has a single ambient state: the last writer wins, be it another SceneLighting or a
  // RenderSettings setter.
  a.sky = ambientSkyColor;
  a.equator = ambientEquatorColor;
  a.ground = ambientGroundColor;
  a.intensity = ambientIntensity;
  a.fog = fogColor;
}

void SceneLighting::Reflect(TypeBuilder<SceneLighting>& t) {
  t.Field("ambientSkyColor", &SceneLighting::ambientSkyColor)
      .Field("ambientEquatorColor", &SceneLighting::ambientEquatorColor)
      .Field("ambientGroundColor", &SceneLighting::ambientGroundColor)
      .Field("ambientIntensity", &SceneLighting::ambientIntensity)
      .Field("fogColor", &SceneLighting::fogColor);
}

// ---------------------------------------------------------------- outline

void OutlineRenderer::Reflect(TypeBuilder<OutlineRenderer>& t) {
  // Values are stored as the file gives them; BuildOutline clamps blurIterations to 0..16 when it
  // uses them.
  t.Field("fillAlpha", &OutlineRenderer::fillAlpha)
      .Field("blurIterations", &OutlineRenderer::blurIterations)
      .Field("blurMinSpread", &OutlineRenderer::blurMinSpread)
      .Field("blurSpread", &OutlineRenderer::blurSpread)
      .Field("blurIntensity", &OutlineRenderer::blurIntensity);
}

void OutlineRenderer::OnEnable() {
  // Being registered is not enough to show outlines: Build uses a set-up only for the camera on
  // the same game object.
  RenderWorld::Of(*engine()).AddInternal(this);
}
void OutlineRenderer::OnDisable() {
  if (auto* w = engine()->GetSystem<RenderWorld>()) w->RemoveInternal(this);
}

void Outline::OnEnable() {
  RenderWorld::Of(*engine()).AddInternal(this);
}
void Outline::OnDisable() {
  if (auto* w = engine()->GetSystem<RenderWorld>()) w->RemoveInternal(this);
}

void Outline::Reflect(TypeBuilder<Outline>& t) {
  // Build checks constant anew for each frame, so an enabled outline with it off stays registered
  // but draws nothing. overlay chooses between the hidden and the overlay batches.
  t.Field("constant", &Outline::constant)
      .Field("overlay", &Outline::overlay)
      .Field("constantColor", &Outline::constantColor);
}

}  // namespace engine
