// The game's data assets, read once from the content folder when the program
// starts and kept for the life of the process.
//
// Files (all JSON): game.json (settings, pools, the level files in build
// order), bullet_types.json, purchasables.json (weapons and upgrades),
// growth_stages.json and one file per level under levels/. Reading checks
// everything; the first fault throws ContentError with one line naming the
// file, the field and what is wrong.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/curve.h"
#include "game/core/bullet_type_so.h"
#include "game/core/pool_object.h"
#include "game/core/purchasable_so.h"
#include "game/core/upgrade_so.h"
#include "game/level/lighting_environment_so.h"

namespace game {

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PoolSpec {
  std::string templateName;
  int count = 0;
};

struct PickupPlacement {
  int type = 0;  // index into the bullet types
  glm::vec3 position{0.0f};
  bool bonus = false;
  bool active = false;
};

// Fire buttons of the second phase: one per bullet type a level can hand over, two lines of five at most.
inline constexpr int kFireButtonSlots = 10;
// Enemies and the firing position keep this far inside the arena's edge, where the navigation mesh ends.
inline constexpr float kArenaEdgeMargin = 0.5f;
// Enemies walk to the world origin and stop a unit short; the hero must stand close enough to be reached.
inline constexpr float kFiringPositionReach = 1.5f;

struct EnemyPlacement {
  glm::vec3 position{0.0f};
  bool active = true;
};

// A black hole hanging in a level's sky, bending the picture behind it (game/fx/black_hole_camera.h).
struct BlackHoleDefinition {
  glm::vec3 position{0.0f};
  float radius = 0.5f;        // the lens (BlackHoleCamera::Radius), above 0
  float sphereRadius = 1.0f;  // the dark sphere, world units, above 0
  bool einsteinRadiusCompliance = false;
};

// Scenery that moves: "asteroid" spins by `spin` (degrees per second), "beacon" keeps facing the hero, "planet"
// turns with the pointer's movement.
enum class DecorationKind { Asteroid, Beacon, Planet };
struct DecorationDefinition {
  DecorationKind kind = DecorationKind::Asteroid;
  glm::vec3 position{0.0f};
  float scale = 1.0f;  // above 0
  glm::vec3 spin{0.0f};
};

// One level scene: its designer values, the first-phase field and the second phase.
struct LevelDefinition {
  std::filesystem::path file;
  std::string name;
  int levelDurationInSecond = 0;
  float percentToComplete = 80.0f;
  bool isCompletingRewardWeapon = false;
  int winCoinReward = 0;
  int failCoinReward = 0;
  float fieldWidth = 20.0f;   // the first-phase ground, centred on the origin (x)
  float fieldLength = 60.0f;  // (z)
  glm::vec3 heroStart{0.0f};
  std::vector<PickupPlacement> pickups;
  std::vector<std::vector<EnemyPlacement>> enemyWaves;
  glm::vec3 secondPhaseWeaponPosition{0.0f};
  glm::vec3 secondPhaseWeaponRotation{0.0f};  // Euler degrees
  glm::vec3 secondPhaseCameraPosition{0.0f};
  glm::vec3 secondPhaseCameraRotation{0.0f};
  float arenaWidth = 20.0f;
  float arenaLength = 40.0f;
  LightingEnvironmentSO lighting;
  std::optional<BlackHoleDefinition> blackHole;   // optional "blackHole"
  std::vector<DecorationDefinition> decorations;  // optional "decorations"
};

struct GameContent {
  std::filesystem::path root;
  std::vector<std::unique_ptr<BulletTypeSO>> bulletTypes;  // unlock order; itemIndex is the position
  std::vector<std::unique_ptr<PurchasableSO>> weapons;     // weapon index 0, 1, 2, ...
  std::vector<std::unique_ptr<PurchasableSO>> upgrades;    // time, size, power
  std::vector<std::unique_ptr<UpgradeSO>> growthStages;    // ordered by growth
  PoolSpec particlePool;
  PoolSpec deathParticlePool;
  PoolSpec powerOnUiPool;
  bool reloadWhenMagEmpty = false;
  std::vector<int> magazineMultiplierByIndex;
  engine::AnimationCurve bulletHeightCurve;
  std::string bulletBlackMaterial;
  std::vector<LevelDefinition> levels;  // build indices 1..N-1

  // Raw pointers into the lists above, the form the behaviours hold.
  std::vector<BulletTypeSO*> BulletTypes() const;
  std::vector<PurchasableSO*> Weapons() const;
  std::vector<PurchasableSO*> Upgrades() const;
  std::vector<UpgradeSO*> GrowthStages() const;
};

// Reads and checks the content folder. Throws ContentError.
std::unique_ptr<GameContent> LoadContent(const std::filesystem::path& root);

}  // namespace game
