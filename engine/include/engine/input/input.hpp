#pragma once
#include <memory>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/input/gesture.hpp"
#include "engine/input/pointer.hpp"

namespace engine {

/// Engine-internal: the UI gets the first pick of every press.
class PointerClaimerInternal {
 public:
  virtual ~PointerClaimerInternal() = default;
  /// A pointer went down: return true to own it until it is released (no gesture sees it).
  virtual bool ClaimPointerInternal(const Pointer& p) = 0;
  /// Move, Up or Cancel of a pointer this claimer owns.
  virtual void ClaimedPointerInternal(const Pointer& p, PointerPhase phase) = 0;
};

/// Pointer input and the screen-wide gesture system of one engine (an EngineSystem, so it lives
/// as long as the engine: gestures survive every scene load).
///
/// Events pushed between frames are delivered at the start of the next Engine::Frame, in order:
/// a Down is first offered to the UI; if the UI claims it, that pointer's events go to the UI only,
/// otherwise to every enabled gesture. Then gestures check their time limits.
class Input final : public EngineSystem {
 public:
  explicit Input(Engine* engine);
  ~Input() override;

  static Input& Install(Engine& engine);  ///< once; later calls return the same one
  static Input& Of(Engine& engine);       ///< the installed one (a missing one is an error)
  static Input& Get();                    ///< of the current engine

  /// Queues an event for the next frame. Unknown ids on Move/Up are ignored; a second Down of an
  /// id already down counts as its Move.
  void Push(const PointerEvent& e);
  void Down(int id, Vec2 position) { Push({PointerPhase::Down, id, position}); }
  void Move(int id, Vec2 position) { Push({PointerPhase::Move, id, position}); }
  void Up(int id, Vec2 position) { Push({PointerPhase::Up, id, position}); }
  size_t queuedCount() const { return queue_.size(); }

  /// Pixels per inch of the screen (front-ends set the display's; 160 when unknown).
  float dpi() const { return dpi_; }
  void SetDpi(float dpi);
  float InchesToPixels(float inches) const { return inches * dpi_; }
  float MillimetersToPixels(float mm) const { return mm / 25.4f * dpi_; }

  /// Pointers currently down, in press order.
  const std::vector<Pointer>& pointers() const { return pointers_; }
  const Pointer* FindPointer(int id) const;
  /// Whether any pointer down now is owned by the UI.
  bool AnyPointerClaimedByUi() const;

  /// Adds a gesture to the system (kept until removed or the engine ends). Adding twice is a no-op.
  void Add(std::shared_ptr<Gesture> gesture);
  void Remove(Gesture* gesture);  ///< an active gesture is cancelled first
  void RemoveAll();
  const std::vector<std::shared_ptr<Gesture>>& gestures() const { return gestures_; }

  void OnInput() override;
  void OnShutdown() override;

  // --- engine internals ---
  void SetClaimerInternal(PointerClaimerInternal* claimer) { claimer_ = claimer; }
  PointerClaimerInternal* claimerInternal() const { return claimer_; }
  /// Gesture `g` wants to begin: false if an active gesture that may not run with it shares a
  /// pointer; true otherwise, after making exclusive rivals fail.
  bool RequestBeginInternal(Gesture* g);
  Engine* engine() const { return engine_; }
  double nowInternal() const;

 private:
  void Deliver(const PointerEvent& e);
  Engine* engine_;
  std::vector<PointerEvent> queue_;
  std::vector<Pointer> pointers_;
  std::vector<std::shared_ptr<Gesture>> gestures_;
  PointerClaimerInternal* claimer_ = nullptr;
  float dpi_ = 160;
};

}  // namespace engine
