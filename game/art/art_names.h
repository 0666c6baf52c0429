// Names shared by the scene builders and the art: which mesh, material or
// sprite a part of a level scene uses. The art registers exactly these names
// (game/art/art.h); the builders only ever ask for them.
#pragma once

#include <string>

#include "engine/anim/human_bone.h"
#include "game/core/bullet_type_so.h"
#include "game/core/content.h"

namespace game::art {

inline constexpr int kWeaponLevelModels = 3;  // per weapon; the last one is its default magazine
// Blend shape 0 of a level model: weight 100 folds the part away, 0 shows it whole.
inline constexpr char kGrowShape[] = "Grow";

inline constexpr char kHeroMesh[] = "hero";
inline constexpr char kHeroMaterial[] = "hero";
inline constexpr char kWeaponMaterial[] = "weapon";
inline constexpr char kMagazineSlotMesh[] = "magazine_slot";
inline constexpr char kMagazineSlotMaterial[] = "magazine_slot";
inline constexpr char kMagazineMaterial[] = "magazine";
// One shared material for every part of every enemy; a dying enemy takes its own instances.
inline constexpr char kEnemyBodyMaterial[] = "enemy_body";
inline constexpr char kFieldMaterial[] = "ground_field";
inline constexpr char kArenaMaterial[] = "ground_arena";
inline constexpr char kSceneryMaterial[] = "scenery";
inline constexpr char kCoinMesh[] = "coin";
inline constexpr char kCoinMaterial[] = "coin";
inline constexpr char kTrailMaterial[] = "Trail";
inline constexpr char kParticleMaterial[] = "Particle";            // glowing: adds light
inline constexpr char kSmokeParticleMaterial[] = "ParticleSmoke";  // blended over the scene
// The first phase's sky; the second phase takes the level's own (LightingEnvironmentSO::skybox).
inline constexpr char kDaySky[] = "sky_day";

// A pickup's model and its two materials: body colour, then metal.
std::string PickupMesh(const BulletTypeSO& type);
std::string PickupMaterial(const BulletTypeSO& type);
std::string PickupMetalMaterial(const BulletTypeSO& type);

// A weapon's always-visible body, and the level models revealed as it grows.
std::string WeaponBaseMesh(int weaponIndex);
std::string WeaponLevelMesh(int weaponIndex, int level);

// The magazine model that carries bullets of one itemIndex.
std::string MagazineMesh(int itemIndex);

// The part of an enemy drawn on one bone of its humanoid skeleton, in the bone's frame.
std::string EnemyPartMesh(engine::anim::HumanBone bone);

// A level's grounds and what lies around them, by level name and size.
std::string FieldGroundMesh(const LevelDefinition& level);
std::string FieldSurroundingsMesh(const LevelDefinition& level);
std::string ArenaGroundMesh(const LevelDefinition& level);
std::string ArenaSurroundingsMesh(const LevelDefinition& level);

}  // namespace game::art
