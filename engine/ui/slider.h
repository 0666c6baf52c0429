// Slider: a value between minValue and maxValue, shown by a fill rectangle and a handle.
//
// The value is always kept inside [minValue, maxValue] (rounded when
// wholeNumbers). SetValue notifies onValueChanged when the value changes;
// SetValueWithoutNotify never does. The optional fillRect spans from the
// start side to the value, and the optional handleRect sits at the value:
// the slider sets their anchors along its direction and lays them out. The
// pointer does not move a slider: it is a display.
//
// Copies start with no listeners: bind in the copy's own behaviours.
#pragma once

#include "engine/core/event_channel.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine::ui {

class RectTransform;

class Slider : public Cloneable<Slider, Component> {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Slider() = default;
  Slider(const Slider& other);

  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  EventChannel<float> onValueChanged;

  float Value() const { return value_; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // The value as a fraction 0..1 of the range (0 when the range is empty).
  float NormalizedValue() const;
  void SetNormalizedValue(float fraction);
  // Moves the fill and the handle to the value (after changing the range or the rectangles).
  void UpdateVisuals();

  void RemapReferences(const CloneMap& map) override;

 protected:
  void OnEnable() override { UpdateVisuals(); }

 private:
  float Clamped(float value) const;
  float value_ = 0.0f;
};

}  // namespace engine::ui
