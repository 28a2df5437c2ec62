/*
 * Gives each Object a slot index and a generation, by which handles can tell whether it still
 * lives. Construction adopts a prepared id or reserves a slot, then binds it; release advances the
 * slot's generation and puts it on a free list threaded through nextFree. CopyContext::Map finds
 * ids by binary search in its sorted entries.
 */
#include "platform/core/Object.h"

#include <algorithm>

namespace starvane {

// Slot 0 is a placeholder, which lets freeHead_ use 0 for an empty list.
std::vector<ObjectSlot> ObjectRegistry::slots_(1);
std::uint32_t ObjectRegistry::freeHead_ = 0;
ObjectId ObjectRegistry::adoptNext_{};

ObjectRegistry::Id ObjectRegistry::Reserve() {
  std::uint32_t index;
  if (freeHead_ != 0) {
    index = freeHead_;
    freeHead_ = slots_[index].nextFree;
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.object = nullptr;
  s.nextFree = 0;
  return Id{index, s.generation};
}

void ObjectRegistry::Bind(Id id, Object* object) {
  if (id.index < slots_.size() && slots_[id.index].generation == id.generation) slots_[id.index].object = object;
}

void ObjectRegistry::Release(Id id) {
  if (id.generation == 0 || id.index >= slots_.size()) return;
  Slot& s = slots_[id.index];
  if (s.generation != id.generation) return;
  s.object = nullptr;
  // Handles with the old generation stop matching: {7, 1} fails once slot 7 is at 2. A wrap skips
  // 0, the null id.
  if (++s.generation == 0) s.generation = 1;
  s.nextFree = freeHead_;
  freeHead_ = id.index;
}

Object::Object() { AcquireIdentity(); }

void Object::AcquireIdentity() {
  if (ObjectRegistry::adoptNext_.generation != 0) {
    id_ = ObjectRegistry::adoptNext_;
    ObjectRegistry::adoptNext_ = {};
  } else {
    id_ = ObjectRegistry::Reserve();
  }
  ObjectRegistry::Bind(id_, this);
}

void Object::ReleaseIdentity() {
  ObjectRegistry::Release(id_);
  id_ = {};
}

Object::Object(const Object&) : Object() {}

Object::~Object() { ObjectRegistry::Release(id_); }

ObjectRegistry::Id CopyContext::Map(ObjectRegistry::Id id) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), id.index,
                             [](const Entry& e, std::uint32_t idx) { return e.from.index < idx; });
  if (it != entries.end() && it->from.index == id.index && it->from.generation == id.generation) return it->to;
  return id;
}

}  // namespace starvane
