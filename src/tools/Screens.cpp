/*
 * Walks the object trees of the persistent scene and then the active scene, parents before
 * children, and gathers the class names of enabled screen components. One vector is passed down
 * the whole recursion and is also what repeats are checked against.
 */
#include "tools/Screens.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "ui/UIScreen.h"

namespace starvane {
namespace {

// The class name without its namespace.
std::string ClassName(const Component& c) {
  int status = 0;
  // The demangled name is allocated with malloc, hence the free below; on failure the raw type
  // name is used.
  char* full = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && full ? full : typeid(c).name();
  std::free(full);
  const std::size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

void Collect(const GameObject& go, std::vector<std::string>& out) {
  // Returning here skips the children too, even those active themselves.
  if (!go.IsActiveSelf()) return;
  for (const Component* c : go.Components()) {
    if (!c->IsEnabled() || !dynamic_cast<const UIScreen*>(c)) continue;
    std::string name = ClassName(*c);
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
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
