#pragma once
#include <cstddef>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/ui/Graphic.h"
#include "progress/GhostTrack.h"

namespace starvane {

/// Keeps what a run leaves behind for the next ones: its place in the records when it ends and, on
/// the Highway, its path as a ghost when it went further than the level's ghost; and shows that ghost
/// during the run, as a translucent ship in its lane with the gap on the HUD. The ghost only draws:
/// it has no collider, takes no part in the score and cannot change the run.
class RunRecorder final : public Component {
  STARVANE_COMPONENT(RunRecorder)

 public:
  /// The HUD's "GHOST +12 m" line (hidden without a ghost).
  Ref<Text> _ghostLabel;
  /// How the ghost ship is drawn over the player ship's meshes.
  Material _ghostMaterial;
  /// The preference that turns ghosts off (1 on, 0 off; on when unset).
  static constexpr const char* kGhostsPreference = "Ghosts";
  /// Fewest seconds between two recorded samples (a faster window records no more).
  static constexpr float kSampleInterval = 1.0f / 60.0f;

  void Start() override;
  void Update() override;

  /// The ghost being shown, if any.
  const GhostTrack* Ghost() const { return ghost_ ? &*ghost_ : nullptr; }
  /// This run's path as recorded so far.
  const GhostTrack& Recording() const { return recording_; }
  /// The ghost ship's object, if one is shown.
  GameObject* GhostObject() const { return ghostObj_.Get(); }
  /// Whether the player wants ghosts.
  static bool GhostsEnabled();

 private:
  void LoadGhost();
  void BuildGhostShip();
  void Sample();
  void ShowGhost();
  void Finish();
  std::string GhostPath() const;

  GhostTrack recording_;
  std::optional<GhostTrack> ghost_;
  Ref<GameObject> ghostObj_;
  std::size_t cursor_ = 0;
  float playTime_ = 0;
  float lastSample_ = -1;
  float shownGap_ = 1e30f;
  bool highway_ = false;
  bool finished_ = false;
};

}  // namespace starvane
