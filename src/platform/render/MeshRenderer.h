#pragma once
#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderRegistry.h"

namespace starvane {

/// Draws a mesh with a material at its object's transform while enabled and active.
class MeshRenderer final : public Component {
  STARVANE_COMPONENT(MeshRenderer)
 public:
  MeshRenderer() = default;
  /// A renderer of `mesh` with `material`.
  MeshRenderer(MeshHandle mesh, const Material& material) : mesh(std::move(mesh)), material(material) {}

  MeshHandle mesh;    ///< shared mesh data (null draws nothing)
  Material material;  ///< this renderer's own material

  void OnEnable() override { RenderRegistry<MeshRenderer>::Add(this, slot_); }
  void OnDisable() override { RenderRegistry<MeshRenderer>::Remove(slot_); }
  /// Registry bookkeeping.
  RegistrySlot& RegistrySlotOf() { return slot_; }

 private:
  RegistrySlot slot_;
};

}  // namespace starvane
