#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/time.hpp"
#include "engine/core/timers.hpp"

namespace engine {

/// Timed work of components. Waits belong to their owner's activation epoch; named calls do not.
class TimerQueue {
 public:
  explicit TimerQueue(Clock& clock) : clock_(clock) {}
  TimerHandle Start(Component* owner, Wait wait, std::function<void()> fn);
  bool Stop(Component* owner, TimerHandle h);
  void StopAll(Component* owner);
  void AddNamed(Component* owner, const std::string& name, double delay, double rate, std::function<void()> fn);
  void CancelNamed(Component* owner, const std::string* name);  ///< nullptr: all of the owner's
  bool IsNamedRunning(const Component* owner, const std::string& name) const;

  void RunFrameWaits();  ///< game/real-time, next-frame and until waits; named calls
  void RunEndOfFrameWaits();
  size_t size() const { return waits_.size() + named_.size(); }

 private:
  struct Entry {
    std::uint64_t id;
    Ref<Component> owner;
    const Component* ownerKey;
    std::uint32_t epoch;
    Wait wait;
    double start;
    long startFrame;
    std::function<void()> fn;
    bool dead = false;
  };
  struct Named {
    Ref<Component> owner;
    const Component* ownerKey;
    std::string name;
    double due;
    double rate;  // < 0: once
    long startFrame;
    std::function<void()> fn;
    bool dead = false;
  };
  bool Ready(const Entry& e) const;
  void Run(bool endOfFrame);
  Clock& clock_;
  std::vector<Entry> waits_;
  std::vector<Named> named_;
  std::uint64_t nextId_ = 0;
};

}  // namespace engine
