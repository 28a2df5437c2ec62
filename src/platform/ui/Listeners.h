#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Subscribers.h"

namespace starvane {

/// The listener list of a widget (a button's clicks, a field's submits), on the same subscriber
/// list as global events. Two kinds of listener: a member function of a component, held by weak
/// reference (skipped once the component is gone, and re-pointed into the copy when the widget's
/// object tree is copied), and a plain callable, copied as it is. Adding or removing during a call
/// is safe: a listener removed is not called later in that call; one added is first called by the next.
template <class... Args>
class Listeners {
 public:
  /// Adds `Method` of component `target`.
  template <auto Method, class C>
  void AddListener(C* target) {
    static_assert(std::is_base_of_v<Component, C>, "member listeners target components; use a callable otherwise");
    subs_.template AddMember<Method>(target);
  }
  /// Removes one subscription of `Method` of `target` (the most recent).
  template <auto Method, class C>
  void RemoveListener(C* target) {
    subs_.template RemoveMember<Method>(target);
  }
  /// Adds a callable; the returned token removes it.
  std::uint32_t AddListener(std::function<void(Args...)> fn) { return subs_.AddOwned(std::move(fn)); }
  /// Removes the callable added with `token`.
  void RemoveListener(std::uint32_t token) { subs_.RemoveOwned(token); }
  /// Removes every listener.
  void RemoveAllListeners() { subs_.Clear(); }
  /// Number of listeners (of components that still exist).
  std::size_t Count() const { return subs_.Count(); }
  /// Calls every listener in the order they were added.
  void Invoke(Args... args) { subs_.Invoke(args...); }

 private:
  Subscribers<Args...> subs_;
};

}  // namespace starvane
