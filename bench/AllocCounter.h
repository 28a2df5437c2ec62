#pragma once
#include <cstddef>
#include <cstdint>

namespace starvane::bench {
/// Heap allocations made through global operator new since the program started.
std::uint64_t AllocCount();
}  // namespace starvane::bench
