// The interface's generated pictures: panels, buttons, bars, the joystick,
// the coin and small icons, sized for the 1080 x 1920 reference canvas.
//
// Pictures an Image tints (panels, bars, the marker, "white", "dim") are
// drawn in white and greys so the tint decides their colour; buttons carry
// their own colour. Registered in the sprite library by name.
#pragma once

#include <string>
#include <vector>

#include "game/art/art_jobs.h"

namespace game::art {

// One job a picture; each registers its picture under its name.
void AddInterfaceSpriteJobs(ArtJobs& jobs);
// Every name those jobs register.
std::vector<std::string> InterfaceSpriteNames();

}  // namespace game::art
