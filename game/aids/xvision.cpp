/*
 * Runs a timed darkness in which the kids stand out. Use, or a tap followed by a short wait,
 * reaches SetXvision, which saves the lighting, darkens it, adds outlines and a bar, and starts
 * the countdown. Update then steps XvisionProcess until the time is spent and DisableXvision puts
 * the lighting back. RunningRef is shared by all instances and names the one counting, so that a
 * second start becomes extra time for it.
 */
#include "game/aids/xvision.hpp"

#include <algorithm>

#include "engine/anim/tween.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/light.hpp"
#include "engine/render/outline.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/ui/image.hpp"
#include "game/core/game.hpp"
#include "game/level/kid.hpp"
#include "game/seeker/cam.hpp"

namespace game {

namespace {
// The one X-ray running now (weak: reads empty once that item is gone).
engine::Ref<Xvision>& RunningRef() {
  static engine::Ref<Xvision> running;
  return running;
}
}  // namespace

void XvisionHUD::Reflect(engine::TypeBuilder<XvisionHUD>& t) {
  t.Field("fillImage", &XvisionHUD::fillImage);
}

void XvisionHUD::SetLevel(float ratio) {
  if (engine::ui::Image* i = fillImage.get()) i->fillAmount = std::clamp(ratio, 0.0f, 1.0f);
}

void Xvision::Reflect(engine::TypeBuilder<Xvision>& t) {
  t.Field("_nightColor", &Xvision::_nightColor)
      .Field("_xrayColor", &Xvision::_xrayColor)
      .Field("model", &Xvision::model)
      .Field("_duration", &Xvision::_duration)
      .Field("xvisionHudPrefab", &Xvision::xvisionHudPrefab)
      .Field("_isBonus", &Xvision::_isBonus);
}

Xvision* Xvision::Running() {
  Xvision* x = RunningRef().get();
  return x && x->_counting ? x : nullptr;
}

void Xvision::Awake() {
  ItemAwake(_isBonus);
}

// Passing false does nothing: it neither ends a running X-ray nor hides the item.
void Xvision::Enable(bool enable) {
  if (enable) SetXvision();
}

void Xvision::Use() {
  Enable(true);
  _isBonus = true;
  if (Game* g = game())
    if (g->trash) transform()->SetParent(g->trash.get(), true);
}

void Xvision::OnClick(const engine::RaycastHit&) {
  if (_picked) return;  // a second tap while the model flies
  _picked = true;
  if (engine::GameObject* m = model.get()) {
    // Without a camera the target stays the model's own position: the model does not move, but the
    // 0.5 s wait still applies.
    engine::Vec3 to = m->transform()->position();
    if (Cam* c = cam()) to = c->transform()->position() + engine::Vec3(0, 0.5f, 0);
    engine::Tween::Move(m->transform(), to, 0.5f);
  }
  InvokeCallback(0.5f, [this] { Enable(true); });
}

void Xvision::Lengthen(float seconds) {
  // _remaining can be zero or less between the last subtraction and the next step, so it is raised
  // to 0 before adding. With 6 of 20 s left, adding 10 gives 16 and the bar shows 16/20; adding 20
  // gives 26, _span grows to 26 and the bar is full again.
  _remaining = std::max(_remaining, 0.0f) + std::max(seconds, 0.0f);
  _span = std::max(_span, _remaining);
}

void Xvision::SetXvision() {
  // Set here too for a start without a tap, so that a later tap is ignored.
  _picked = true;
  if (Xvision* running = Running()) {
    // One darkness at a time: a second one would save the night as the day to go back to.
    if (running != this) running->Lengthen(_duration);
    if (engine::GameObject* m = model.get()) m->SetActive(false);
    return;
  }
  for (Kid* k : engine::Engine::Get().FindObjectsOfType<Kid>()) {
    auto* o = k->gameObject()->AddComponent<engine::Outline>();
    if (!o) continue;
    o->ConstantOn(_xrayColor);
    o->SetOverlay(true);
    _highlighters.emplace_back(o);
  }
  // Must come before the lights and ambient colours are changed below. It happens once per item: a
  // later start reuses the colours and lights saved by the first.
  if (!_settingsSaved) {
    _ambientSkyColor = engine::RenderSettings::ambientSkyColor();
    _ambientEquatorColor = engine::RenderSettings::ambientEquatorColor();
    _ambientGroundColor = engine::RenderSettings::ambientGroundColor();
    for (engine::Light* l : engine::Light::GetLights())
      if (l->isActiveAndEnabled()) _lights.emplace_back(l);
    _settingsSaved = true;
  }
  for (auto& l : _lights)
    if (engine::Light* light = l.get()) light->SetEnabled(false);
  engine::RenderSettings::SetAmbientSkyColor(_nightColor);
  engine::RenderSettings::SetAmbientEquatorColor(_nightColor);
  engine::RenderSettings::SetAmbientGroundColor(_nightColor);
  if (engine::GameObject* m = model.get()) m->SetActive(false);
  if (engine::GameObject* prefab = xvisionHudPrefab.get()) {
    Game* g = game();
    engine::GameObject* copy = engine::Engine::Get().Instantiate(prefab, g && g->trash ? g->trash.get() : nullptr);
    hud = copy ? copy->GetComponent<XvisionHUD>() : nullptr;
  }
  RunningRef() = this;
  _counting = true;
  _remaining = _duration;
  _span = _duration;
  // The first step is taken at once: it draws the full bar, or ends the X-ray straight away when
  // _duration is zero or less.
  XvisionProcess();
}

void Xvision::XvisionProcess() {
  // Tested before the subtraction: with 1 s to run and frames of 0.5 s the bar shows 1, then 0.5,
  // and the third step ends it.
  if (!(_remaining > 0)) {
    DisableXvision();
    return;
  }
  if (XvisionHUD* h = hud.get()) h->SetLevel(_span > 0 ? _remaining / _span : 0);
  _remaining -= engine::Time::deltaTime();
}

void Xvision::Update() {
  if (_counting) XvisionProcess();
}

void Xvision::DisableXvision() {
  _counting = false;
  if (RunningRef().get() == this) RunningRef() = nullptr;
  if (!_settingsSaved) return;  // never started: nothing to put back
  engine::RenderSettings::SetAmbientSkyColor(_ambientSkyColor);
  engine::RenderSettings::SetAmbientEquatorColor(_ambientEquatorColor);
  engine::RenderSettings::SetAmbientGroundColor(_ambientGroundColor);
  for (auto& l : _lights)
    if (engine::Light* light = l.get()) light->SetEnabled(true);
  for (auto& h : _highlighters)
    if (engine::Outline* o = h.get()) engine::Engine::Get().Destroy(o);
  // A new start adds new outlines, so this list is emptied; _lights is kept, because a later start
  // does not collect the lights again.
  _highlighters.clear();
  if (XvisionHUD* h = hud.get()) engine::Engine::Get().Destroy(h->gameObject());
}

void Xvision::OnDestroy() {
  BXBehaviour::OnDestroy();
  // Only a running X-ray has anything to put back; one that ended already restored the light.
  if (_isBonus && _counting) DisableXvision();
}

}  // namespace game
