/*
 * Finds which UI screens are on show by walking the object trees of the persistent scene, then the
 * active one, and taking the demangled class name of enabled components. An inactive object cuts
 * off its whole subtree. Names come out depth first, and a class shown twice is listed twice.
 */
#include "app/Screens.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace starvane {
namespace {

// The class name without its namespace.
std::string ClassName(const Component& c) {
  int status = 0;
  char* full = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && full ? full : typeid(c).name();
  // The demangler allocates this buffer with malloc, so it must be freed here; name holds its own
  // copy, and free accepts null.
  std::free(full);
  const std::size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Screens are named with the prefix UI and a capital.
bool IsScreenName(const std::string& n) {
  return n.size() > 2 && n[0] == 'U' && n[1] == 'I' && n[2] >= 'A' && n[2] <= 'Z';
}

void Collect(const GameObject& go, std::vector<std::string>& out) {
  if (!go.IsActiveSelf()) return;
  for (const Component* c : go.Components()) {
    if (!c->IsEnabled()) continue;
    std::string name = ClassName(*c);
    if (IsScreenName(name)) out.push_back(std::move(name));
  }
  const Transform& t = go.GetTransform();
  for (std::size_t i = 0; i < t.ChildCount(); ++i) Collect(*t.Child(i)->GetGameObject(), out);
}

}  // namespace

std::vector<std::string> ShownScreens() {
  std::vector<std::string> out;
  if (!Engine::Exists()) return out;
  Engine& e = Engine::Get();
  for (Scene* s : {&e.PersistentScene(), &e.ActiveScene()})
    for (const GameObject* root : s->Roots()) Collect(*root, out);
  return out;
}

}  // namespace starvane
