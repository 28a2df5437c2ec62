#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/StaticState.h"

namespace starvane {

/// A global (class-wide) event. Subscribers run synchronously in the order they joined; joining or
/// leaving during a raise is safe: a subscriber that leaves is not called later in that raise, one
/// that joins is first called by the next raise. Cleared when a new engine starts.
template <class... Args>
class Event final : public StaticState {
 public:
  using Thunk = void (*)(void*, Args...);

  Event() { subs_.reserve(8); }

  /// Joins `Method` of `obj` (a member function pointer given as template argument).
  template <auto Method, class C>
  void Join(C* obj) {
    Add(obj, &MemberThunk<Method, C>);
  }
  /// Leaves one matching subscription of `Method` of `obj`.
  template <auto Method, class C>
  void Leave(C* obj) {
    Remove(obj, &MemberThunk<Method, C>);
  }
  /// Joins a callable that outlives the subscription (tests, tools).
  template <class F>
  void Join(F& callable) {
    Add(&callable, &CallableThunk<F>);
  }
  /// Leaves one matching subscription of a callable.
  template <class F>
  void Leave(F& callable) {
    Remove(&callable, &CallableThunk<F>);
  }

  /// Calls every subscriber; does nothing when there is none.
  void Raise(Args... args) {
    if (live_ == 0) return;
    ++raising_;
    const std::size_t n = subs_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Sub s = subs_[i];
      if (s.fn) s.fn(s.obj, args...);
    }
    if (--raising_ == 0 && holes_) Compact();
  }

  /// Whether anyone listens.
  bool HasSubscribers() const { return live_ > 0; }
  /// Number of live subscriptions.
  std::size_t Count() const { return live_; }

 protected:
  void Reset() override {
    subs_.clear();
    live_ = 0;
    holes_ = false;
    raising_ = 0;
  }

 private:
  struct Sub {
    void* obj;
    Thunk fn;
  };

  template <auto Method, class C>
  static void MemberThunk(void* obj, Args... args) {
    (static_cast<C*>(obj)->*Method)(args...);
  }
  template <class F>
  static void CallableThunk(void* obj, Args... args) {
    (*static_cast<F*>(obj))(args...);
  }

  void Add(void* obj, Thunk fn) {
    subs_.push_back(Sub{obj, fn});
    ++live_;
  }
  void Remove(void* obj, Thunk fn) {
    // Like a delegate's removal: the most recent matching subscription goes.
    for (std::size_t i = subs_.size(); i-- > 0;) {
      if (subs_[i].obj == obj && subs_[i].fn == fn) {
        --live_;
        if (raising_ > 0) {
          subs_[i] = Sub{nullptr, nullptr};
          holes_ = true;
        } else {
          subs_.erase(subs_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
      }
    }
  }
  void Compact() {
    std::size_t w = 0;
    for (std::size_t r = 0; r < subs_.size(); ++r)
      if (subs_[r].fn) subs_[w++] = subs_[r];
    subs_.resize(w);
    holes_ = false;
  }

  std::vector<Sub> subs_;
  std::size_t live_ = 0;
  int raising_ = 0;
  bool holes_ = false;
};

}  // namespace starvane
