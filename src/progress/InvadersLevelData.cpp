/*
 * Hands the level and score to AddLevelRecord, then saves the list.
 */
#include "progress/InvadersLevelData.h"

namespace starvane {

void InvadersLevelData::AddToLevels(int level, float score) {
  AddLevelRecord(levelInfo, level, score);
  Save();
}

}  // namespace starvane
