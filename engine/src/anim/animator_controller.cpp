/*
 * Turns controller JSON into an AnimatorController in which names have become indices, and samples
 * the curves it holds. Load fetches the text through the resource cache and hands it to Parse,
 * which runs a ControllerReader over the root object. The reader fills the controller in place,
 * each stage looking up names that earlier stages registered. A bad field throws a LoadError that
 * unwinds to Parse, which drops the half-built controller and returns null with a message.
 */
#include "engine/anim/animator_controller.hpp"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/anim/state_machine_behaviour.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/scene_file.hpp"
#include "engine/core/log.hpp"

namespace engine {

// Needs keys in ascending time order, which ReadClip enforces. Times outside the keyed range hold
// the first or last value, and a curve with no keys gives zero.
Vec3 AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return Vec3(0);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key strictly later than time. The two early returns guarantee that one exists
  // and that it isn't the first, so stepping back one is valid. With keys at 0, 1, 1 and 2, time 1
  // picks the second key at 1 as the start, so a pair of equal times acts as an instant jump.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& k) { return t < k.time; });
  const AnimationKey& b = *it;
  const AnimationKey& a = *(it - 1);
  // A constant curve holds the earlier key until the next key's time is reached.
  if (constant) return a.value;
  const float span = b.time - a.time;
  // For keys at 1 and 3, time 1.5 gives (1.5 - 1) / 2 = 0.25, a quarter of the way from a to b.
  const float f = span > 0 ? (time - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * f;
}

// Returns -1 for an unknown name. The index map is filled by ReadParameters in step with the
// parameters list, so a result of 0 or more is a valid position there.
int AnimatorController::FindParameter(const std::string& name) const {
  auto it = parameterIndex_.find(name);
  return it == parameterIndex_.end() ? -1 : it->second;
}

// A layer out of range gives the same -1 as an unknown name, so callers can't tell the two apart.
int AnimatorController::FindState(int layer, const std::string& name) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& states = layers[layer].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// Linear search by exact, case-sensitive name; -1 means not found. ReadClip relies on that result
// to reject duplicates.
int AnimatorController::FindClip(const std::string& name) const {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) return static_cast<int>(i);
  return -1;
}

/// Reads one controller file; every error names the field path.
struct ControllerReader {
  // Written to directly while reading, so after a failure it holds partial data and must not be
  // used.
  AnimatorController& c;
  // May be null. Controllers whose clips are all inline still load then, but a clip given as a
  // file name fails.
  const Resources* resources;
  std::string label;
  // Maps a path and property to its position in c.channels, so curves from different clips that
  // drive the same thing share one channel.
  std::map<std::pair<std::string, AnimatedProperty>, int> channelIndex;

  // Being noreturn matters to callers: their failing else branches leave variables such as the
  // curve's property unassigned, and control must not go past them.
  [[noreturn]] static void Fail(const std::string& where, const std::string& what) {
    throw LoadError(where + ": " + what);
  }
  static std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 become where char is signed.
    for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  }
  // The fallback covers only an absent key. A key that is present with the wrong type is an error,
  // so a typing mistake in the file can't quietly turn into a default.
  static float Number(const Json& j, const char* key, float fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number()) Fail(where + "." + key, "expected a number");
    return j[key].get<float>();
  }
  static bool Bool(const Json& j, const char* key, bool fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_boolean()) Fail(where + "." + key, "expected true or false");
    return j[key].get<bool>();
  }
  // With required false, an absent key gives an empty string, which the caller can't distinguish
  // from an explicit empty one. The wrong type fails either way.
  static std::string String(const Json& j, const char* key, const std::string& where, bool required = true) {
    if (!j.contains(key)) {
      if (required) Fail(where, std::string("missing \"") + key + "\"");
      return {};
    }
    if (!j[key].is_string()) Fail(where + "." + key, "expected a string");
    return j[key].get<std::string>();
  }
  static Vec3 Vector(const Json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3) Fail(where, "expected [x, y, z]");
    Vec3 v;
    for (int i = 0; i < 3; ++i) {
      if (!j[i].is_number()) Fail(where, "expected [x, y, z] numbers");
      v[i] = j[i].get<float>();
    }
    return v;
  }

  // Every item of a list that must hold objects, with its path "where[i]".
  template <class F>
  static void ForEachObject(const Json& list, const std::string& where, F&& fn) {
    if (!list.is_array()) Fail(where, "expected a list");
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string w = where + "[" + std::to_string(i) + "]";
      if (!list[i].is_object()) Fail(w, "expected an object");
      fn(list[i], w);
    }
  }

  void Read(const Json& root) {
    if (!root.is_object()) Fail("(root)", "expected an object");
    // Parameters and clips must be read before the layers: states look up clips and speed
    // parameters by name, and conditions look up parameters.
    ReadParameters(root);
    ReadClips(root);
    if (!root.contains("layers") || !root["layers"].is_array() || root["layers"].empty())
      Fail("layers", "expected a list of at least one layer");
    // States first (transitions name states of their layer, in any order).
    const Json& layers = root["layers"];
    // Sized once up front, because each call below holds a reference into this vector while it
    // fills a layer.
    c.layers.resize(layers.size());
    for (size_t i = 0; i < layers.size(); ++i)
      ReadLayerStates(layers[i], c.layers[i], "layers[" + std::to_string(i) + "]");
    for (size_t i = 0; i < layers.size(); ++i)
      ReadLayerTransitions(layers[i], static_cast<int>(i), "layers[" + std::to_string(i) + "]");
  }

  void ReadParameters(const Json& root) {
    // The list is optional; without it, any condition or speedParameter will fail its lookup
    // later.
    if (!root.contains("parameters")) return;
    ForEachObject(root["parameters"], "parameters", [&](const Json& p, const std::string& where) {
      AnimatorParameter param;
      param.name = String(p, "name", where);
      // Lowercased so that "Bool" and "bool" both match; the error below therefore shows the
      // lowercased text.
      const std::string type = Lower(String(p, "type", where));
      if (type == "bool")
        param.type = AnimatorParameterType::Bool;
      else if (type == "int" || type == "integer")
        param.type = AnimatorParameterType::Int;
      else if (type == "float")
        param.type = AnimatorParameterType::Float;
      else if (type == "trigger")
        param.type = AnimatorParameterType::Trigger;
      else
        Fail(where + ".type", "expected Bool, Int, Float or Trigger, got \"" + type + "\"");
      if (p.contains("default")) {
        const Json& d = p["default"];
        // Defaults of all four types share one float field, so true is stored as 1 and false as 0.
        // The JSON type must still fit the parameter type: a Bool rejects 1, and an Int rejects
        // 2.5.
        if (param.type == AnimatorParameterType::Bool || param.type == AnimatorParameterType::Trigger) {
          if (!d.is_boolean()) Fail(where + ".default", "expected true or false");
          param.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
        } else if (param.type == AnimatorParameterType::Int) {
          if (!d.is_number_integer()) Fail(where + ".default", "expected a whole number");
          param.defaultValue = static_cast<float>(d.get<int>());
        } else {
          if (!d.is_number()) Fail(where + ".default", "expected a number");
          param.defaultValue = d.get<float>();
        }
      }
      if (c.parameterIndex_.count(param.name)) Fail(where + ".name", "parameter \"" + param.name + "\" twice");
      // The size before the push is the position the parameter is about to take, so the first one
      // gets 0. The two statements must stay in this order.
      c.parameterIndex_[param.name] = static_cast<int>(c.parameters.size());
      c.parameters.push_back(std::move(param));
    });
  }

  // Returns the existing channel for this pair or appends a new one. Position curves for "Arm" in
  // two clips get the same index, while a rotation curve for "Arm" gets another. Sharing the index
  // is what lets WritePose blend one state against another channel by channel.
  int Channel(const std::string& path, AnimatedProperty property) {
    auto key = std::make_pair(path, property);
    auto it = channelIndex.find(key);
    if (it != channelIndex.end()) return it->second;
    const int index = static_cast<int>(c.channels.size());
    c.channels.push_back({path, property});
    channelIndex[key] = index;
    return index;
  }

  void ReadClips(const Json& root) {
    if (!root.contains("clips")) return;
    const Json& clips = root["clips"];
    if (!clips.is_object()) Fail("clips", "expected an object of clips by name");
    for (auto it = clips.begin(); it != clips.end(); ++it) {
      const std::string where = "clips." + it.key();
      if (it.value().is_string()) {
        // A clip kept in a file of its own.
        const std::string file = it.value().get<std::string>();
        // Checked before use, since Parse can be called without resources.
        if (!resources) Fail(where, "clip files need resources");
        auto text = resources->LoadText(file);
        if (!text) Fail(where, "no clip file \"" + file + "\"");
        Json j;
        try {
          j = ParseJsonWithComments(*text, file);
        } catch (const LoadError& e) {
          // Rethrown with the clip's place in the controller in front, so the message shows which
          // entry pulled in the bad file.
          Fail(where, e.what());
        }
        // Field errors inside a clip file are reported relative to that file's name, not to the
        // "clips" entry.
        ReadClip(it.key(), j, file);
      } else {
        ReadClip(it.key(), it.value(), where);
      }
    }
  }

  // Builds the clip locally and appends it only after every check has passed. Appending fixes its
  // index, which states then store.
  void ReadClip(const std::string& name, const Json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "expected an object");
    AnimationClip clip;
    clip.name = name;
    clip.loop = Bool(j, "loop", false, where);
    // Latest time seen on any curve or event; it becomes the clip's length when the file gives
    // none.
    float lastKey = 0;
    if (j.contains("curves")) {
      ForEachObject(j["curves"], where + ".curves", [&](const Json& cj, const std::string& cw) {
        AnimationCurve curve;
        const std::string path = String(cj, "path", cw, false);
        const std::string prop = Lower(String(cj, "property", cw));
        AnimatedProperty property;
        if (prop == "position")
          property = AnimatedProperty::Position;
        else if (prop == "rotation")
          property = AnimatedProperty::Rotation;
        else if (prop == "scale")
          property = AnimatedProperty::Scale;
        else
          Fail(cw + ".property", "expected position, rotation or scale, got \"" + prop + "\"");
        const std::string interp = Lower(String(cj, "interpolation", cw, false));
        // Leaving interpolation out means linear, because constant is set only by the exact word.
        if (!interp.empty() && interp != "linear" && interp != "constant")
          Fail(cw + ".interpolation", "expected linear or constant");
        curve.constant = interp == "constant";
        curve.channel = Channel(path, property);
        if (!cj.contains("keys") || !cj["keys"].is_array() || cj["keys"].empty())
          Fail(cw + ".keys", "expected a list of at least one key");
        const Json& keys = cj["keys"];
        for (size_t k = 0; k < keys.size(); ++k) {
          const std::string kw = cw + ".keys[" + std::to_string(k) + "]";
          const Json& kj = keys[k];
          AnimationKey key;
          // Two spellings are accepted: [0.5, [0, 1, 0]] and {"t": 0.5, "value": [0, 1, 0]}. An
          // array whose first item isn't a number drops through to the error that shows both.
          if (kj.is_array() && kj.size() == 2 && kj[0].is_number()) {
            key.time = kj[0].get<float>();
            key.value = Vector(kj[1], kw);
          } else if (kj.is_object() && kj.contains("t") && kj.contains("value")) {
            key.time = Number(kj, "t", 0, kw);
            key.value = Vector(kj["value"], kw + ".value");
          } else {
            Fail(kw, "expected [time, [x, y, z]] or {\"t\": time, \"value\": [x, y, z]}");
          }
          if (key.time < 0) Fail(kw, "negative time");
          // Equal times pass on purpose of the comparison being strict: they make a jump. Going
          // backwards would break the binary search in Evaluate.
          if (!curve.keys.empty() && key.time < curve.keys.back().time) Fail(kw, "keys must be in time order");
          curve.keys.push_back(key);
        }
        // The last key is also the latest one, thanks to the order check above.
        lastKey = std::max(lastKey, curve.keys.back().time);
        clip.curves.push_back(std::move(curve));
      });
    }
    if (j.contains("events")) {
      ForEachObject(j["events"], where + ".events", [&](const Json& ej, const std::string& ew) {
        AnimationEventKey e;
        e.time = Number(ej, "time", 0, ew);
        e.function = String(ej, "function", ew);
        if (e.time < 0) Fail(ew + ".time", "negative time");
        clip.events.push_back(std::move(e));
      });
      // Events may be listed in any order. The stable sort keeps file order for events at the same
      // time, and makes back() the latest one for the line below.
      std::stable_sort(clip.events.begin(), clip.events.end(),
                       [](const AnimationEventKey& a, const AnimationEventKey& b) { return a.time < b.time; });
      if (!clip.events.empty()) lastKey = std::max(lastKey, clip.events.back().time);
    }
    // An explicit length wins even if it is shorter than the last key. Without one, keys up to 2
    // and an event at 2.5 give 2.5; a clip with neither has length 0.
    clip.length = Number(j, "length", lastKey, where);
    if (clip.length < 0) Fail(where + ".length", "negative length");
    if (c.FindClip(name) >= 0) Fail(where, "clip \"" + name + "\" twice");
    c.clips.push_back(std::move(clip));
  }

  // First pass over a layer. It leaves transitions alone, since they may name states further down
  // the list.
  void ReadLayerStates(const Json& lj, AnimatorLayer& layer, const std::string& where) {
    if (!lj.is_object()) Fail(where, "expected an object");
    layer.name = String(lj, "name", where, false);
    // A missing weight counts as 1, and out-of-range values are clamped rather than rejected: 1.5
    // becomes 1.
    layer.weight = std::clamp(Number(lj, "weight", 1, where), 0.0f, 1.0f);
    if (!lj.contains("states") || !lj["states"].is_array() || lj["states"].empty())
      Fail(where + ".states", "expected a list of at least one state");
    const Json& states = lj["states"];
    for (size_t i = 0; i < states.size(); ++i) {
      const std::string sw = where + ".states[" + std::to_string(i) + "]";
      const Json& sj = states[i];
      if (!sj.is_object()) Fail(sw, "expected an object");
      AnimatorState s;
      s.name = String(sj, "name", sw);
      // Reserved because ReadTransitions tests for "Exit" before it looks up states, so a state
      // with that name could never be a target.
      if (s.name == "Exit") Fail(sw + ".name", "\"Exit\" names the way back to the default state");
      for (auto& other : layer.states)
        if (other.name == s.name) Fail(sw + ".name", "state \"" + s.name + "\" twice in the layer");
      // "clip" and "clips" can both be present; the single one goes first. The order has an
      // effect: EvaluateState lets a later clip overwrite channels an earlier one set.
      std::vector<std::string> clipNames;
      if (sj.contains("clip")) clipNames.push_back(String(sj, "clip", sw));
      if (sj.contains("clips")) {
        if (!sj["clips"].is_array()) Fail(sw + ".clips", "expected a list of clip names");
        for (auto& n : sj["clips"]) {
          if (!n.is_string()) Fail(sw + ".clips", "expected clip names");
          clipNames.push_back(n.get<std::string>());
        }
      }
      float length = 0;
      for (auto& n : clipNames) {
        const int clip = c.FindClip(n);
        if (clip < 0) Fail(sw, "no clip named \"" + n + "\"");
        s.clips.push_back(clip);
        length = std::max(length, c.clips[clip].length);
        // One looping clip is enough to make the whole state loop, and the longest clip sets its
        // length.
        s.loop = s.loop || c.clips[clip].loop;
      }
      // Keeps the length above zero: a state with no clips, or only zero-length ones, counts as 1
      // long. Clips of 0.5 and 2 give 2.
      s.length = s.clips.empty() || length <= 0 ? 1.0f : length;
      s.speed = Number(sj, "speed", 1, sw);
      if (sj.contains("speedParameter")) {
        const std::string p = String(sj, "speedParameter", sw);
        s.speedParameter = c.FindParameter(p);
        // The test for -1 must come first, as it guards the index into parameters.
        if (s.speedParameter < 0 || c.parameters[s.speedParameter].type != AnimatorParameterType::Float)
          Fail(sw + ".speedParameter", "no Float parameter named \"" + p + "\"");
      }
      if (sj.contains("behaviours")) {
        ForEachObject(sj["behaviours"], sw + ".behaviours", [&](const Json& bj, const std::string& bw) {
          StateBehaviourSpec spec;
          spec.type = String(bj, "type", bw);
          // Missing fields become an empty object, so the pointer always refers to a value and can
          // be dereferenced below.
          spec.fields = std::make_shared<const Json>(bj.contains("fields") ? bj["fields"] : Json::object());
          if (!StateBehaviourRegistry::Find(spec.type)) {
            // The rest of the machine still works without it.
            Log::Warning("[Animator] " + label + ": " + bw + ": no state behaviour type \"" + spec.type + "\"");
            return;
          }
          std::string error;
          // A trial run whose result is discarded. It makes bad fields fail at load time, with
          // their path in the message.
          if (!StateBehaviourRegistry::Create(spec.type, *spec.fields, &error)) Fail(bw, error);
          s.behaviours.push_back(std::move(spec));
        });
      }
      layer.states.push_back(std::move(s));
    }
    // The first state is the default unless the layer names another.
    layer.defaultState = 0;
    if (lj.contains("defaultState")) {
      const std::string d = String(lj, "defaultState", where);
      auto it = std::find_if(layer.states.begin(), layer.states.end(), [&](auto& s) { return s.name == d; });
      if (it == layer.states.end()) Fail(where + ".defaultState", "no state named \"" + d + "\"");
      layer.defaultState = static_cast<int>(it - layer.states.begin());
    }
  }

  // Second pass, which relies on the first having checked "states" and appended exactly one state
  // per entry, so that index i means the same state in the JSON and in the layer.
  void ReadLayerTransitions(const Json& lj, int layerIndex, const std::string& where) {
    AnimatorLayer& layer = c.layers[layerIndex];
    const Json& states = lj["states"];
    for (size_t i = 0; i < states.size(); ++i) {
      const std::string sw = where + ".states[" + std::to_string(i) + "]";
      if (states[i].contains("transitions"))
        layer.states[i].transitions = ReadTransitions(states[i]["transitions"], layerIndex, sw + ".transitions");
    }
    if (lj.contains("anyState")) layer.anyState = ReadTransitions(lj["anyState"], layerIndex, where + ".anyState");
  }

  // Shared by per-state and anyState lists. Targets are looked up only in the given layer, and the
  // result keeps the file's order.
  std::vector<AnimatorTransition> ReadTransitions(const Json& list, int layerIndex, const std::string& where) {
    std::vector<AnimatorTransition> out;
    ForEachObject(list, where, [&](const Json& tj, const std::string& tw) {
      AnimatorTransition t;
      const std::string to = String(tj, "to", tw);
      if (to == "Exit") {
        t.to = AnimatorTransition::kExit;
      } else {
        t.to = c.FindState(layerIndex, to);
        if (t.to < 0) Fail(tw + ".to", "no state named \"" + to + "\" in this layer");
      }
      // Giving exitTime switches the exit time on, and "hasExitTime": false can switch it off
      // again. Without exitTime the flag is false, whatever hasExitTime says.
      t.hasExitTime = tj.contains("exitTime") && Bool(tj, "hasExitTime", true, tw);
      t.exitTime = Number(tj, "exitTime", 1, tw);
      // A negative value is rejected only while the exit time is in use.
      if (t.hasExitTime && t.exitTime < 0) Fail(tw + ".exitTime", "negative exit time");
      // Negative durations become 0, which WritePose treats as a finished fade.
      t.duration = std::max(0.0f, Number(tj, "duration", 0, tw));
      t.offset = Number(tj, "offset", 0, tw);
      t.canTransitionToSelf = Bool(tj, "canTransitionToSelf", false, tw);
      if (tj.contains("conditions")) {
        const Json& cs = tj["conditions"];
        if (!cs.is_array()) Fail(tw + ".conditions", "expected a list");
        for (size_t k = 0; k < cs.size(); ++k)
          t.conditions.push_back(ReadCondition(cs[k], tw + ".conditions[" + std::to_string(k) + "]"));
      }
      // Rejects a transition that has nothing to wait for.
      if (t.conditions.empty() && !t.hasExitTime) Fail(tw, "a transition needs conditions or an exit time");
      out.push_back(std::move(t));
    });
    return out;
  }

  // Pairs the mode with the parameter's type: If for Bool and Trigger, IfNot for Bool alone,
  // Greater and Less for Int and Float, Equals and NotEqual for Int alone.
  AnimatorCondition ReadCondition(const Json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "expected an object");
    AnimatorCondition cond;
    const std::string name = String(j, "parameter", where);
    cond.parameter = c.FindParameter(name);
    if (cond.parameter < 0) Fail(where + ".parameter", "no parameter named \"" + name + "\"");
    const AnimatorParameterType type = c.parameters[cond.parameter].type;
    const std::string mode = Lower(String(j, "mode", where));
    const bool boolish = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    if (mode == "if" || mode == "ifnot") {
      if (!boolish) Fail(where + ".mode", "If and IfNot test Bool or Trigger parameters");
      if (mode == "ifnot" && type == AnimatorParameterType::Trigger)
        Fail(where + ".mode", "IfNot cannot test a Trigger");
      cond.mode = mode == "if" ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot;
      return cond;
    }
    // If and IfNot have returned by now, so no valid mode is left for a Bool or Trigger.
    if (boolish) Fail(where + ".mode", "a Bool or Trigger parameter is tested with If or IfNot");
    if (mode == "greater")
      cond.mode = AnimatorConditionMode::Greater;
    else if (mode == "less")
      cond.mode = AnimatorConditionMode::Less;
    else if (mode == "equals" || mode == "notequal") {
      if (type != AnimatorParameterType::Int) Fail(where + ".mode", "Equals and NotEqual test Int parameters");
      cond.mode = mode == "equals" ? AnimatorConditionMode::Equals : AnimatorConditionMode::NotEqual;
    } else {
      Fail(where + ".mode", "expected If, IfNot, Greater, Less, Equals or NotEqual, got \"" + mode + "\"");
    }
    if (!j.contains("threshold")) Fail(where, "missing \"threshold\"");
    // The fallback of 0 is never used, because a missing threshold has just been rejected.
    cond.threshold = Number(j, "threshold", 0, where);
    return cond;
  }
};

// Returns null on failure and fills error if the caller passed one. The label is stored as the
// controller's path and put in front of messages.
std::shared_ptr<AnimatorController> AnimatorController::Parse(const std::string& text, const std::string& label,
                                                              std::string* error, const Resources* resources) {
  auto c = std::make_shared<AnimatorController>();
  c->path = label;
  try {
    const Json root = ParseJsonWithComments(text, label);
    ControllerReader reader{*c, resources, label, {}};
    reader.Read(root);
  } catch (const LoadError& e) {
    const std::string what = e.what();
    // ParseJsonWithComments already names the file.
    if (error) *error = what.rfind(label, 0) == 0 ? what : label + ": " + what;
    return nullptr;
  } catch (const std::exception& e) {
    // Catches other standard exceptions, such as those from the JSON library, so they too end as a
    // null result.
    if (error) *error = label + ": " + e.what();
    return nullptr;
  }
  return c;
}

// The path serves as cache key, file name and error label. Failures are logged here and give null
// instead of throwing.
std::shared_ptr<const AnimatorController> AnimatorController::Load(Resources& resources, const std::string& path) {
  return resources.Cached<AnimatorController>(path, [&]() -> std::shared_ptr<AnimatorController> {
    auto text = resources.LoadText(path);
    if (!text) {
      Log::Error("[Animator] no controller file \"" + path + "\"");
      return nullptr;
    }
    std::string error;
    // Passing resources on is what allows clips to live in files of their own.
    auto c = Parse(*text, path, &error, &resources);
    if (!c) Log::Error("[Animator] " + error);
    return c;
  });
}

}  // namespace engine
