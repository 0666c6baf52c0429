/*
 * Each function hands the tween engine a getter and a setter that hold a raw pointer to the
 * component, along with its life token, which ties the tween to the component's lifetime. Graphic
 * colours are written straight to the field, while image and slider values go through their
 * setters.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"

namespace engine::ui {
namespace {

// The address the game passes to tween::Kill is that of the most derived component.
const void* TargetOf(const Component& c) { return dynamic_cast<const void*>(&c); }

}  // namespace

// Writes all four channels, so beside a FadeTo on the same graphic both set the alpha and the
// later write stands.
tween::Handle ColorTo(Graphic& graphic, glm::vec4 color, float duration) {
  Graphic* g = &graphic;
  return tween::To<glm::vec4>(
      TargetOf(graphic), graphic.LifeToken(), [g] { return g->color; }, [g](glm::vec4 c) { g->color = c; }, color,
      duration);
}

tween::Handle FadeTo(Graphic& graphic, float alpha, float duration) {
  Graphic* g = &graphic;
  return tween::To<float>(
      TargetOf(graphic), graphic.LifeToken(), [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha,
      duration);
}

tween::Handle FillTo(Image& image, float amount, float duration) {
  Image* i = &image;
  return tween::To<float>(
      TargetOf(image), image.LifeToken(), [i] { return i->FillAmount(); }, [i](float f) { i->SetFillAmount(f); },
      amount, duration);
}

tween::Handle SliderTo(Slider& slider, float value, float duration) {
  Slider* s = &slider;
  return tween::To<float>(
      TargetOf(slider), slider.LifeToken(), [s] { return s->Value(); }, [s](float v) { s->SetValue(v); }, value,
      duration);
}

}  // namespace engine::ui
