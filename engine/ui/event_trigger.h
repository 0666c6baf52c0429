// EventTrigger: pointer channels of an element, for touch areas and custom controls.
//
// The pointer routing (pointer_routing.h) invokes pointerDown when the pointer
// goes down on the element, drag on every later frame the held pointer moved,
// and pointerUp when it comes up, wherever the pointer is by then. Listeners
// read the pointer itself (engine/input/input.h). Nothing is sent while the
// trigger is disabled or its object inactive.
//
// Copies start with no listeners: bind in the copy's own behaviours.
#pragma once

#include "engine/core/event_channel.h"
#include "engine/scene/component.h"

namespace engine::ui {

class EventTrigger : public Cloneable<EventTrigger, Component> {
 public:
  EventTrigger() = default;
  EventTrigger(const EventTrigger& other) : Cloneable(other) {}

  EventChannel<> pointerDown;
  EventChannel<> drag;
  EventChannel<> pointerUp;
};

}  // namespace engine::ui
