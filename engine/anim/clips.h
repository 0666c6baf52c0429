// The game's ready-made clips, all procedural. Angles are modest so they read on any humanoid;
// swings are about each bone's local X axis (forward swing is negative, knees bend positive).
#pragma once

#include "engine/anim/clip.h"

namespace engine::anim {

Clip IdleClip();    // breathing: chest and shoulders rise and fall, loops every 3 s
Clip WalkClip();    // one stride a second: legs and arms swing in opposite phase, knees bend, hips bob
Clip FlinchClip();  // taking a hit: torso and head snap back and recover, 0.5 s
Clip RecoilClip();  // one shot: arms kick up, chest rocks back, 0.3 s
Clip ReloadClip();  // arms come in to swap a magazine and go back, 1.2 s

}  // namespace engine::anim
