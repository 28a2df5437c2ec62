#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace starvane {

/// The listener list of a widget (a button's clicks, a field's submits). Two kinds of listener:
/// a member function of a component, held by weak reference (skipped once the component is gone,
/// and re-pointed into the copy when the widget's object tree is copied), and a plain callable,
/// copied as it is. Adding or removing during a call is safe: a listener removed is not called
/// later in that call; one added is first called by the next.
template <class... Args>
class Listeners {
 public:
  Listeners() = default;
  Listeners(const Listeners& other) : entries_(other.entries_), nextToken_(other.nextToken_) {
    for (const Entry& e : other.pending_) entries_.push_back(e);
  }
  Listeners& operator=(const Listeners& other) {
    if (this != &other) {
      entries_ = other.entries_;
      for (const Entry& e : other.pending_) entries_.push_back(e);
      nextToken_ = other.nextToken_;
    }
    return *this;
  }

  /// Adds `Method` of component `target`.
  template <auto Method, class C>
  void AddListener(C* target) {
    static_assert(std::is_base_of_v<Component, C>, "member listeners target components; use a callable otherwise");
    Entry e;
    e.target = Ref<Component>(target);
    e.thunk = &MemberThunk<Method, C>;
    Add(std::move(e));
  }
  /// Removes one subscription of `Method` of `target` (the most recent).
  template <auto Method, class C>
  void RemoveListener(C* target) {
    const Thunk thunk = &MemberThunk<Method, C>;
    for (std::size_t i = entries_.size(); i-- > 0;)
      if (entries_[i].live && entries_[i].thunk == thunk && entries_[i].target.Get() == target) return Kill(i);
    for (std::size_t i = pending_.size(); i-- > 0;)
      if (pending_[i].thunk == thunk && pending_[i].target.Get() == target) {
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  /// Adds a callable; the returned token removes it.
  std::uint32_t AddListener(std::function<void(Args...)> fn) {
    Entry e;
    e.fn = std::move(fn);
    e.token = ++nextToken_;
    const std::uint32_t token = e.token;
    Add(std::move(e));
    return token;
  }
  /// Removes the callable added with `token`.
  void RemoveListener(std::uint32_t token) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].live && entries_[i].token == token) return Kill(i);
    for (std::size_t i = 0; i < pending_.size(); ++i)
      if (pending_[i].token == token) {
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  /// Removes every listener.
  void RemoveAllListeners() {
    pending_.clear();
    if (invoking_ > 0) {
      for (std::size_t i = 0; i < entries_.size(); ++i) Kill(i);
    } else {
      entries_.clear();
    }
  }
  /// Number of listeners.
  std::size_t Count() const {
    std::size_t n = pending_.size();
    for (const Entry& e : entries_) n += e.live ? 1 : 0;
    return n;
  }
  /// Calls every listener in the order they were added.
  void Invoke(Args... args) {
    ++invoking_;
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (!entries_[i].live) continue;
      if (entries_[i].thunk) {
        if (Component* c = entries_[i].target.Get()) entries_[i].thunk(c, args...);
      } else if (entries_[i].fn) {
        entries_[i].fn(args...);
      }
    }
    if (--invoking_ == 0) Settle();
  }

 private:
  using Thunk = void (*)(Component*, Args...);
  struct Entry {
    Ref<Component> target;
    Thunk thunk = nullptr;
    std::function<void(Args...)> fn;
    std::uint32_t token = 0;
    bool live = true;
  };

  template <auto Method, class C>
  static void MemberThunk(Component* c, Args... args) {
    (static_cast<C*>(c)->*Method)(args...);
  }
  void Add(Entry&& e) {
    // Entries stay put while a call is running through them; new ones join afterwards.
    if (invoking_ > 0)
      pending_.push_back(std::move(e));
    else
      entries_.push_back(std::move(e));
  }
  void Kill(std::size_t i) {
    if (invoking_ > 0) {
      entries_[i].live = false;
      dead_ = true;
    } else {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  void Settle() {
    if (dead_) {
      std::size_t w = 0;
      for (std::size_t r = 0; r < entries_.size(); ++r)
        if (entries_[r].live) {
          if (w != r) entries_[w] = std::move(entries_[r]);
          ++w;
        }
      entries_.resize(w);
      dead_ = false;
    }
    for (Entry& e : pending_) entries_.push_back(std::move(e));
    pending_.clear();
  }

  std::vector<Entry> entries_;
  std::vector<Entry> pending_;
  std::uint32_t nextToken_ = 0;
  int invoking_ = 0;
  bool dead_ = false;
};

}  // namespace starvane
