#pragma once
#include <string>

#include "platform/core/Engine.h"

namespace starvane {
class Text;

namespace content {

/// A small line at the bottom of the screen that tells the player a save failed. It never blocks
/// play: it shows for a few seconds after each failure (and at a scene start while something is
/// still unsaved) and goes once every file is saved again.
class SaveNoticeLabel final : public Component {
  STARVANE_COMPONENT(SaveNoticeLabel)
 public:
  /// Seconds of real time a notice stays up.
  float _showSeconds = 6;
  /// The label that shows the notice, on the panel that is shown and hidden.
  Ref<Text> _label;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  /// Shows `notice`, or hides the label when it is empty.
  void OnSaveNotice(const std::string& notice);

 private:
  GameObject* Panel() const;
  float shownFor_ = 0;
};

/// Adds a canvas with the save notice to the current scene.
void AddSaveNotice();

}  // namespace content
}  // namespace starvane
