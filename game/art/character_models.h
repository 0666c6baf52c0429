// The characters: the hero, and the parts an enemy is drawn with.
//
// The hero stands on its origin facing +Z, about 1.45 tall: a chunky blue
// fellow with big eyes, a backpack and an antenna that read from the
// top-down camera behind it. Its right hand (+X) meets the weapon's grip.
// An enemy is a humanoid (engine/anim/humanoid_skeleton.h): one mesh per
// bone, in that bone's own frame, sized from the bone shapes of a standard
// skeleton, so the parts follow the bones when the ragdoll takes over.
// One sub-mesh each, coloured by vertex colours under a white material.
#pragma once

#include <glm/vec4.hpp>

#include "engine/anim/human_bone.h"
#include "engine/anim/humanoid_skeleton.h"
#include "engine/render/mesh_data.h"

namespace game::art {

inline constexpr glm::vec4 kHeroColor{0.12f, 0.45f, 1.0f, 1.0f};

engine::MeshData HeroModel();
engine::MeshData EnemyPart(engine::anim::HumanBone bone, const engine::anim::BoneShape& shape);

}  // namespace game::art
