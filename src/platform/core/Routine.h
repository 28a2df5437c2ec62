#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "platform/core/Memory.h"

namespace starvane {

class Component;

/// A timed routine: a coroutine owned by a component, resumed by the engine after the frame's
/// per-frame steps. Write `Routine Countdown() { co_await WaitForSeconds(1); ... }` and start it
/// with `StartRoutine(Countdown())`.
class Routine {
 public:
  struct promise_type {
    std::uint32_t record = 0;  // index of its scheduler record, 0 before start

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() { throw; }

    static void* operator new(std::size_t n) { return FreeListAllocator::Allocate(n); }
    static void operator delete(void* p, std::size_t n) noexcept { FreeListAllocator::Release(p, n); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, nullptr);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  /// Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(handle_, nullptr); }

  /// Awaiting a routine starts it under the same owner and waits until it has finished.
  struct Awaiter;
  Awaiter operator co_await() &&;

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_{};
};

/// Identifies a started routine; stays valid (reading as not running) after the routine ends.
struct RoutineHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
};

/// Runs the timed routines of one engine in start order.
class RoutineScheduler {
 public:
  enum class WaitKind : std::uint8_t { None, Seconds, Frame, Until, Routine };

  RoutineScheduler();
  ~RoutineScheduler();

  /// Starts a routine for `owner` and runs it to its first wait. Returns an empty handle when the
  /// owner is not active (the routine is destroyed without running).
  RoutineHandle Start(Component* owner, Routine routine);
  /// Stops one routine; a routine that is running stops at its next wait.
  void Stop(RoutineHandle h);
  /// Stops every routine of `owner`.
  void StopAll(Component* owner);
  /// Whether the routine is still running or waiting.
  bool IsRunning(RoutineHandle h) const;
  /// Resumes the routines whose waits have ended; called once per frame.
  void ResumeReady(double now, std::uint64_t frame);
  /// Number of live routines.
  std::size_t LiveCount() const { return live_; }
  /// Destroys every routine (engine shutdown).
  void Clear();

  // Used by the awaiters.
  /// Records the wait a suspended routine is in.
  void SetWait(std::uint32_t record, WaitKind kind, double resumeAt, bool (*pred)(void*), void* ctx);
  /// Records that a routine waits for a child routine.
  void SetWaitChild(std::uint32_t record, RoutineHandle child);
  /// The component owning a record.
  Component* OwnerOf(std::uint32_t record) const;
  /// The engine time waits are measured in.
  double Now() const { return now_; }
  /// The current frame number.
  std::uint64_t Frame() const { return frame_; }
  /// Sets the clock before a frame's routines are started or resumed.
  void SetClock(double now, std::uint64_t frame) {
    now_ = now;
    frame_ = frame;
  }

 private:
  struct Record {
    Routine::Handle handle{};
    Component* owner = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t nextOfOwner = 0;  // intrusive list of an owner's routines (record indices)
    std::uint32_t nextFree = 0;
    WaitKind kind = WaitKind::None;
    bool live = false;
    bool running = false;
    bool stopped = false;
    double resumeAt = 0;
    std::uint64_t beginFrame = 0;
    bool (*pred)(void*) = nullptr;
    void* predCtx = nullptr;
    RoutineHandle child{};
  };

  bool Ready(const Record& r) const;
  void Resume(std::uint32_t idx);
  void Free(std::uint32_t idx);
  void Unlink(std::uint32_t idx);

  std::vector<Record> records_;
  std::vector<RoutineHandle> order_;
  std::uint32_t freeHead_ = 0;
  std::size_t live_ = 0;
  bool orderHoles_ = false;
  double now_ = 0;
  std::uint64_t frame_ = 0;
};

/// Waits a number of seconds of game time; 0 resumes on the next frame.
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

/// Waits exactly one frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

/// Waits until `condition()` holds, checked once per frame from the next frame on.
template <class F>
struct WaitUntil {
  explicit WaitUntil(F f) : condition(std::move(f)) {}
  F condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
  static bool Check(void* self) { return static_cast<WaitUntil*>(self)->condition(); }
};

/// Waits while `condition()` holds.
template <class F>
auto WaitWhile(F f) {
  return WaitUntil([f = std::move(f)]() mutable { return !f(); });
}

struct Routine::Awaiter {
  Routine child;
  RoutineHandle started{};
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

inline Routine::Awaiter Routine::operator co_await() && { return Awaiter{std::move(*this)}; }

/// The scheduler of the running engine.
RoutineScheduler& CurrentScheduler();

template <class F>
void WaitUntil<F>::await_suspend(Routine::Handle h) {
  CurrentScheduler().SetWait(h.promise().record, RoutineScheduler::WaitKind::Until, 0, &Check, this);
}

}  // namespace starvane
