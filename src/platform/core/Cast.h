#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <typeinfo>

namespace starvane {

/// `dynamic_cast<T*>(p)`, remembered per dynamic type: a cast between the same two types always
/// moves the pointer by the same amount, and the library's cast compares type names, which costs
/// more than most of what a frame does with the result. `T` may be const; `p` may be null.
template <class T, class B>
T* FastCast(B* p) {
  using To = std::remove_cv_t<T>;
  using From = std::remove_cv_t<B>;
  static_assert(std::is_polymorphic_v<From>);
  if constexpr (std::is_base_of_v<To, From>) {
    return p;
  } else {
    if (!p) return nullptr;
    struct Slot {
      const std::type_info* type = nullptr;
      std::ptrdiff_t offset = 0;
    };
    constexpr std::ptrdiff_t kNone = std::numeric_limits<std::ptrdiff_t>::min();
    constexpr std::size_t kSlots = 32;  // per target type; a miss just casts again
    static thread_local Slot slots[kSlots];
    auto* base = const_cast<From*>(p);
    const std::type_info* type = &typeid(*base);
    const auto key = reinterpret_cast<std::uintptr_t>(type);
    Slot& s = slots[((key * 0x9e3779b97f4a7c15ull) >> 59) & (kSlots - 1)];
    if (s.type != type) {
      To* cast = dynamic_cast<To*>(base);
      s.type = type;
      s.offset = cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(base) : kNone;
    }
    if (s.offset == kNone) return nullptr;
    return reinterpret_cast<To*>(reinterpret_cast<char*>(base) + s.offset);
  }
}

}  // namespace starvane
