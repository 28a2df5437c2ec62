#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace starvane {

class UIRecords;

/// The daily run and the records on the game selection: today's run (its level and the best of
/// the day) starts from here, and the records screen opens from here. In the hangar the same
/// component only shows today's best and the streak of days played.
class UIDailyRun final : public Component {
  STARVANE_COMPONENT(UIDailyRun)

 public:
  /// "LEVEL 7 · BEST 340 m" under the daily button, or the hangar's line.
  Ref<Text> _info;
  /// The loading bar to show while the run loads (the game selection's).
  Ref<Slider> _loadSlider;
  /// The records screen the records button opens.
  Ref<UIRecords> _records;
  /// Whether this one is the hangar's line (no buttons).
  bool _hangarLine = false;

  void OnEnable() override { Refresh(); }
  /// Starts today's run.
  void OnDailyClick();
  /// Opens the records.
  void OnRecordsClick();

  /// The line the hangar shows: today's best or that the run is still to fly, and the streak.
  static std::string HangarLine(const std::string& today);
  /// The line under the daily button.
  static std::string ButtonLine(const std::string& today);

 private:
  void Refresh();
};

}  // namespace starvane
