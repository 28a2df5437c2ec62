#pragma once

namespace starvane {

/// Class-wide state (events, single instances) that must start fresh with every new engine, so
/// that several engines in one process (tests) stay independent. Instances link themselves into a
/// list at static initialisation; Engine's constructor resets them all.
class StaticState {
 public:
  /// Resets every registered piece of class-wide state.
  static void ResetAll();

 protected:
  StaticState();
  virtual ~StaticState();
  StaticState(const StaticState&) = delete;
  StaticState& operator=(const StaticState&) = delete;
  /// Restores the initial value.
  virtual void Reset() = 0;

 private:
  StaticState* next_ = nullptr;
  StaticState* prev_ = nullptr;
};

/// A class-wide value that returns to its initial value when a new engine starts
/// (`static inline Resettable<Spawner*> instance{nullptr};`).
template <class T>
class Resettable final : public StaticState {
 public:
  explicit Resettable(T initial = T{}) : initial_(initial), value_(initial) {}
  operator T&() { return value_; }
  operator const T&() const { return value_; }
  Resettable& operator=(const T& v) {
    value_ = v;
    return *this;
  }
  T& Value() { return value_; }
  T* operator->() { return &value_; }

 protected:
  void Reset() override { value_ = initial_; }

 private:
  T initial_;
  T value_;
};

}  // namespace starvane
