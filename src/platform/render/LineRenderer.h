#pragma once
#include <algorithm>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/RenderRegistry.h"

namespace starvane {

/// A glowing polyline (beams): points in the object's local space unless useWorldSpace, drawn as
/// camera-facing strips whose width and colour run from the first point to the last.
class LineRenderer final : public Component {
  STARVANE_COMPONENT(LineRenderer)
 public:
  /// Room for this many points is reserved, so resizing within it never allocates.
  static constexpr std::size_t kReservedPoints = 16;

  LineRenderer() { positions_.reserve(kReservedPoints); }
  LineRenderer(const LineRenderer& o)
      : Component(o),
        useWorldSpace(o.useWorldSpace),
        startWidth(o.startWidth),
        endWidth(o.endWidth),
        startColor(o.startColor),
        endColor(o.endColor) {
    positions_.reserve(std::max(kReservedPoints, o.positions_.size()));
    positions_ = o.positions_;
  }

  bool useWorldSpace = false;  ///< points are world positions instead of local ones
  float startWidth = 0.1f;     ///< width at the first point, world units
  float endWidth = 0.1f;       ///< width at the last point
  glm::vec4 startColor{1.0f};  ///< colour at the first point (additive glow)
  glm::vec4 endColor{1.0f};    ///< colour at the last point

  /// Number of points.
  int PositionCount() const { return static_cast<int>(positions_.size()); }
  /// Sets the number of points (new ones at the origin).
  void SetPositionCount(int count) { positions_.resize(count > 0 ? static_cast<std::size_t>(count) : 0); }
  /// Sets point `index`; ignored when out of range.
  void SetPosition(int index, const glm::vec3& p) {
    if (index >= 0 && index < PositionCount()) positions_[static_cast<std::size_t>(index)] = p;
  }
  /// Point `index`, or the origin when out of range.
  glm::vec3 GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? positions_[static_cast<std::size_t>(index)] : glm::vec3(0.0f);
  }
  /// Sets both widths.
  void SetWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
  }
  /// Sets both colours.
  void SetColors(const glm::vec4& start, const glm::vec4& end) {
    startColor = start;
    endColor = end;
  }
  /// All points.
  const std::vector<glm::vec3>& Positions() const { return positions_; }

  void OnEnable() override { RenderRegistry<LineRenderer>::Add(this, slot_); }
  void OnDisable() override { RenderRegistry<LineRenderer>::Remove(slot_); }
  /// Registry bookkeeping.
  RegistrySlot& RegistrySlotOf() { return slot_; }

 private:
  std::vector<glm::vec3> positions_{glm::vec3(0.0f), glm::vec3(0, 0, 1)};
  RegistrySlot slot_;
};

}  // namespace starvane
