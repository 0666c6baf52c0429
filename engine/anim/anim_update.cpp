#include "engine/anim/anim_update.h"

#include "engine/anim/animator_set.h"
#include "engine/scene/scene.h"

namespace engine::anim {

void UpdateScene(Scene& scene, float dt) {
  AnimatorSet* set = scene.FindModule<AnimatorSet>();
  if (!set) return;
  // Advancing never enables or disables an animator, so the list holds still while we walk it.
  for (const Ref<Animator>& ref : set->animators)
    if (Animator* a = ref.Get(); a && a->IsActiveAndEnabled()) a->Advance(dt);
}

}  // namespace engine::anim
