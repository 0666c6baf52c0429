// The camera rig that follows the hero: the rig moves smoothly onto its
// target every frame in the late step, after everything else has moved; the
// camera itself sits at a local offset under it. Disabled until the level
// starts.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace engine {

class FollowCamera : public Cloneable<FollowCamera, Behaviour> {
 public:
  Ref<GameObject> target;
  float smoothTime = 0.12f;  // seconds to close most of the gap

 protected:
  void OnLateUpdate() override;
};

}  // namespace engine
