#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class Resources;

/// Animation state machine asset, read from a JSON file under resources/ and shared (read-only) by
/// every Animator that names it. File format (comments allowed):
///
///   {
///     "parameters": [ {"name": "Walk", "type": "Bool", "default": false},      // Bool | Int | Float | Trigger
///                     {"name": "Hide", "type": "Int", "default": 0},
///                     {"name": "Found", "type": "Trigger"} ],
///     "clips": {
///       "Idle": {"loop": true, "length": 1.0,                                   // length: last key if absent
///                "curves": [ {"path": "Body/Head", "property": "rotation",       // position | rotation | scale
///                             "interpolation": "linear",                         // linear | constant
///                             "keys": [[0, [0, 0, 0]], [0.5, [0, 20, 0]], [1, [0, 0, 0]]]} ],
///                "events": [ {"time": 0.5, "function": "footStep"} ]},
///       "Shared": "Animations/Clips/Wave"                                       // a clip in a file of its own
///     },
///     "layers": [ {
///       "name": "Base", "weight": 1, "defaultState": "Idle",                    // default: the first state
///       "states": [
///         {"name": "Idle", "clip": "Idle",                                       // or "clips": [..] played together
///          "speed": 1, "speedParameter": "StickSpeed",                           // optional Float multiplier
///          "behaviours": [ {"type": "ResetAnimationParam", "fields": {"paramName": "Hide", "resetValue": 0}} ],
///          "transitions": [
///            {"to": "Walk", "conditions": [{"parameter": "Walk", "mode": "If"}], "duration": 0.1},
///            {"to": "Exit", "exitTime": 1.0} ]}                                  // Exit: back to the default state
///       ],
///       "anyState": [ {"to": "Found", "conditions": [{"parameter": "Found", "mode": "If"}]} ]
///     } ]
///   }
///
/// Paths name descendants of the animated object ("" is the object itself); rotation keys are Euler
/// degrees, interpolated per axis (so a clip may spin past 180). Condition modes: If / IfNot (Bool,
/// Trigger), Greater / Less (Int, Float; "threshold"), Equals / NotEqual (Int; "threshold").
/// Transitions: "exitTime" in normalized state time (below 1: at that fraction of every loop) makes
/// it wait for that point; "duration" is the crossfade in seconds (0 default); "offset" the normalized
/// start time in the new state; any-state transitions skip the state they lead to unless
/// "canTransitionToSelf" is true. A transition needs conditions or an exit time.
enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
enum class AnimatedProperty { Position, Rotation, Scale };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultValue = 0;  ///< bools and triggers: 0 or 1; ints: whole numbers
};

struct AnimatorCondition {
  int parameter = -1;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  static constexpr int kExit = -1;  ///< `to` of a transition to Exit: the layer's default state
  int to = kExit;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0;  ///< seconds
  float offset = 0;    ///< normalized start time in the destination
  bool canTransitionToSelf = false;
};

struct AnimationKey {
  float time = 0;
  Vec3 value{0, 0, 0};
};

struct AnimationCurve {
  int channel = -1;  ///< index into AnimatorController::channels
  bool constant = false;
  std::vector<AnimationKey> keys;  ///< sorted by time
  Vec3 Evaluate(float time) const;
};

struct AnimationEventKey {
  float time = 0;
  std::string function;
};

struct AnimationClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEventKey> events;  ///< sorted by time
};

struct StateBehaviourSpec {
  std::string type;
  /// Shared and behind a pointer so this header (included by every animator user) needs no JSON parser.
  std::shared_ptr<const nlohmann::json> fields;
};

struct AnimatorState {
  std::string name;
  std::vector<int> clips;  ///< indices into AnimatorController::clips
  float speed = 1;
  int speedParameter = -1;
  float length = 1;   ///< longest clip (1 for a state without clips), for normalized time
  bool loop = false;  ///< any clip loops
  std::vector<AnimatorTransition> transitions;
  std::vector<StateBehaviourSpec> behaviours;
};

struct AnimatorLayer {
  std::string name;
  float weight = 1;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyState;
};

/// One animated property of one descendant.
struct AnimatedChannel {
  std::string path;
  AnimatedProperty property = AnimatedProperty::Position;
};

class AnimatorController {
 public:
  std::string path;  ///< resource path it was loaded from (or the label given to Parse)
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimationClip> clips;
  std::vector<AnimatorLayer> layers;
  std::vector<AnimatedChannel> channels;

  int FindParameter(const std::string& name) const;  ///< -1 when absent
  int FindState(int layer, const std::string& name) const;
  int FindClip(const std::string& name) const;

  /// Reads a controller. On failure returns nullptr and sets `error` to a message naming `label`
  /// and the offending field. Warnings (unknown behaviour types) are logged.
  static std::shared_ptr<AnimatorController> Parse(const std::string& text, const std::string& label,
                                                   std::string* error, const Resources* resources = nullptr);
  /// Loads "path" (.json) from resources, cached; nullptr (logged) when missing or malformed.
  static std::shared_ptr<const AnimatorController> Load(Resources& resources, const std::string& path);

 private:
  std::unordered_map<std::string, int> parameterIndex_;
  friend struct ControllerReader;
};

}  // namespace engine
