// How each of the game's sounds is made from tones and noise: short, soft at
// the onset and never clipped. Quiet loops for the music. Pure functions of
// their arguments, so the same sounds come out on every run.
#pragma once

#include "engine/audio/synth.h"
#include "game/fx/sounds.h"

namespace game::sounds {

// One cue; `step` is the combo step for the pickup and the coin (0 = the base pitch), ignored otherwise.
engine::audio::synth::Samples MakeCue(Cue cue, int step);
// A seamless loop of a few bars for a phase (empty for Music::None).
engine::audio::synth::Samples MakeMusic(Music music);

}  // namespace game::sounds
