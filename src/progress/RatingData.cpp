/*
 * Moves the two rating fields to and from the save record. Save raises _RatingUpdated just after a
 * successful write, and Load keeps the current fields when no record is read.
 */
#include "progress/RatingData.h"

namespace starvane {

bool RatingData::Save() {
  if (!WriteSave(Rating{rated, rateCount})) return false;
  _RatingUpdated.Raise();
  return true;
}

void RatingData::Load() {
  if (_clearData) return;
  if (std::optional<Rating> stored = ReadSave<Rating>()) {
    rated = stored->rated;
    rateCount = stored->rateCount;
  }
}

void RatingData::Awake() { KeepSingleton(control, this); }

void RatingData::Start() {
  if (control.Value() == this) StartUpStep();
}

void RatingData::OnDestroy() { ReleaseSingleton(control, this); }

}  // namespace starvane
