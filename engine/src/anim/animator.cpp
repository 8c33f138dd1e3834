/*
 * Runs a layered state machine over a shared, read-only controller. SetController builds the
 * runtime arrays (layers, behaviours, channel targets, parameter values) in the controller's own
 * index order, so an index found in the controller is valid in both. Setters store parameters;
 * StepInternal advances state times, fires clip events, picks transitions, calls behaviours and,
 * after the last layer, writes the pose. Behaviours and event receivers may call back into the
 * animator or destroy it. SetController, Rebind, Play and CrossFade therefore raise generation_,
 * and code that has just made a call stops when the number moved or its Ref went null.
 */
#include "engine/anim/animator.hpp"

#include <algorithm>
#include <cmath>

#include "animator_system.hpp"
#include "engine/anim/state_machine_behaviour.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"

namespace engine {

void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Field("unscaledTime", &Animator::unscaledTime);
}

namespace {

const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Bool: return "Bool";
    case AnimatorParameterType::Int: return "Int";
    case AnimatorParameterType::Float: return "Float";
    case AnimatorParameterType::Trigger: return "Trigger";
  }
  return "?";
}

// GetCurrentStateName returns a reference, so its "nothing" answer needs an object that outlives
// the call.
const std::string kNoState;
constexpr int kMaxWrapsPerStep = 8;  // clip loops whose events fire in one step, at most

}  // namespace

// ---------------------------------------------------------------- lifecycle

void Animator::Awake() {
  // A controller already set from code wins over the path. If loading fails the animator stays
  // without one, and StepInternal returns at once.
  if (!controller_ && !controller.empty()) {
    if (auto c = AnimatorController::Load(engine()->resources(), controller)) SetController(c);
  }
}

void Animator::OnEnable() {
  AnimatorSystem::Of(*engine()).Add(this);
}

void Animator::OnDisable() {
  // A negative slot_ skips the removal. OnDestroy comes through here too, and the lookup allows
  // for the system being absent.
  if (slot_ < 0) return;
  if (AnimatorSystem* s = engine()->GetSystem<AnimatorSystem>()) s->Remove(this);
}

void Animator::OnDestroy() {
  OnDisable();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  controller_ = std::move(c);
  // Raised before the arrays are cleared: a step or behaviour loop further up the call stack sees
  // the new number and stops before it uses the old layers.
  ++generation_;
  layers_.clear();
  values_.clear();
  targets_.clear();
  defaults_.clear();
  unhandledEvents_.clear();
  if (!controller_) return;
  layers_.resize(controller_->layers.size());
  for (size_t li = 0; li < layers_.size(); ++li) {
    const auto& states = controller_->layers[li].states;
    // Behaviour objects belong to this animator, one list per state, so animators sharing a
    // controller do not share behaviour data. A behaviour that cannot be created is logged and
    // left out; the others still run.
    layers_[li].behaviours.resize(states.size());
    for (size_t si = 0; si < states.size(); ++si)
      for (const auto& spec : states[si].behaviours) {
        std::string error;
        if (auto b = StateBehaviourRegistry::Create(spec.type, *spec.fields, &error))
          layers_[li].behaviours[si].push_back(std::move(b));
        else
          Log::Warning("[Animator] '" + name() + "': " + controller_->path + ": " + error);
      }
  }
  // Both arrays must have their full size before Bind, which writes to them by channel index.
  targets_.resize(controller_->channels.size());
  defaults_.resize(controller_->channels.size());
  Bind();
  values_.clear();
  // Every kind of parameter is kept as a float: bools and triggers as 0 or 1, integers converted.
  for (const auto& p : controller_->parameters) values_.push_back(p.defaultValue);
  ResetRuntime();
}

// Finds the object of each channel (an empty path means the animator's own) and records its
// present local value as that channel's default. Whatever pose the objects have at this moment
// becomes the default. Returns false if at least one path was not found; the other channels are
// bound all the same.
bool Animator::Bind() {
  bool all = true;
  for (size_t i = 0; i < controller_->channels.size(); ++i) {
    const AnimatedChannel& ch = controller_->channels[i];
    Transform* t = ch.path.empty() ? transform() : transform()->Find(ch.path);
    if (!t && targets_[i].rawInternal() == nullptr) {
      // Warn once per path, on the first bind that misses it.
      Log::Warning("[Animator] '" + name() + "': no object at path \"" + ch.path + "\" (" + controller_->path + ")");
    }
    all = all && t;
    targets_[i] = t;
    if (!t) continue;
    switch (ch.property) {
      case AnimatedProperty::Position: defaults_[i].v = t->localPosition(); break;
      case AnimatedProperty::Rotation: defaults_[i].q = t->localRotation(); break;
      case AnimatedProperty::Scale: defaults_[i].v = t->localScale(); break;
    }
  }
  return all;
}

// Puts each layer at the start of its default state without calling any behaviour. Clearing
// entered leaves OnStateEnter to the next step, and fresh lets events at the very start fire
// there.
void Animator::ResetRuntime() {
  for (size_t li = 0; li < layers_.size(); ++li) {
    LayerRuntime& L = layers_[li];
    L.state = controller_->layers[li].defaultState;
    L.time = 0;
    L.entered = false;
    L.fresh = true;
    L.next = -1;
    L.nextTime = 0;
    L.fadeElapsed = L.fadeDuration = 0;
  }
}

// Restores, binds, then resets, in that order. If an object rests at x = 0 and the animation has
// moved it to x = 2, binding first would record 2 as its default. Behaviour objects are kept, and
// parameters return to their defaults.
void Animator::Rebind() {
  if (!controller_) return;
  ++generation_;
  // Put the bound pose back first: re-found objects then read their original values again.
  for (size_t i = 0; i < targets_.size(); ++i) {
    Transform* t = targets_[i].get();
    if (!t) continue;
    switch (controller_->channels[i].property) {
      case AnimatedProperty::Position: t->SetLocalPosition(defaults_[i].v); break;
      case AnimatedProperty::Rotation: t->SetLocalRotation(defaults_[i].q); break;
      case AnimatedProperty::Scale: t->SetLocalScale(defaults_[i].v); break;
    }
  }
  Bind();
  for (size_t i = 0; i < values_.size(); ++i) values_[i] = controller_->parameters[i].defaultValue;
  ResetRuntime();
}

// ---------------------------------------------------------------- parameters

int Animator::Param(const std::string& n, AnimatorParameterType type, const char* what) const {
  // Gives the parameter's index, or -1 after a warning when there is no controller, no such name
  // or the kind differs. Setters then do nothing and getters return false or 0.
  if (!controller_) {
    Log::Warning("[Animator] '" + name() + "': no controller; " + what + "(\"" + n + "\") ignored");
    return -1;
  }
  const int i = controller_->FindParameter(n);
  if (i < 0) {
    Log::Warning("[Animator] '" + name() + "': no parameter \"" + n + "\" in " + controller_->path);
    return -1;
  }
  const AnimatorParameterType actual = controller_->parameters[i].type;
  // A trigger may be read with GetBool but not written with SetBool. The method name is compared
  // as a string because equal literals need not share an address.
  const bool ok = actual == type || (type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger &&
                                     std::string(what) == "GetBool");
  if (!ok) {
    Log::Warning("[Animator] '" + name() + "': parameter \"" + n + "\" is of kind " + TypeName(actual) + ", not " +
                 TypeName(type) + "; " + what + " ignored");
    return -1;
  }
  return i;
}

void Animator::SetBool(const std::string& n, bool value) {
  const int i = Param(n, AnimatorParameterType::Bool, "SetBool");
  if (i >= 0) values_[i] = value ? 1.0f : 0.0f;
}

void Animator::SetInteger(const std::string& n, int value) {
  const int i = Param(n, AnimatorParameterType::Int, "SetInteger");
  // Integers up to 16,777,216 in magnitude are held exactly by a float.
  if (i >= 0) values_[i] = static_cast<float>(value);
}

void Animator::SetFloat(const std::string& n, float value) {
  const int i = Param(n, AnimatorParameterType::Float, "SetFloat");
  if (i >= 0) values_[i] = value;
}

void Animator::SetTrigger(const std::string& n) {
  const int i = Param(n, AnimatorParameterType::Trigger, "SetTrigger");
  // Stays set until a transition that tests it starts, ResetTrigger is called, or Rebind or
  // SetController restores the defaults.
  if (i >= 0) values_[i] = 1;
}

void Animator::ResetTrigger(const std::string& n) {
  const int i = Param(n, AnimatorParameterType::Trigger, "ResetTrigger");
  if (i >= 0) values_[i] = 0;
}

bool Animator::GetBool(const std::string& n) const {
  const int i = Param(n, AnimatorParameterType::Bool, "GetBool");
  return i >= 0 && values_[i] != 0;
}

int Animator::GetInteger(const std::string& n) const {
  const int i = Param(n, AnimatorParameterType::Int, "GetInteger");
  // Rounds to the nearest integer, as the Equals and NotEqual conditions do.
  return i >= 0 ? static_cast<int>(std::lround(values_[i])) : 0;
}

float Animator::GetFloat(const std::string& n) const {
  const int i = Param(n, AnimatorParameterType::Float, "GetFloat");
  return i >= 0 ? values_[i] : 0.0f;
}

bool Animator::HasParameter(const std::string& n) const {
  // Unlike the getters, this gives no warning, so it suits probing for optional parameters.
  return controller_ && controller_->FindParameter(n) >= 0;
}

// ---------------------------------------------------------------- states

const std::string& Animator::GetCurrentStateName(int layer) const {
  // During a fade this is still the outgoing state; the incoming one takes over when the fade
  // ends.
  if (!controller_ || layer < 0 || layer >= layerCount()) return kNoState;
  return controller_->layers[layer].states[layers_[layer].state].name;
}

bool Animator::IsInState(const std::string& state, int layer) const {
  // The layer is checked here as well, since a bad layer yields kNoState and a query equal to that
  // must not count as a match.
  return controller_ && GetCurrentStateName(layer) == state && layer >= 0 && layer < layerCount();
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[layer].next >= 0;
}

float Animator::GetCurrentStateNormalizedTime(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0;
  const LayerRuntime& L = layers_[layer];
  // Not wrapped to one loop: 5 s into a state of length 2 s gives 2.5, halfway through the third
  // pass.
  return static_cast<float>(L.time / controller_->layers[layer].states[L.state].length);
}

int Animator::GetCurrentClipCount(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0;
  return static_cast<int>(controller_->layers[layer].states[layers_[layer].state].clips.size());
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  const int s = controller_ ? controller_->FindState(layer, state) : -1;
  if (s < 0) {
    Log::Warning("[Animator] '" + name() + "': Play: no state \"" + state + "\" on layer " + std::to_string(layer));
    return;
  }
  ++generation_;
  // The start point is a fraction of the state's length: 0.5 in a 4 s state starts at 2 s.
  const double time = normalizedTime * controller_->layers[layer].states[s].length;
  LayerRuntime& L = layers_[layer];
  // No state has been entered yet, so there is nothing to exit. Replacing the pending state is
  // enough; StepInternal calls its OnStateEnter.
  if (!L.entered) {  // entered at the next step
    L.state = s;
    L.time = time;
    L.fresh = true;
    return;
  }
  SwitchTo(layer, s, time);
}

void Animator::CrossFade(const std::string& state, float seconds, int layer) {
  const int s = controller_ ? controller_->FindState(layer, state) : -1;
  if (s < 0) {
    Log::Warning("[Animator] '" + name() + "': CrossFade: no state \"" + state + "\" on layer " +
                 std::to_string(layer));
    return;
  }
  LayerRuntime& L = layers_[layer];
  // With no entered state to fade from, or no time to fade in, this becomes a plain Play.
  if (!L.entered || seconds <= 0) {
    Play(state, layer);
    return;
  }
  ++generation_;
  Ref<Animator> self(this);
  // Taken after the increment, so that the test below reacts to changes made by OnStateExit and
  // not to this call's own.
  const unsigned gen = generation_;
  // With A fading to B and a CrossFade to C, B becomes the current state at the time it had
  // reached, A gets its exit call, and the new fade runs from B to C.
  if (L.next >= 0) {  // a running fade ends at once
    const int old = L.state;
    L.state = L.next;
    L.time = L.nextTime;
    L.next = -1;
    if (!CallExit(layer, old) || !self || gen != generation_) return;
  }
  // Built without conditions, so StartTransition clears no trigger for it.
  AnimatorTransition t;
  t.to = s;
  t.duration = seconds;
  StartTransition(layer, t);
}

// ---------------------------------------------------------------- stepping

AnimatorStateInfo Animator::Info(int layer, int state, double time) const {
  const AnimatorState& s = controller_->layers[layer].states[state];
  AnimatorStateInfo info;
  // Points into the controller's own state, so it must not be kept beyond the controller's life.
  info.name = &s.name;
  info.layer = layer;
  info.length = s.length;
  info.loop = s.loop;
  info.normalizedTime = static_cast<float>(time / s.length);
  return info;
}

// Calls each behaviour of a state in order. False means that a call destroyed the animator or
// raised generation_: the list may be gone, so the caller must return without touching layer data.
// The Ref is tested first because generation_ cannot be read from a destroyed animator.
template <class Call>
bool Animator::EachBehaviour(int layer, int state, Call&& call) {
  Ref<Animator> self(this);
  const unsigned gen = generation_;
  auto& list = layers_[layer].behaviours[state];
  for (size_t i = 0; i < list.size(); ++i) {
    call(*list[i]);
    if (!self || gen != generation_) return false;
  }
  return true;
}

// A state being faded in has its clock in nextTime, a current one in time. Fading in at 0.5 s of a
// 2 s state reports a normalized time of 0.25.
bool Animator::CallEnter(int layer, int state) {
  return EachBehaviour(layer, state, [&](StateMachineBehaviour& b) {
    b.OnStateEnter(*this,
                   Info(layer, state, layers_[layer].next == state ? layers_[layer].nextTime : layers_[layer].time));
  });
}

bool Animator::CallExit(int layer, int state) {
  return EachBehaviour(
      layer, state, [&](StateMachineBehaviour& b) { b.OnStateExit(*this, Info(layer, state, layers_[layer].time)); });
}

// Switches with no fade. The layer already names the new state when the callbacks run, so a query
// made from OnStateExit sees it. If A was fading to B and C is played, the calls are exit B, exit
// A, enter C; a callback that changes the animator ends the sequence there.
void Animator::SwitchTo(int layer, int state, double time) {
  Ref<Animator> self(this);
  const unsigned gen = generation_;
  LayerRuntime& L = layers_[layer];
  const int old = L.state;
  const int fading = L.next;
  L.state = state;
  L.time = time;
  L.fresh = true;
  L.next = -1;
  if (fading >= 0 && !CallExit(layer, fading)) return;
  if (!CallExit(layer, old) || !self || gen != generation_) return;
  CallEnter(layer, state);
}

void Animator::StartTransition(int layer, const AnimatorTransition& t) {
  // Triggers are used up before any callback, so one set again inside OnStateEnter is kept for a
  // later transition.
  for (const auto& c : t.conditions)
    if (controller_->parameters[c.parameter].type == AnimatorParameterType::Trigger) values_[c.parameter] = 0;
  const AnimatorLayer& def = controller_->layers[layer];
  const int to = t.to == AnimatorTransition::kExit ? def.defaultState : t.to;
  // The offset is a fraction of the target's length: 0.25 into a 2 s state starts at 0.5 s.
  const double time = t.offset * def.states[to].length;
  if (t.duration <= 0) {
    SwitchTo(layer, to, time);
    return;
  }
  LayerRuntime& L = layers_[layer];
  // The outgoing state stays current and goes on advancing. The target runs beside it in the next
  // fields until StepInternal completes the fade.
  L.next = to;
  L.nextTime = time;
  L.nextFresh = true;
  L.fadeElapsed = 0;
  L.fadeDuration = t.duration;
  CallEnter(layer, to);
}

// The conditions must hold together; an empty list holds, which lets a transition depend on exit
// time alone. Equals and NotEqual round both sides, so 2.4 equals 2.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const auto& c : t.conditions) {
    const float v = values_[c.parameter];
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v != 0; break;
      case AnimatorConditionMode::IfNot: ok = v == 0; break;
      case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
      case AnimatorConditionMode::Less: ok = v < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = std::lround(v) == std::lround(c.threshold); break;
      case AnimatorConditionMode::NotEqual: ok = std::lround(v) != std::lround(c.threshold); break;
    }
    if (!ok) return false;
  }
  return true;
}

// Tells whether the step from before to after satisfies the exit time, counted in state lengths.
// From 1 up it stays true once passed, so conditions may come true later. Below 1 it is true just
// in the step that crosses the point: with 0.75, going from 0.7 to 0.8 gives floor(0.05) = 0 >
// floor(-0.05) = -1, while 0.8 to 0.9 gives 0 > 0, which fails.
bool Animator::ExitTimeReached(const AnimatorTransition& t, const AnimatorState& s, double before, double after) const {
  if (!t.hasExitTime) return true;
  const double nb = before / s.length;
  const double na = after / s.length;
  if (t.exitTime >= 1) return na >= t.exitTime;
  // Below 1: at that point of every loop.
  return std::floor(na - t.exitTime) > std::floor(nb - t.exitTime);
}

// The first match wins, with any-state transitions tried before the state's own. On a state's
// first step the caller passes a before just under the start time, so an exit time of 0 counts as
// crossed on entering at 0.
const AnimatorTransition* Animator::PickTransition(int layer, double before, double after) const {
  const AnimatorLayer& def = controller_->layers[layer];
  const LayerRuntime& L = layers_[layer];
  const AnimatorState& s = def.states[L.state];
  for (const auto& t : def.anyState) {
    // Exit is resolved to the default state first, so the self-transition test compares real state
    // indices.
    const int to = t.to == AnimatorTransition::kExit ? def.defaultState : t.to;
    if (to == L.state && !t.canTransitionToSelf) continue;
    if (ExitTimeReached(t, s, before, after) && ConditionsHold(t)) return &t;
  }
  for (const auto& t : s.transitions)
    if (ExitTimeReached(t, s, before, after) && ConditionsHold(t)) return &t;
  return nullptr;
}

// The speeds multiply: dt 0.02 with animator speed 2, state speed 0.5 and a speed parameter of 3
// gives 0.06 s. The result may be negative; StepInternal keeps the time at 0 or above.
double Animator::StateDelta(const AnimatorState& s, float dt) const {
  double d = static_cast<double>(dt) * speed * s.speed;
  if (s.speedParameter >= 0) d *= values_[s.speedParameter];
  return d;
}

// Fires the events in the interval after before, up to and including after, so an event on the
// boundary of two steps fires once. Returns false when a handler changed or destroyed the
// animator. A fresh state passes even with no time gone by, so its start events fire while paused.
bool Animator::FireEvents(int layer, int state, double before, double after, bool fresh) {
  if (after < before || (after == before && !fresh)) return true;  // frozen, or running backwards
  const AnimatorState& s = controller_->layers[layer].states[state];
  // Events at the very start of a state fire when it is entered.
  const double lo = fresh ? before - 1e-9 : before;
  for (int clipIndex : s.clips) {
    const AnimationClip& clip = controller_->clips[clipIndex];
    if (clip.events.empty()) continue;
    const double len = clip.length;
    long kFirst = 0, kLast = 0;
    // State time is not wrapped, so a looping clip's events repeat at e.time + k * len. With a 1 s
    // clip, a step from 0.9 to 2.1 tries k = 0 to 2; an event at 0.5 gives 0.5, 1.5 and 2.5, and
    // 1.5 fires. Other clips keep k = 0.
    if (clip.loop && len > 0) {
      kFirst = std::max(0L, static_cast<long>(std::floor(lo / len)));  // a key at the end is no key at 0
      kLast = static_cast<long>(std::floor(after / len));
      // Bounds the work after a long step: going from 0.5 to 20.5 in a 1 s clip raises kFirst from
      // 0 to 12, and events of earlier loops are dropped.
      kFirst = std::max(kFirst, kLast - kMaxWrapsPerStep);
    }
    for (long k = kFirst; k <= kLast; ++k)
      for (const auto& e : clip.events) {
        const double t = e.time + k * len;
        if (t > lo && t <= after)
          if (!Dispatch(e.function)) return false;
      }
  }
  return true;
}

// Offers the event to the components of this object. The list is copied to Refs first because a
// handler may add or destroy components; one destroyed meanwhile reads as null and is skipped.
bool Animator::Dispatch(const std::string& function) {
  Ref<Animator> self(this);
  const unsigned gen = generation_;
  std::vector<Ref<Component>> receivers;
  for (auto& c : gameObject()->components())
    if (!c->destroyed()) receivers.emplace_back(c.get());
  bool handled = false;
  for (auto& r : receivers) {
    // The call stands left of the ||, so later components still receive the event after one has
    // handled it.
    if (Component* c = r.get()) handled = c->OnAnimationEvent(function) || handled;
    if (!self) return false;
  }
  // The insert succeeds once per function name, which limits the warning to one until
  // SetController clears the set.
  if (!handled && unhandledEvents_.insert(function).second)
    Log::Warning("[Animator] '" + name() + "': no component handles animation event \"" + function + "\"");
  // A changed generation does not cut the loop short, since the receiver list is local; the caller
  // learns of it here.
  return gen == generation_;
}

bool Animator::CallUpdate(int layer, int state, double time) {
  return EachBehaviour(layer, state,
                       [&](StateMachineBehaviour& b) { b.OnStateUpdate(*this, Info(layer, state, time)); });
}

// Advances the layers in order, then writes the pose once. After each callback it checks for a
// change and, if there was one, gives up the rest of the step, including the pose.
void Animator::StepInternal(float dt) {
  if (!controller_ || layers_.empty()) return;
  Ref<Animator> self(this);
  const unsigned gen = generation_;
  auto changed = [&] { return !self || gen != generation_; };
  for (int li = 0; li < layerCount(); ++li) {
    LayerRuntime& L = layers_[li];
    const auto& states = controller_->layers[li].states;
    if (!L.entered) {
      // Set before the call, so that a Play made inside OnStateEnter switches at once with its
      // exit and enter calls instead of being taken as a state not yet entered.
      L.entered = true;
      if (!CallEnter(li, L.state) || changed()) return;
    }
    const double before = L.time;
    L.time = std::max(0.0, L.time + StateDelta(states[L.state], dt));
    const bool fresh = L.fresh;
    L.fresh = false;
    if (!FireEvents(li, L.state, before, L.time, fresh) || changed()) return;
    if (L.next >= 0) {
      const double nb = L.nextTime;
      L.nextTime = std::max(0.0, L.nextTime + StateDelta(states[L.next], dt));
      const bool nf = L.nextFresh;
      L.nextFresh = false;
      if (!FireEvents(li, L.next, nb, L.nextTime, nf) || changed()) return;
      // The fade follows the animator's speed but not the states' speeds: at speed 2, a 0.5 s fade
      // takes 0.25 s of dt. A negative speed holds the fade where it is.
      L.fadeElapsed += dt * std::max(0.0f, speed);
      if (L.fadeElapsed >= L.fadeDuration) {
        const int old = L.state;
        // The incoming state carries its time over, so its playback does not restart. No new
        // transition is looked for until the next step.
        L.state = L.next;
        L.time = L.nextTime;
        L.next = -1;
        if (!CallExit(li, old) || changed()) return;
      }
    } else if (const AnimatorTransition* t = PickTransition(li, fresh ? before - 1e-9 : before, L.time)) {
      // Reached when the layer was not fading, so transitions do not interrupt a fade and a
      // trigger set during one waits. A target faded in here keeps its start time until the next
      // step advances it.
      StartTransition(li, *t);
      if (changed()) return;
    }
    // L.state is read again here because a finished fade or an instant switch may have replaced it
    // in this step.
    if (!CallUpdate(li, L.state, L.time) || changed()) return;
    if (L.next >= 0 && (!CallUpdate(li, L.next, L.nextTime) || changed())) return;
  }
  WritePose();
}

}  // namespace engine
