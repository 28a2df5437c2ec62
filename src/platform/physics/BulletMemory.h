#pragma once
#include <cstdint>

namespace starvane::physics {

/// Routes Bullet's allocations through size-class free lists, so that colliders joining and leaving
/// (pooled objects) and new overlapping pairs reuse memory instead of going to the heap. Idempotent;
/// must run before Bullet allocates anything (the first PhysicsWorld does it).
void InstallBulletAllocator();

/// Heap requests made for Bullet so far (free-list refills and large blocks).
std::uint64_t BulletHeapRequests();

}  // namespace starvane::physics
