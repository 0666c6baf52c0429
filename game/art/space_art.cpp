/*
 * Builds the meshes of a black-hole scene in code and queues them, with their materials and
 * shaders, as jobs. Apart from the hole's plain sphere, each mesh comes from a function that joins
 * or bends primitives and writes colours into the vertices, so the rock and star materials only
 * pick a shader. Random shapes draw from a Dice with a fixed seed, local to its function, so the
 * builders share no state. Shaders and materials are registered by main-thread jobs.
 */
#include "game/art/space_art.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/black_hole_shaders.h"
#include "engine/render/material.h"
#include "engine/render/mesh_library.h"
#include "game/art/model_kit.h"

namespace game::art {
namespace {

// A unit-radius rock: a sphere pushed in and out by a few smooth bumps.
MeshData Asteroid() {
  MeshData m = prim::Sphere(1.0f, 14, 8);
  Dice dice(7u);
  glm::vec3 bumps[6];
  for (glm::vec3& b : bumps) b = glm::normalize(glm::vec3(dice.Range(-1, 1), dice.Range(-1, 1), dice.Range(-1, 1)));
  for (engine::Vertex& v : m.vertices) {
    const glm::vec3 n = glm::normalize(v.position);
    float k = 1.0f;
    // Even bumps push out, odd ones push in. The clamp limits a bump to its own half of the sphere
    // and the cube fades it smoothly towards the edge. Even if bumps of one kind coincided, k
    // would stay between 1 - 3 * 0.16 = 0.52 and 1 + 3 * 0.2 = 1.6, so the surface cannot fold
    // through the centre.
    for (int i = 0; i < 6; ++i) k += (i % 2 ? -0.16f : 0.2f) * std::pow(std::max(glm::dot(n, bumps[i]), 0.0f), 3.0f);
    v.position = n * k;
  }
  prim::PaintBy(m, [](const engine::Vertex& v) {
    return Mix(Rgb(0.36f, 0.32f, 0.3f), Rgb(0.55f, 0.5f, 0.45f), 0.5f + 0.5f * v.position.y);
  });
  return m;
}

// A dish on a mast, its dish facing +Z (what LookAt turns to the hero).
MeshData Beacon() {
  MeshData m;
  Put(m, prim::Cylinder(0.12f, 2.0f), {0.0f, -1.0f, 0.0f}, Rgb(0.6f, 0.62f, 0.66f));
  Put(m, prim::Frustum(0.25f, 1.1f, 0.45f), {0.0f, 0.2f, 0.1f}, Rgb(0.85f, 0.86f, 0.9f), 0, {90.0f, 0.0f, 0.0f});
  Put(m, prim::Sphere(0.16f), {0.0f, 0.2f, 0.7f}, Rgb(1.0f, 0.35f, 0.25f));
  return m;
}

// The bands are painted before the ring is added, so that they colour the sphere alone. The ring
// is a torus squashed to 0.15 of its height; its inner edge at 1.7 - 0.12 = 1.58 leaves a gap
// round the unit sphere.
MeshData RingedPlanet() {
  MeshData m = prim::Sphere(1.0f, 24, 12);
  prim::PaintBy(m, [](const engine::Vertex& v) {
    const float band = 0.5f + 0.5f * std::sin(v.position.y * 9.0f);
    return Mix(Rgb(0.55f, 0.4f, 0.7f), Rgb(0.8f, 0.65f, 0.85f), band);
  });
  Put(m, prim::Torus(1.7f, 0.12f, 40, 6), glm::vec3(0.0f), Rgb(0.9f, 0.8f, 0.6f), 0, {18.0f, 0.0f, 0.0f},
      {1.0f, 0.15f, 1.0f});
  return m;
}

// Small bright specks on a far shell above the horizon, within the cameras' far clip.
MeshData StarField() {
  MeshData m;
  const MeshData speck = prim::Box(glm::vec3(1.0f));
  Dice dice(11u);
  for (int i = 0; i < 320; ++i) {
    const float around = dice.Range(0.0f, 6.2831853f);
    // The arcsine of an even draw spreads the specks evenly over the shell's area instead of
    // crowding them overhead. A draw of 0.5 gives 30 degrees up; the lowest, -0.15, lies about 8.6
    // degrees below the horizon.
    const float up = std::asin(dice.Range(-0.15f, 1.0f));
    const float distance = dice.Range(600.0f, 850.0f);
    const glm::vec3 at =
        distance * glm::vec3(std::cos(up) * std::sin(around), std::sin(up), std::cos(up) * std::cos(around));
    const float size = dice.Range(1.2f, 3.2f);
    const float warm = dice.Next();
    Put(m, speck, at, Mix(Rgb(0.75f, 0.85f, 1.0f), Rgb(1.0f, 0.9f, 0.75f), warm), 0,
        {dice.Range(0, 90), dice.Range(0, 90), 0.0f}, glm::vec3(size));
  }
  return m;
}

}  // namespace

void AddSpaceArtJobs(ArtJobs& jobs) {
  jobs.Add(OnMainThread([] { engine::RegisterBlackHoleShaders(); }));
  jobs.Add(MeshJob(kBlackHoleMesh, [] { return prim::Sphere(1.0f, 32, 16); }));
  jobs.Add(OnMainThread([] {
    engine::Material hole;
    hole.shader = engine::kBlackHoleHorizonShader;
    hole.color = Rgb(1.0f, 0.62f, 0.3f);  // the glow at its rim
    engine::RegisterMaterial(kBlackHoleMaterial, hole);
  }));

  jobs.Add(MeshJob(kAsteroidMesh, [] { return Asteroid(); }));
  jobs.Add(MeshJob(kBeaconMesh, [] { return Beacon(); }));
  jobs.Add(MeshJob(kPlanetMesh, [] { return RingedPlanet(); }));
  jobs.Add(OnMainThread([] {
    engine::Material rock;
    rock.shader = "Standard";
    engine::RegisterMaterial(kSpaceRockMaterial, rock);
  }));

  jobs.Add(MeshJob(kStarFieldMesh, [] { return StarField(); }));
  jobs.Add(OnMainThread([] {
    engine::Material stars;
    // Unlit keeps the specks at their own vertex colours, whatever the level's lighting.
    stars.shader = "Unlit";
    engine::RegisterMaterial(kStarMaterial, stars);
  }));
}

}  // namespace game::art
