#pragma once
// A component that writes every engine call it receives into a shared journal, and can run a
// scripted action inside any call. The lifecycle, destruction and timer tests read the journal.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/registry.hpp"

namespace coretest {

/// Ordered record of "<label>.<Call>" entries, shared by every Recorder of a test.
struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& s) { lines.push_back(s); }
  void Clear() { lines.clear(); }
  /// Entries that start with `prefix` (e.g. "A." for one recorder), in order.
  std::vector<std::string> Of(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& l : lines)
      if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
  }
  int Count(const std::string& line) const {
    int n = 0;
    for (auto& l : lines) n += l == line;
    return n;
  }
  /// Index of the first entry equal to `line`, or -1.
  int IndexOf(const std::string& line) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == line) return static_cast<int>(i);
    return -1;
  }
  std::string Dump() const {
    std::string s;
    for (auto& l : lines) s += l + "\n";
    return s;
  }
};

using Hooks = std::map<std::string, std::function<void(class Recorder&)>>;

/// Journals every call. The label (a serialized field, so copies keep it) defaults to the object name.
class Recorder : public engine::Component {
 public:
  /// Where every recorder writes; set by the test (a Sink in scope).
  static inline Journal* sink = nullptr;
  /// Consumed by the next Recorder constructed, so AddComponent's Awake is already labelled.
  struct Setup {
    std::string label;
    Hooks on;
    bool logFrames = true;
  };
  static inline Setup* next = nullptr;

  std::string label;
  int value = 0;          ///< a plain serialized field for copy tests
  Hooks on;               ///< actions run inside the named call ("Awake", "Update", ...), after it is journaled
  bool logFrames = true;  ///< false: no FixedUpdate/Update/LateUpdate entries

  Recorder() {
    if (next) {
      label = next->label;
      on = std::move(next->on);
      logFrames = next->logFrames;
      next = nullptr;
    }
  }
  static void Reflect(engine::TypeBuilder<Recorder>& t) {
    t.Field("label", &Recorder::label).Field("value", &Recorder::value);
  }

  std::string Who() const { return label.empty() ? name() : label; }

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate", logFrames); }
  void Update() override { Note("Update", logFrames); }
  void LateUpdate() override { Note("LateUpdate", logFrames); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }

 private:
  void Note(const char* call, bool log = true) {
    if (log && sink) sink->Add(Who() + "." + call);
    auto it = on.find(call);
    if (it != on.end()) {
      auto fn = it->second;  // the action may replace or destroy this recorder
      fn(*this);
    }
  }
};

/// Installs a journal as the recorders' sink for the scope of a test.
struct Sink {
  explicit Sink(Journal& j) { Recorder::sink = &j; }
  ~Sink() { Recorder::sink = nullptr; }
};

/// Adds a Recorder labelled `label` to `go`; hooks are in place before its Awake runs.
inline Recorder* AddRecorder(engine::GameObject* go, const std::string& label, Hooks on = {}, bool logFrames = true) {
  Recorder::Setup setup{label, std::move(on), logFrames};
  Recorder::next = &setup;
  Recorder* r = go->AddComponent<Recorder>();
  Recorder::next = nullptr;
  return r;
}

/// A new object named `label` with a recorder, in the active scene or under `parent`.
inline Recorder* MakeRecorded(engine::Engine& e, const std::string& label, engine::Transform* parent = nullptr,
                              Hooks on = {}, bool logFrames = true) {
  return AddRecorder(e.CreateObject(label, parent), label, std::move(on), logFrames);
}

/// An engine with a "Main" scene whose recorders write into `j`.
struct JournalTest : ::testing::Test {
  engine::Engine e;
  Journal j;
  Sink sink{j};
  JournalTest() { e.CreateScene("Main"); }
  /// For tests about something else: frames without fixed steps read more easily.
  void NoFixedSteps() { e.clock().fixedDeltaTime = 1000.0f; }
};

constexpr float kDt = 1.0f / 60.0f;  ///< frame time of the tests' deterministic clock

}  // namespace coretest
