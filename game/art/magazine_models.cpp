/*
 * Builds the slot's little cart and the magazine casing from overlapping primitives, each in one
 * go and without shared state. The cart has fixed measures hung from the ground height, while the
 * casing's length and sockets follow from the number of stacking points and their spacing.
 */
#include "game/art/magazine_models.h"

#include "game/art/model_kit.h"

namespace game::art {

MeshData MagazineSlotModel() {
  const glm::vec4 wood = Rgb(0.64f, 0.43f, 0.26f), tyre = Rgb(0.17f, 0.17f, 0.19f), hub = Rgb(1.0f, 0.8f, 0.2f);
  const glm::vec4 iron = Rgb(0.42f, 0.43f, 0.46f);
  // The origin is the ride height above the ground. Wheel centres sit one wheel radius above the
  // ground, so the tyres just touch it.
  const float ground = -kSlotRideHeight, wheel = 0.1f, deck = ground + 0.13f;
  MeshData m;
  for (float side : {-1.0f, 1.0f}) {
    Put(m, prim::RoundedBox({0.1f, 0.07f, 0.72f}, 0.03f), {side * 0.45f, deck, 0.0f}, wood);
    // The same sign serves both axes: x for the long rails, z for the cross rails.
    Put(m, prim::RoundedBox({1.0f, 0.07f, 0.1f}, 0.03f), {0.0f, deck, side * 0.3f}, wood);
    // Spokes holding the cradle ring an explosive bullet sits in.
    Put(m, prim::Box({0.28f, 0.03f, 0.04f}), {side * 0.3f, deck + 0.03f, 0.0f}, iron);
    for (float end : {-1.0f, 1.0f}) {
      const glm::vec3 at(side * 0.535f, ground + wheel, end * 0.22f);
      // Turned a quarter about Z so that the upright cylinder's axis becomes the axle, along X.
      Put(m, prim::Cylinder(wheel, 0.07f, 20), at, tyre, 0, {0.0f, 0.0f, 90.0f});
      Put(m, prim::Cylinder(0.04f, 0.08f, 12), at, hub, 0, {0.0f, 0.0f, 90.0f});
    }
  }
  Put(m, prim::Torus(0.16f, 0.028f, 24, 8), {0.0f, deck + 0.03f, 0.0f}, iron);
  Put(m, prim::RoundedBox({0.05f, 0.05f, 0.26f}, 0.02f), {0.0f, deck, 0.46f}, iron);
  Put(m, prim::Torus(0.05f, 0.015f, 14, 6), {0.0f, deck, 0.61f}, iron);
  return m;
}

MeshData MagazineModel(int stackingPoints, float spacing, glm::vec4 bulletColor) {
  const glm::vec4 metal = Rgb(0.3f, 0.32f, 0.36f), brass = Rgb(0.95f, 0.72f, 0.28f), hole = Rgb(0.07f, 0.07f, 0.08f);
  // Never shorter than 1, even with no points. Four points 0.3 apart give 1.3.
  const float length = std::max(1.0f, spacing * static_cast<float>(stackingPoints) + 0.1f);
  MeshData m;
  Put(m, prim::RoundedBox({length, 0.16f, 0.36f}, 0.05f), {0.0f, -0.18f, 0.0f}, metal);
  for (float side : {-1.0f, 1.0f}) {
    Put(m, prim::Box({length - 0.1f, 0.05f, 0.012f}), {0.0f, -0.18f, side * 0.18f}, bulletColor);
    Put(m, prim::RoundedBox({0.03f, 0.12f, 0.3f}, 0.01f), {side * (0.5f * length + 0.005f), -0.18f, 0.0f}, bulletColor);
  }
  // One socket per stacking point: a brass ring round a dark hole, its top at the point's height - 0.1.
  for (int p = 0; p < stackingPoints; ++p) {
    // Centres the row on the origin: four points 0.3 apart land at -0.45, -0.15, 0.15 and 0.45.
    const float x = (static_cast<float>(p) - 0.5f * static_cast<float>(stackingPoints - 1)) * spacing;
    Put(m, prim::Torus(0.11f, 0.022f, 24, 8), {x, -0.098f, 0.0f}, brass);
    // Its top, at -0.094, clears the casing's top at -0.1, so the two faces don't flicker.
    Put(m, prim::Cylinder(0.095f, 0.012f, 20), {x, -0.1f, 0.0f}, hole);
  }
  return m;
}

}  // namespace game::art
