// The tutorials' pictures: the pointing hand laid over the button to press, and the round hole of a dim.
#pragma once

#include "game/art/art_jobs.h"

namespace game::art {

// A white glove with a dark rim, its index finger pointing straight down; the fingertip is at kHandTip.
inline constexpr char kTutorialHand[] = "tutorial_hand";
inline constexpr int kHandSize = 256;
// The fingertip as a fraction of the picture (x from the left, y from the bottom).
inline constexpr float kHandTipX = 0.4f;
inline constexpr float kHandTipY = 0.06f;

// A white disc filling the picture: the shape of the hole a tutorial's dim leaves over a round button.
inline constexpr char kTutorialHole[] = "tutorial_hole";

// Jobs that register the hand and the hole.
void AddTutorialArtJobs(ArtJobs& jobs);

}  // namespace game::art
