#pragma once
#include <vector>

#include "platform/core/StaticState.h"
#include "platform/ui/Graphic.h"
#include "ui/UIScreen.h"

namespace starvane {

/// The records screen: the ten best runs of each mode (distance or score, level, ship, date), best
/// first, reached from the game selection.
class UIRecords final : public UIScreen {
  STARVANE_COMPONENT(UIRecords)

 public:
  static inline Resettable<UIRecords*> instance{nullptr};
  /// One line of the table.
  struct Row {
    Ref<Text> rank, value, what, date;
  };
  /// The Highway's rows and the Invaders' rows, ten each.
  std::vector<Row> _highway, _invaders;
  /// "No runs yet" lines, shown while a mode has no record.
  Ref<Text> _highwayEmpty, _invadersEmpty;

  void Show() override;
  /// Back to the game selection.
  void OnButtonReturn();

  void Awake() override { instance = this; }
  void OnDestroy() override;

 private:
  void Fill(std::vector<Row>& rows, int mode, Text* empty);
};

}  // namespace starvane
