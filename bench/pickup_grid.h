// The crowded field the pickup-count benchmarks and tests play on: a level widened to 60 x 90 and filled with
// `count` pickups spread evenly over a 40 x 25 grid, one in seven of the second (locked) type, so that 1,000
// fill every point of it.
#pragma once

#include "game/core/content.h"

namespace bench {

inline void FillWithPickupGrid(game::LevelDefinition& level, int count) {
  level.fieldWidth = 60.0f;
  level.fieldLength = 90.0f;
  level.pickups.clear();
  for (int n = 0; n < count; ++n) {
    const int i = n * 1000 / count;
    const float x = -27.0f + static_cast<float>(i % 40) * 1.4f;
    const float z = -25.0f + static_cast<float>(i / 40) * 2.4f;
    level.pickups.push_back({i % 7 == 0 ? 1 : 0, {x, 0.4f, z}, false, i % 7 != 0});
  }
}

}  // namespace bench
