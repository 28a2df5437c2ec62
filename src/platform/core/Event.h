#pragma once
#include <cstddef>

#include "platform/core/StaticState.h"
#include "platform/core/Subscribers.h"

namespace starvane {

/// A global (class-wide) event. Subscribers run synchronously in the order they joined; joining or
/// leaving during a raise is safe: a subscriber that leaves is not called later in that raise, one
/// that joins is first called by the next raise. A component subscriber is held weakly: once it is
/// destroyed it is skipped and dropped, even if it never left. Cleared when a new engine starts.
template <class... Args>
class Event final : public StaticState {
 public:
  Event() { subs_.Reserve(8); }

  /// Joins `Method` of `obj`, a component or scene object (a member function pointer given as
  /// template argument).
  template <auto Method, class C>
  void Join(C* obj) {
    subs_.template AddMember<Method>(obj);
  }
  /// Leaves one matching subscription of `Method` of `obj`.
  template <auto Method, class C>
  void Leave(C* obj) {
    subs_.template RemoveMember<Method>(obj);
  }
  /// Joins a callable that stays alive until it leaves or the engine ends (tests, tools).
  template <class F>
  void Join(F& callable) {
    subs_.AddBorrowed(callable);
  }
  /// Leaves one matching subscription of a callable.
  template <class F>
  void Leave(F& callable) {
    subs_.RemoveBorrowed(callable);
  }

  /// Calls every subscriber; does nothing when there is none.
  void Raise(Args... args) { subs_.Invoke(args...); }

  /// Whether anyone listens.
  bool HasSubscribers() const { return subs_.Count() > 0; }
  /// Number of subscriptions whose subscriber still exists.
  std::size_t Count() const { return subs_.Count(); }

 protected:
  void Reset() override { subs_.Clear(); }

 private:
  Subscribers<Args...> subs_;
};

}  // namespace starvane
