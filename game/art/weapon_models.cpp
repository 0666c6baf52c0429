/*
 * Models three weapons from coloured primitives and picks one for a purchasable item. Each builder
 * fills a base body and three level parts, all placed in the same weapon space, so that they fit
 * together without further offsets. Level gives a finished part the blend shape that shrinks it
 * into its joint. WeaponModelsFor chooses the look and brings the part list to the expected
 * length; WholeWeapon merges a result into one static mesh.
 */
#include "game/art/weapon_models.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "game/art/art_names.h"
#include "game/art/model_kit.h"

namespace game::art {
namespace {

constexpr glm::vec3 kAlongZ{90.0f, 0.0f, 0.0f};  // turns a Y-axis primitive onto the barrel's axis

// A cylinder of `length` along Z centred at `at`.
void Tube(MeshData& m, float radius, float length, glm::vec3 at, glm::vec4 color, int segments = 18) {
  Put(m, prim::Cylinder(radius, length, segments), at, color, 0, kAlongZ);
}

// The handle and the trigger ring shared by the three weapons. The ring is turned about Z so that
// its hole faces sideways.
void Grip(MeshData& m, glm::vec4 color) {
  Put(m, prim::RoundedBox({0.1f, 0.24f, 0.12f}, 0.035f), {0.0f, -0.07f, 0.0f}, color, 0, {-14.0f, 0.0f, 0.0f});
  Put(m, prim::Torus(0.05f, 0.012f, 16, 6), {0.0f, -0.02f, 0.1f}, color, 0, {0.0f, 0.0f, 90.0f});
}

// Call this only once the part has all its primitives: the collapse shape is computed from the
// vertices present now, so later ones would not be covered by it. The joint should lie inside or
// on the body, where the shrunken part is out of sight.
MeshData Level(MeshData parts, glm::vec3 joint) {
  parts.blendShapes.push_back(prim::CollapseShape(parts, kGrowShape, joint));
  return parts;
}

WeaponModels Blaster() {
  const glm::vec4 white = Rgb(0.93f, 0.95f, 0.97f), teal = Rgb(0.1f, 0.78f, 0.82f), dark = Rgb(0.26f, 0.28f, 0.32f);
  WeaponModels w;
  MeshData& b = w.base;
  Put(b, prim::RoundedBox({0.17f, 0.2f, 0.46f}, 0.06f), {0.0f, 0.1f, 0.18f}, white);
  Put(b, prim::RoundedBox({0.1f, 0.05f, 0.3f}, 0.02f), {0.0f, 0.215f, 0.15f}, teal);
  // The strips are centred at 0.087 with half a width of 0.005, so they reach from 0.082 to 0.092.
  // The body's side is at 0.085: they sink in a little and stand proud of it, which avoids two
  // faces flickering in one plane.
  for (float side : {-1.0f, 1.0f}) Put(b, prim::Box({0.01f, 0.04f, 0.34f}), {side * 0.087f, 0.1f, 0.18f}, teal);
  Tube(b, 0.05f, 0.36f, {0.0f, 0.1f, 0.58f}, dark);
  // The ring closes the barrel's end: its front lies at 0.78 + 0.022, about the muzzle's z of 0.8.
  Put(b, prim::Torus(0.055f, 0.022f, 20, 8), {0.0f, 0.1f, 0.78f}, teal, 0, kAlongZ);
  Grip(b, dark);

  MeshData scope;
  Put(scope, prim::RoundedBox({0.05f, 0.05f, 0.08f}, 0.015f), {0.0f, 0.255f, 0.12f}, dark);
  Tube(scope, 0.042f, 0.22f, {0.0f, 0.3f, 0.14f}, teal);
  // Thinner than the tube around it but 0.006 longer, so only 0.003 shows at either end.
  Tube(scope, 0.034f, 0.226f, {0.0f, 0.3f, 0.14f}, Rgb(0.1f, 0.2f, 0.25f));  // the lenses at both ends
  MeshData shroud;
  Put(shroud, prim::Frustum(0.08f, 0.068f, 0.22f, 20), {0.0f, 0.1f, 0.6f}, white, 0, kAlongZ);
  for (float side : {-1.0f, 1.0f})
    Put(shroud, prim::RoundedBox({0.03f, 0.12f, 0.2f}, 0.012f), {side * 0.095f, 0.16f, 0.56f}, teal, 0,
        {0.0f, 0.0f, side * -20.0f});
  MeshData clip;
  Put(clip, prim::RoundedBox({0.08f, 0.2f, 0.1f}, 0.025f), {0.0f, -0.07f, 0.27f}, teal);
  Put(clip, prim::Box({0.084f, 0.03f, 0.06f}), {0.0f, -0.1f, 0.27f}, white);
  // The order is the order in which the parts are numbered, with the magazine last. The scope's
  // joint at height 0.22 lies within the teal top strip, which spans 0.19 to 0.24.
  w.levels = {Level(scope, {0.0f, 0.22f, 0.14f}), Level(shroud, {0.0f, 0.1f, 0.45f}),
              Level(clip, {0.0f, 0.01f, 0.27f})};
  return w;
}

WeaponModels Repeater() {
  const glm::vec4 metal = Rgb(0.32f, 0.34f, 0.38f), orange = Rgb(1.0f, 0.55f, 0.15f), steel = Rgb(0.6f, 0.62f, 0.66f);
  WeaponModels w;
  MeshData& b = w.base;
  Put(b, prim::RoundedBox({0.18f, 0.2f, 0.5f}, 0.05f), {0.0f, 0.09f, 0.15f}, metal);
  Put(b, prim::RoundedBox({0.19f, 0.07f, 0.1f}, 0.02f), {0.0f, 0.1f, 0.3f}, orange);
  Put(b, prim::RoundedBox({0.12f, 0.14f, 0.22f}, 0.04f), {0.0f, 0.05f, -0.17f}, metal);
  for (int i = 0; i < 3; ++i) {
    // Puts the barrels at 90, 210 and 330 degrees round the axis, the first on top. Their outer
    // edges reach 0.045 + 0.027 = 0.072 from the axis, so the rings of radius 0.085 below enclose
    // them.
    const float a = glm::radians(90.0f + 120.0f * static_cast<float>(i));
    Tube(b, 0.027f, 0.4f, {0.045f * std::cos(a), 0.1f + 0.045f * std::sin(a), 0.6f}, steel, 12);
  }
  for (float z : {0.44f, 0.74f}) Tube(b, 0.085f, 0.03f, {0.0f, 0.1f, z}, orange, 20);
  Grip(b, Shade(metal, 0.8f));

  MeshData handle;
  Put(handle, prim::RoundedBox({0.045f, 0.045f, 0.28f}, 0.02f), {0.0f, 0.31f, 0.14f}, orange);
  for (float z : {0.03f, 0.25f}) Put(handle, prim::RoundedBox({0.04f, 0.12f, 0.04f}, 0.015f), {0.0f, 0.25f, z}, orange);
  MeshData drum;
  Put(drum, prim::Cylinder(0.1f, 0.08f, 22), {0.14f, 0.06f, 0.17f}, orange, 0, {0.0f, 0.0f, 90.0f});
  // The hub is narrower than the drum but 0.01 longer, so it stands 0.005 out of both faces.
  Put(drum, prim::Cylinder(0.06f, 0.09f, 16), {0.14f, 0.06f, 0.17f}, metal, 0, {0.0f, 0.0f, 90.0f});
  MeshData box;
  Put(box, prim::RoundedBox({0.1f, 0.22f, 0.14f}, 0.025f), {0.0f, -0.09f, 0.29f}, metal, 0, {8.0f, 0.0f, 0.0f});
  Put(box, prim::Box({0.104f, 0.04f, 0.1f}), {0.0f, -0.12f, 0.3f}, orange, 0, {8.0f, 0.0f, 0.0f});
  w.levels = {Level(handle, {0.0f, 0.2f, 0.14f}), Level(drum, {0.09f, 0.06f, 0.17f}), Level(box, {0.0f, 0.0f, 0.28f})};
  return w;
}

WeaponModels Cannon() {
  const glm::vec4 olive = Rgb(0.4f, 0.5f, 0.26f), deep = Rgb(0.27f, 0.34f, 0.18f), black = Rgb(0.14f, 0.14f, 0.15f);
  const glm::vec4 brass = Rgb(0.95f, 0.72f, 0.28f);
  WeaponModels w;
  MeshData& b = w.base;
  Put(b, prim::RoundedBox({0.22f, 0.24f, 0.4f}, 0.07f), {0.0f, 0.09f, 0.05f}, olive);
  Tube(b, 0.085f, 0.56f, {0.0f, 0.1f, 0.5f}, deep, 22);
  Put(b, prim::Frustum(0.085f, 0.11f, 0.1f, 22), {0.0f, 0.1f, 0.77f}, black, 0, kAlongZ);
  Put(b, prim::RoundedBox({0.2f, 0.2f, 0.06f}, 0.03f), {0.0f, 0.09f, -0.17f}, black);
  Grip(b, black);

  MeshData sights;
  Put(sights, prim::RoundedBox({0.035f, 0.09f, 0.04f}, 0.01f), {0.0f, 0.215f, 0.7f}, black);
  // The rear ring and the front post belong to one part, so they shrink together into a single
  // joint between them.
  Put(sights, prim::Torus(0.04f, 0.012f, 16, 6), {0.0f, 0.27f, 0.12f}, black, 0, kAlongZ);
  Put(sights, prim::RoundedBox({0.03f, 0.06f, 0.03f}, 0.01f), {0.0f, 0.225f, 0.12f}, black);
  // The bands' inner radius, 0.09 - 0.022 = 0.068, is less than the barrel's 0.085, so they sit
  // sunk into it with no gap.
  MeshData bands;
  for (float z : {0.34f, 0.5f, 0.64f})
    Put(bands, prim::Torus(0.09f, 0.022f, 22, 8), {0.0f, 0.1f, z}, black, 0, kAlongZ);
  Put(bands, prim::RoundedBox({0.3f, 0.07f, 0.08f}, 0.02f), {0.0f, 0.1f, 0.84f}, black);
  MeshData shell;
  Put(shell, prim::Cylinder(0.07f, 0.22f, 18), {0.0f, -0.1f, 0.28f}, brass);
  Put(shell, prim::Cylinder(0.075f, 0.05f, 18), {0.0f, -0.02f, 0.28f}, deep);
  w.levels = {Level(sights, {0.0f, 0.2f, 0.45f}), Level(bands, {0.0f, 0.1f, 0.5f}), Level(shell, {0.0f, 0.0f, 0.28f})};
  return w;
}

}  // namespace

// The index gives a fallback look, and a known word in the name, in any letter case, overrides it.
// The checks run in turn without an else, so the last match wins: a name with both "blaster" and
// "cannon" gets the cannon.
WeaponModels WeaponModelsFor(const PurchasableSO& weapon, int weaponIndex) {
  std::string name = weapon.itemName;
  // The unsigned char matters: std::tolower is undefined for negative values, which a plain char
  // can hold for non-ASCII letters.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  // Clamped before the remainder, which would be negative for a negative index: -1 gives look 0,
  // and 4 gives look 1.
  int look = std::max(weaponIndex, 0) % 3;
  if (name.find("blaster") != std::string::npos) look = 0;
  if (name.find("repeater") != std::string::npos) look = 1;
  if (name.find("cannon") != std::string::npos) look = 2;
  WeaponModels w = look == 0 ? Blaster() : look == 1 ? Repeater() : Cannon();
  // The builders supply three parts. A larger count adds empty meshes at the end, where the
  // default magazine is expected, and a smaller one cuts the magazine off, so change the count and
  // the builders together.
  w.levels.resize(kWeaponLevelModels);
  // Padding meshes have no blend shape yet; they get one so that blend shape 0 exists on every
  // level model.
  for (MeshData& level : w.levels)
    if (level.blendShapes.empty()) level.blendShapes.push_back(prim::CollapseShape(level, kGrowShape, {}));
  return w;
}

MeshData WholeWeapon(const WeaponModels& models) {
  MeshData whole;
  prim::Append(whole, models.base, glm::mat4(1.0f));
  for (const MeshData& level : models.levels) {
    // Works on a copy, as the models are const. Without its blend shapes a part keeps its plain
    // vertices, which are its full size, and the merged mesh has nothing left to animate.
    MeshData shown = level;
    shown.blendShapes.clear();
    prim::Append(whole, shown, glm::mat4(1.0f));
  }
  return whole;
}

}  // namespace game::art
