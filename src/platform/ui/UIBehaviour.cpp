/*
 * Recognises UI components by a table indexed by component id: construction enters the object,
 * From looks it up and compares pointers, and destruction clears the entry.
 */
#include "platform/ui/UIBehaviour.h"

#include <vector>

namespace starvane {
namespace {

// UI components by registry slot (components keep their slot for life).
std::vector<UIBehaviour*>& Table() {
  static std::vector<UIBehaviour*> table;
  return table;
}

}  // namespace

void UIBehaviour::Register() {
  const std::uint32_t i = GetId().index;
  auto& t = Table();
  if (i >= t.size()) t.resize(static_cast<std::size_t>(i) + 256, nullptr);
  t[i] = this;
}

UIBehaviour::~UIBehaviour() {
  const std::uint32_t i = GetId().index;
  auto& t = Table();
  // Cleared only if the entry still points here, so another component registered at that index is
  // kept.
  if (i < t.size() && t[i] == this) t[i] = nullptr;
}

UIBehaviour* UIBehaviour::From(Component* c) {
  if (!c) return nullptr;
  const std::uint32_t i = c->GetId().index;
  const auto& t = Table();
  if (i >= t.size() || !t[i] || static_cast<Component*>(t[i]) != c) return nullptr;
  return t[i];
}

}  // namespace starvane
