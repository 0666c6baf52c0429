/*
 * Builds the hero and the enemy parts by adding coloured primitives to a mesh one after another,
 * the parts overlapping instead of being joined. The hero is laid out in fixed coordinates, up
 * from soles at y = 0. An enemy part is sized from its bone shape, built upright along +Y and then
 * turned onto the bone's axis; only the boots are added after that turn. Nothing is kept between
 * calls.
 */
#include "game/art/character_models.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "game/art/model_kit.h"

namespace game::art {
namespace {

using engine::anim::HumanBone;

// A limb's capsule from the joint along the bone, reaching a little past both ends.
void Limb(MeshData& m, float length, float radius, glm::vec4 color) {
  // Centred at half the bone's length, so the extra 1.2 radii are shared equally, 0.6 at each end,
  // and neighbouring limbs overlap at the joint when it bends.
  Put(m, prim::Capsule(radius, length + 1.2f * radius, 14, 4), {0.0f, 0.5f * length, 0.0f}, color);
}

}  // namespace

MeshData HeroModel() {
  const glm::vec4 body = kHeroColor, deep = Rgb(0.07f, 0.24f, 0.62f), belly = Rgb(0.78f, 0.9f, 1.0f);
  const glm::vec4 glove = Rgb(0.97f, 0.97f, 0.97f), boot = Rgb(0.16f, 0.18f, 0.26f), accent = Rgb(1.0f, 0.78f, 0.15f);
  MeshData m;
  // Feet and stubby legs.
  for (float side : {-1.0f, 1.0f}) {
    Put(m, prim::RoundedBox({0.2f, 0.13f, 0.3f}, 0.06f), {side * 0.16f, 0.065f, 0.04f}, boot);
    Put(m, prim::Capsule(0.1f, 0.34f, 14, 4), {side * 0.15f, 0.26f, 0.0f}, deep);
  }
  // The bean of a body, a pale belly and the head's top tuft.
  Put(m, prim::Capsule(0.39f, 1.0f, 28, 8), {0.0f, 0.76f, 0.0f}, body);
  // A unit sphere squashed by its scale. Its front reaches z = 0.24 + 0.16 = 0.40, just proud of
  // the body's 0.39 radius; the belt's outer edge at 0.405 still lies over both.
  Put(m, prim::Sphere(1.0f, 20, 10), {0.0f, 0.62f, 0.24f}, belly, 0, {}, {0.27f, 0.3f, 0.16f});
  Put(m, prim::Torus(0.37f, 0.035f, 32, 8), {0.0f, 0.55f, 0.0f}, deep);  // belt
  // Eyes with pupils, looking ahead.
  for (float side : {-1.0f, 1.0f}) {
    Put(m, prim::Sphere(0.095f, 16, 8), {side * 0.13f, 1.0f, 0.3f}, glove);
    Put(m, prim::Sphere(0.05f, 12, 6), {side * 0.13f, 1.0f, 0.385f}, Rgb(0.05f, 0.05f, 0.08f));
  }
  // Backpack and its lid, the most of the hero the follow camera sees besides the head.
  Put(m, prim::RoundedBox({0.46f, 0.5f, 0.22f}, 0.08f), {0.0f, 0.8f, -0.37f}, deep);
  // Centred on the pack's top edge (0.8 + 0.25 = 1.05), so half of the lid stands above it.
  Put(m, prim::RoundedBox({0.4f, 0.1f, 0.2f}, 0.04f), {0.0f, 1.05f, -0.38f}, accent);
  for (float side : {-1.0f, 1.0f})
    Put(m, prim::Box({0.06f, 0.5f, 0.04f}), {side * 0.16f, 0.82f, -0.26f}, accent, 0, {-8.0f, 0.0f, 0.0f});
  // Antenna.
  Put(m, prim::Cylinder(0.025f, 0.2f, 8), {0.0f, 1.34f, -0.05f}, deep);
  Put(m, prim::Sphere(0.075f, 14, 7), {0.0f, 1.45f, -0.05f}, accent);
  // Arms reaching forward to hold the weapon, gloves on the ends.
  Put(m, prim::Capsule(0.095f, 0.42f, 14, 4), {0.33f, 0.7f, 0.12f}, body, 0, {70.0f, 0.0f, 20.0f});
  Put(m, prim::Capsule(0.095f, 0.42f, 14, 4), {-0.3f, 0.72f, 0.16f}, body, 0, {75.0f, 0.0f, -35.0f});
  // The gloves have positions of their own, not derived from the arms' angles: move an arm and its
  // glove must be moved too.
  Put(m, prim::Sphere(0.11f, 14, 7), {0.35f, 0.54f, 0.3f}, glove);
  Put(m, prim::Sphere(0.11f, 14, 7), {-0.14f, 0.62f, 0.38f}, glove);
  return m;
}

// Works in the bone's frame, with the joint at the origin. A bone without a case in the switch
// comes back as an empty mesh.
MeshData EnemyPart(HumanBone bone, const engine::anim::BoneShape& shape) {
  const glm::vec4 suit = Rgb(0.86f, 0.2f, 0.17f), pants = Rgb(0.22f, 0.2f, 0.28f), skin = Rgb(0.98f, 0.78f, 0.62f);
  const glm::vec4 boot = Rgb(0.12f, 0.11f, 0.12f), dark = Rgb(0.08f, 0.06f, 0.06f);
  // Lower limits keep a bone with tiny or zero measures from giving a flat or inverted part; width
  // is never less than the bone's own thickness.
  const float length = std::max(shape.length, 0.05f);
  const float radius = std::max(shape.radius, 0.03f);
  const float width = std::max(shape.width, 2.0f * radius);
  MeshData m;  // built along +Y, turned onto the bone's axis at the end
  switch (bone) {
    case HumanBone::Hips:
      Put(m, prim::RoundedBox({width + 0.16f, length + 0.12f, 2.1f * radius}, 0.08f), {0.0f, 0.5f * length, 0.0f},
          pants);
      // Slightly wider and deeper than the hips box, or the belt would be hidden inside it.
      Put(m, prim::Box({width + 0.18f, 0.05f, 2.15f * radius}), {0.0f, length + 0.03f, 0.0f}, dark);
      break;
    case HumanBone::Spine:
      Put(m, prim::RoundedBox({width + 0.12f, length + 0.08f, 2.0f * radius}, 0.08f), {0.0f, 0.5f * length, 0.0f},
          suit);
      break;
    case HumanBone::Chest:
      Put(m, prim::RoundedBox({width + 0.16f, length + 0.02f, 2.2f * radius}, 0.1f), {0.0f, 0.5f * length, 0.0f}, suit);
      // Centred on the chest's front face (half of 2.2 radii), so half of its 0.04 thickness
      // shows.
      Put(m, prim::RoundedBox({0.6f * width, 0.4f * length, 0.04f}, 0.015f), {0.0f, 0.55f * length, 1.1f * radius},
          Shade(suit, 0.7f));
      for (float side : {-1.0f, 1.0f})
        Put(m, prim::Sphere(0.1f, 12, 6), {side * (0.5f * width + 0.08f), 0.9f * length, 0.0f}, Shade(suit, 0.85f));
      break;
    case HumanBone::Head: {
      // Bones up to 0.25 long get the smallest head, 0.2 in radius; above that it grows with the
      // bone.
      const float r = std::max(0.2f, 0.8f * length);
      Put(m, prim::Cylinder(0.07f, 0.1f, 10), {0.0f, 0.03f, 0.0f}, skin);
      Put(m, prim::Sphere(r, 18, 9), {0.0f, 0.05f + r, 0.0f}, skin);
      // A helmet over the top half, eyes and angry brows in front.
      std::vector<glm::vec2> dome = {{r * 1.08f, 0.0f}};
      // A quarter circle from rim to crown in 8 steps. The last point is set to exactly 0 because
      // the cosine of a rounded half pi is not quite zero, and the profile has to close on the
      // axis.
      for (int i = 1; i <= 8; ++i) {
        const float a = 1.5707963f * static_cast<float>(i) / 8.0f;
        dome.push_back({i == 8 ? 0.0f : r * 1.08f * std::cos(a), r * 1.08f * std::sin(a)});
      }
      // The tilt lifts the front rim clear of the eyes and brows.
      Put(m, prim::Lathe(dome, 18), {0.0f, 0.07f + r, 0.0f}, suit, 0, {-10.0f, 0.0f, 0.0f});
      for (float side : {-1.0f, 1.0f}) {
        Put(m, prim::Sphere(0.028f, 10, 5), {side * 0.055f, 0.02f + r, 0.9f * r}, dark);
        Put(m, prim::Box({0.06f, 0.016f, 0.02f}), {side * 0.055f, 0.065f + r, 0.92f * r}, dark, 0,
            {0.0f, 0.0f, side * -22.0f});
      }
      break;
    }
    case HumanBone::LeftUpperArm:
    case HumanBone::RightUpperArm:
      Limb(m, length, std::max(1.7f * radius, 0.095f), suit);
      break;
    case HumanBone::LeftLowerArm:
    case HumanBone::RightLowerArm:
      Limb(m, length, std::max(1.55f * radius, 0.085f), suit);
      Put(m, prim::Sphere(0.1f, 12, 6), {0.0f, length + 0.05f, 0.0f}, skin);
      break;
    case HumanBone::LeftUpperLeg:
    case HumanBone::RightUpperLeg:
      Limb(m, length, std::max(2.0f * radius, 0.11f), pants);
      break;
    case HumanBone::LeftLowerLeg:
    case HumanBone::RightLowerLeg:
      Limb(m, length, std::max(1.8f * radius, 0.1f), pants);
      break;
  }
  // glm::rotation needs unit vectors, and normalizing a zero axis would give NaNs, so a bone
  // without a direction stays upright.
  const glm::vec3 axis = glm::length(shape.axis) > 0.0f ? glm::normalize(shape.axis) : glm::vec3(0, 1, 0);
  const glm::quat turn = glm::rotation(glm::vec3(0, 1, 0), axis);
  MeshData out;
  prim::Append(out, m, glm::mat4_cast(turn));
  // Boots stay level, toes forward, whichever way the shin points.
  if (bone == HumanBone::LeftLowerLeg || bone == HumanBone::RightLowerLeg)
    Put(out, prim::RoundedBox({0.17f, 0.12f, 0.29f}, 0.05f), axis * length + glm::vec3(0.0f, 0.055f, 0.05f), boot);
  return out;
}

}  // namespace game::art
