// Tweens of interface values: colour, alpha, fill amount, slider value.
//
// Each tween's target is the component (its full object address, so
// tween::Kill(&image) stops it) and it ends silently once the component is
// destroyed. FadeTo moves only the alpha, so it can run beside a tween of the
// colour's rgb. SliderTo goes through Slider::SetValue and so notifies its
// listeners on every step. Main thread only.
#pragma once

#include <glm/vec4.hpp>

#include "engine/tween/tween.h"

namespace engine::ui {

class Graphic;
class Image;
class Slider;

tween::Handle ColorTo(Graphic& graphic, glm::vec4 color, float duration);
tween::Handle FadeTo(Graphic& graphic, float alpha, float duration);
tween::Handle FillTo(Image& image, float amount, float duration);
tween::Handle SliderTo(Slider& slider, float value, float duration);

}  // namespace engine::ui
