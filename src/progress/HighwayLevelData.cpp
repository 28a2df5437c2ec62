/*
 * Merges one level's score into the records, then saves them.
 */
#include "progress/HighwayLevelData.h"

namespace starvane {

void HighwayLevelData::AddToLevels(int level, float score) {
  AddLevelRecord(levelInfo, level, score);
  Save();
}

}  // namespace starvane
