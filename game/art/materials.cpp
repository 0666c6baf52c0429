/*
 * Registers the game's shared materials by name: white lit ones for models that carry their
 * colours in their vertices, a body and a metal colour for each bullet type, gradient skies, and
 * unlit or particle ones for effects. Bullet and sky colours come from the model code. This has to
 * run before BulletIconsJob, which looks up the pickup colours by material name.
 */
#include "game/art/materials.h"

#include "engine/render/material.h"
#include "game/art/art_names.h"
#include "game/art/bullet_models.h"
#include "game/art/scenery_models.h"

namespace game::art {
namespace {

engine::Material Lit(glm::vec4 color) {
  engine::Material m;
  m.shader = "Standard";
  m.color = color;
  return m;
}

void Sky(const std::string& name, const LightingEnvironmentSO* lighting) {
  const SkyColors c = SkyColorsFor(name, lighting);
  engine::Material m;
  m.shader = "Skybox";
  m.color = c.horizon;
  m.SetVector("_SkyColor", c.sky);
  m.SetVector("_HorizonColor", c.horizon);
  m.SetVector("_GroundColor", c.ground);
  engine::RegisterMaterial(name, m);
}

}  // namespace

void RegisterMaterials(const GameContent& content) {
  // Models painted in vertex colours take white materials; a tween on the colour still tints them all.
  for (const char* name : {kHeroMaterial, kWeaponMaterial, kMagazineMaterial, kMagazineSlotMaterial, kEnemyBodyMaterial,
                           kFieldMaterial, kArenaMaterial, kSceneryMaterial, kCoinMaterial})
    engine::RegisterMaterial(name, Lit(glm::vec4(1.0f)));

  for (const auto& type : content.bulletTypes) {
    const BulletColors c = BulletColorsFor(*type);
    engine::RegisterMaterial(PickupMaterial(*type), Lit(c.body));
    engine::RegisterMaterial(PickupMetalMaterial(*type), Lit(c.metal));
  }
  engine::RegisterMaterial(content.bulletBlackMaterial, Lit({0.0f, 0.0f, 0.0f, 1.0f}));

  // With no lighting given, the colours come from the table in SkyColorsFor or its day defaults.
  Sky(kDaySky, nullptr);
  for (const LevelDefinition& level : content.levels)
    if (!level.lighting.skybox.empty()) Sky(level.lighting.skybox, &level.lighting);

  engine::Material trail;
  trail.shader = "Unlit";
  trail.color = {1.0f, 0.93f, 0.7f, 0.75f};
  engine::RegisterMaterial(kTrailMaterial, trail);
  engine::Material particle;
  particle.shader = "Particle";
  particle.texture = "particle";
  engine::RegisterMaterial(kParticleMaterial, particle);
  // Set after the plain particle material is registered, so the smoke one differs from it by this
  // value alone.
  particle.SetFloat("_Blend", 1.0f);  // dust and smoke darken what is behind them
  engine::RegisterMaterial(kSmokeParticleMaterial, particle);
}

}  // namespace game::art
