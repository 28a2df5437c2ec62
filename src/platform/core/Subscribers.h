#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace starvane {

/// The subscriber list behind global events (Event) and widget listeners (Listeners). Three kinds
/// of subscriber:
/// - a member function of a scene object or component, held by weak reference: once the subscriber
///   is destroyed it is skipped and dropped, so a missed leave is harmless; when the list is copied
///   with its object tree the reference is re-pointed into the copy;
/// - a borrowed callable (tests, tools), which its owner keeps alive until it leaves;
/// - an owned callable, copied with the list.
/// Calls run in the order of joining. Joining or leaving during a call is safe: one that leaves is
/// not called later in that call, one that joins is first called by the next.
template <class... Args>
class Subscribers {
 public:
  using Thunk = void (*)(void*, Args...);

  Subscribers() = default;
  Subscribers(const Subscribers& other) : entries_(other.entries_), nextToken_(other.nextToken_) {
    for (const Entry& e : other.pending_) entries_.push_back(e);
  }
  Subscribers& operator=(const Subscribers& other) {
    if (this != &other) {
      entries_ = other.entries_;
      for (const Entry& e : other.pending_) entries_.push_back(e);
      nextToken_ = other.nextToken_;
    }
    return *this;
  }

  /// Reserves room, so that joining in steady play does not allocate.
  void Reserve(std::size_t n) { entries_.reserve(n); }

  /// Adds `Method` of `target`, held weakly.
  template <auto Method, class C>
  void AddMember(C* target) {
    static_assert(std::is_base_of_v<Object, C>,
                  "member subscribers are scene objects or components, held weakly; use a callable otherwise");
    Entry e;
    e.owner = Ref<Object>(static_cast<Object*>(target));
    e.thunk = &MemberThunk<Method, C>;
    Add(std::move(e));
  }
  /// Removes the most recent subscription of `Method` of `target`.
  template <auto Method, class C>
  void RemoveMember(C* target) {
    const ObjectId id = static_cast<const Object*>(target)->GetId();
    const Thunk thunk = &MemberThunk<Method, C>;
    Remove([&](const Entry& e) {
      const ObjectId held = e.owner.RawId();
      return e.thunk == thunk && held.index == id.index && held.generation == id.generation;
    });
  }
  /// Adds a callable that its owner keeps alive until it leaves.
  template <class F>
  void AddBorrowed(F& callable) {
    Entry e;
    e.borrowed = &callable;
    e.thunk = &CallableThunk<F>;
    Add(std::move(e));
  }
  /// Removes the most recent subscription of a borrowed callable.
  template <class F>
  void RemoveBorrowed(F& callable) {
    const Thunk thunk = &CallableThunk<F>;
    Remove([&](const Entry& e) { return e.borrowed == &callable && e.thunk == thunk; });
  }
  /// Adds a callable owned by the list; the token removes it.
  std::uint32_t AddOwned(std::function<void(Args...)> fn) {
    Entry e;
    e.fn = std::move(fn);
    e.token = ++nextToken_;
    const std::uint32_t token = e.token;
    Add(std::move(e));
    return token;
  }
  /// Removes the owned callable added with `token`.
  void RemoveOwned(std::uint32_t token) {
    Remove([&](const Entry& e) { return e.token == token; });
  }
  /// Removes every subscription.
  void Clear() {
    pending_.clear();
    if (invoking_ > 0) {
      for (Entry& e : entries_) Kill(e);
    } else {
      entries_.clear();
      dead_ = false;
    }
  }

  /// Subscriptions whose subscriber still exists.
  std::size_t Count() const {
    std::size_t n = 0;
    for (const Entry& e : entries_) n += Alive(e) ? 1 : 0;
    for (const Entry& e : pending_) n += Alive(e) ? 1 : 0;
    return n;
  }
  /// Calls every subscriber whose subscriber still exists; drops the others.
  void Invoke(Args... args) {
    ++invoking_;
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Entry& e = entries_[i];
      if (!e.live) continue;
      if (e.fn) {
        e.fn(args...);
      } else if (e.borrowed) {
        e.thunk(e.borrowed, args...);
      } else if (Object* o = e.owner.Get()) {
        e.thunk(o, args...);
      } else {
        Kill(e);
      }
    }
    if (--invoking_ == 0) Settle();
  }

 private:
  struct Entry {
    Ref<Object> owner;
    void* borrowed = nullptr;
    Thunk thunk = nullptr;
    std::function<void(Args...)> fn;
    std::uint32_t token = 0;
    bool live = true;
  };

  template <auto Method, class C>
  static void MemberThunk(void* target, Args... args) {
    (static_cast<C*>(static_cast<Object*>(target))->*Method)(args...);
  }
  template <class F>
  static void CallableThunk(void* target, Args... args) {
    (*static_cast<F*>(target))(args...);
  }

  static bool Alive(const Entry& e) { return e.live && (e.fn || e.borrowed || e.owner.Get()); }

  void Add(Entry&& e) {
    // Entries stay put while a call runs through them (a callable may be running); new ones join after.
    if (invoking_ > 0)
      pending_.push_back(std::move(e));
    else
      entries_.push_back(std::move(e));
  }
  template <class Match>
  void Remove(Match match) {
    // Like a delegate's removal: the most recent matching subscription goes.
    for (std::size_t i = pending_.size(); i-- > 0;)
      if (match(pending_[i])) {
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    for (std::size_t i = entries_.size(); i-- > 0;)
      if (entries_[i].live && match(entries_[i])) {
        if (invoking_ > 0)
          Kill(entries_[i]);
        else
          entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  void Kill(Entry& e) {
    e.live = false;
    dead_ = true;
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
