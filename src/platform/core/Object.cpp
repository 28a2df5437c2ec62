/*
 * Gives each object an id made of a slot index and a generation, kept in a table whose freed slots
 * are chained for reuse. Constructors take an id and bind it to the object; destruction releases
 * it.
 */
#include "platform/core/Object.h"

#include <algorithm>

namespace starvane {

// Slot 0 is never handed out, so index 0 can mark the end of the free chain.
std::vector<ObjectSlot> ObjectRegistry::slots_(1);
std::uint32_t ObjectRegistry::freeHead_ = 0;

ObjectRegistry::Id ObjectRegistry::Reserve() {
  std::uint32_t index;
  if (freeHead_ != 0) {
    index = freeHead_;
    freeHead_ = slots_[index].link;
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.object = nullptr;
  s.link = 0;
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
  // Outdates every id still held for this slot: after {5, 3} is released, slot 5 is at 4. Wrapping
  // skips 0, which Release ignores.
  if (++s.generation == 0) s.generation = 1;
  s.link = freeHead_;
  freeHead_ = id.index;
}

Object::Object() { AcquireIdentity(); }

void Object::AcquireIdentity() {
  id_ = ObjectRegistry::Reserve();
  ObjectRegistry::Bind(id_, this);
}

void Object::ReleaseIdentity() {
  ObjectRegistry::Release(id_);
  id_ = {};
}

Object::Object(const Object& original) {
  const ObjectRegistry::Id reserved = ObjectRegistry::CopyOf(original.id_);
  // Getting the original's own id back means no counterpart was reserved, so the copy takes a
  // fresh id.
  if (reserved.index == original.id_.index && reserved.generation == original.id_.generation) {
    AcquireIdentity();
    return;
  }
  id_ = reserved;
  ObjectRegistry::Bind(id_, this);
}

Object::~Object() { ObjectRegistry::Release(id_); }

}  // namespace starvane
