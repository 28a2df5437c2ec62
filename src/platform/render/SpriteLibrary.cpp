/*
 * Keeps named sprites in one shared store, created on first use. Add checks the pixel buffer, then
 * replaces the sprite of the same name or appends, and a changed revision tells callers that
 * whatever they built from All is out of date.
 */
#include "platform/render/SpriteLibrary.h"

#include <memory>

#include "platform/core/StaticState.h"

namespace starvane {
namespace {

struct Store {
  std::vector<Sprite> sprites;
  std::uint64_t revision = 0;
};
Resettable<std::shared_ptr<Store>> gStore{nullptr};

Store& Get() {
  if (!gStore.Value()) gStore = std::make_shared<Store>();
  return *gStore.Value();
}

}  // namespace

bool SpriteLibrary::Add(Sprite sprite) {
  if (sprite.width <= 0 || sprite.height <= 0 ||
      sprite.pixels.size() != static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) * 4)
    return false;
  Store& s = Get();
  ++s.revision;
  for (Sprite& existing : s.sprites)
    if (existing.name == sprite.name) {
      existing = std::move(sprite);
      return true;
    }
  // Growing the vector may move the sprites, so a pointer from Find must not be kept across an
  // Add.
  s.sprites.push_back(std::move(sprite));
  return true;
}

const Sprite* SpriteLibrary::Find(std::string_view name) {
  for (const Sprite& s : Get().sprites)
    if (s.name == name) return &s;
  return nullptr;
}

const std::vector<Sprite>& SpriteLibrary::All() { return Get().sprites; }

std::uint64_t SpriteLibrary::Revision() { return Get().revision; }

}  // namespace starvane
