/*
 * Keeps a value within its range and mirrors it in the anchors of two optional rectangles. Each
 * setter ends in SetValueWithoutNotify, which clamps, stores and redraws; SetValue then tells the
 * listeners, who therefore see the visuals already updated.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine::ui {

Slider::Slider(const Slider& other)
    : Cloneable(other),
      minValue(other.minValue),
      maxValue(other.maxValue),
      wholeNumbers(other.wholeNumbers),
      direction(other.direction),
      fillRect(other.fillRect),
      handleRect(other.handleRect),
      value_(other.value_) {}

float Slider::Clamped(float value) const {
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  // NaN would pass through std::clamp unchanged, so it becomes the lower bound first.
  if (std::isnan(value)) value = lo;
  value = std::clamp(value, lo, hi);
  return wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) {
  const float before = value_;
  SetValueWithoutNotify(value);
  // Compares stored values: at a maximum of 10, asking for 12 when already at 10 notifies nobody.
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
  value_ = Clamped(value);
  UpdateVisuals();
}

float Slider::NormalizedValue() const {
  if (maxValue == minValue) return 0.0f;
  // Also holds for a range that runs downwards: from 10 to 0, the value 7.5 gives -2.5 / -10 =
  // 0.25.
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) { SetValue(minValue + (maxValue - minValue) * fraction); }

void Slider::UpdateVisuals() {
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  const float n = NormalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    // Reversed at 0.25, the fill spans 0.75 to 1. Anchors on the other axis are left alone.
    fill->anchorMin[axis] = reversed ? 1.0f - n : 0.0f;
    fill->anchorMax[axis] = reversed ? 1.0f : n;
    fill->Layout();
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1.0f - n : n;
    handle->Layout();
  }
}

void Slider::RemapReferences(const CloneMap& map) {
  map.Remap(fillRect);
  map.Remap(handleRect);
}

}  // namespace engine::ui
