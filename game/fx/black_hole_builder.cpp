/*
 * Turns a level's data into scene objects in a single call. Decorations come first and stand on
 * their own; the sky lighting, star field, hole and lens follow only when the level has a black
 * hole. The lens goes onto a camera that must already be in the scene, and the hole must exist
 * before it because the lens keeps a reference to it.
 */
#include "game/fx/black_hole_builder.h"

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "game/art/space_art.h"
#include "game/fx/asteroid_rotation.h"
#include "game/fx/black_hole_camera.h"
#include "game/fx/black_hole_sphere.h"
#include "game/fx/look_at.h"
#include "game/fx/mouse_orbit.h"

namespace game {
namespace {

engine::GameObject& Look(engine::Scene& scene, const char* name, const char* mesh, const char* material) {
  engine::GameObject& o = scene.CreateObject(name);
  auto& look = o.AddComponent<engine::MeshRenderer>();
  look.mesh = mesh;
  look.sharedMaterials = {material};
  look.castShadows = false;  // far off in the sky
  return o;
}

// A kind other than Asteroid or Beacon takes the planet mesh and name. All kinds share one rock
// material, so mesh, scale and behaviour tell them apart.
void Decoration(engine::Scene& scene, const DecorationDefinition& d, engine::GameObject* hero) {
  const char* mesh = d.kind == DecorationKind::Asteroid ? art::kAsteroidMesh
                     : d.kind == DecorationKind::Beacon ? art::kBeaconMesh
                                                        : art::kPlanetMesh;
  const char* name = d.kind == DecorationKind::Asteroid ? "Asteroid"
                     : d.kind == DecorationKind::Beacon ? "Beacon"
                                                        : "Planet";
  engine::GameObject& o = Look(scene, name, mesh, art::kSpaceRockMaterial);
  o.transform().SetPosition(d.position);
  o.transform().SetLocalScale(glm::vec3(d.scale));
  switch (d.kind) {
    case DecorationKind::Asteroid:
      o.AddComponent<AsteroidRotation>().Rot = d.spin;
      break;
    case DecorationKind::Beacon:
      // hero is null when the scene has no "Player"; the beacon is still built, with an empty
      // Target.
      o.AddComponent<LookAt>().Target = hero;
      break;
    case DecorationKind::Planet:
      o.AddComponent<MouseOrbit>();
      break;
  }
}

}  // namespace

void BuildBlackHoleScenery(engine::Scene& scene, const LevelDefinition& level) {
  if (!level.blackHole && level.decorations.empty()) return;
  engine::GameObject* hero = scene.FindByName("Player");
  for (const DecorationDefinition& d : level.decorations) Decoration(scene, d, hero);
  // A level with decorations alone stops here and keeps its lighting as it was.
  if (!level.blackHole) return;

  // Space has one look in both phases: the level's own sky and light from the start.
  level.lighting.SetLightingForSecondPhase();
  Look(scene, "StarField", art::kStarFieldMesh, art::kStarMaterial);

  const BlackHoleDefinition& def = *level.blackHole;
  engine::GameObject& hole = Look(scene, "BlackHole", art::kBlackHoleMesh, art::kBlackHoleMaterial);
  hole.transform().SetPosition(def.position);
  hole.transform().SetLocalScale(glm::vec3(def.sphereRadius));
  hole.AddComponent<BlackHoleSphere>();

  engine::GameObject* eye = scene.FindByName("Main Camera");
  // Sky, hole and decorations are already built by now, so a missing camera costs only the lens.
  if (!eye) {
    engine::log::Warn("fx", level.name + ": no \"Main Camera\" to carry the black hole's lens; drawn without it");
    return;
  }
  auto& lens = eye->AddComponent<BlackHoleCamera>();
  lens.BlackHoleTransform = &hole;
  // The lens radius is separate from sphereRadius, which scales the visible mesh.
  lens.Radius = def.radius;
  lens.EinsteinRadiusCompliance = def.einsteinRadiusCompliance;
}

}  // namespace game
