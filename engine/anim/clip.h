// A procedural clip: a function of time that poses humanoid bones, with its length and loop flag.
//
// `sample` gets the state's time in seconds, already wrapped into [0, length) for a looping clip
// or held at length for a one-shot, and writes the bones it moves into a pose that starts at rest.
#pragma once

#include <functional>

#include "engine/anim/pose.h"

namespace engine::anim {

struct Clip {
  std::function<void(float time, Pose& pose)> sample;  // empty: the rest pose
  float length = 1.0f;                                 // seconds, > 0
  bool loop = false;
};

// The time handed to `sample` after `elapsed` seconds in a state playing `clip`.
float ClipTime(const Clip& clip, float elapsed);

}  // namespace engine::anim
