#include "game/art/art.h"

#include "engine/anim/humanoid_skeleton.h"
#include "engine/render/mesh_library.h"
#include "engine/render/primitives.h"
#include "engine/scene/scene.h"
#include "game/art/art_names.h"
#include "game/art/bullet_models.h"
#include "game/art/character_models.h"
#include "game/art/enemy_art.h"
#include "game/art/interface_sprites.h"
#include "game/art/magazine_models.h"
#include "game/art/materials.h"
#include "game/art/meta_art.h"
#include "game/art/model_icons.h"
#include "game/art/projectile_art.h"
#include "game/art/scenery_models.h"
#include "game/art/space_art.h"
#include "game/art/tutorial_art.h"
#include "game/art/weapon_models.h"
#include "game/magazine/magazine_slot_template.h"

namespace game {
namespace {

void RegisterEnemyParts() {
  // The parts are sized from the very skeleton the field builder gives every enemy.
  engine::Scene scratch("EnemyArt", -1, engine::Scene::Kind::Templates);
  engine::GameObject& root = scratch.CreateObject("Enemy");
  const engine::anim::HumanoidSkeleton& skeleton = engine::anim::BuildHumanoid(scratch, root);
  for (engine::anim::HumanBone bone : engine::anim::kAllHumanBones)
    engine::RegisterMesh(art::EnemyPartMesh(bone), art::EnemyPart(bone, skeleton.Shape(bone)));
}

}  // namespace

void RegisterArt(const GameContent& content) {
  engine::primitives::RegisterPrimitiveMeshes();
  art::RegisterMaterials(content);
  art::RegisterProjectileArt(content);

  engine::RegisterMesh(art::kHeroMesh, art::HeroModel());
  for (std::size_t w = 0; w < content.weapons.size(); ++w) {
    const int index = static_cast<int>(w);
    art::WeaponModels models = art::WeaponModelsFor(*content.weapons[w], index);
    for (int l = 0; l < art::kWeaponLevelModels; ++l)
      engine::RegisterMesh(art::WeaponLevelMesh(index, l), std::move(models.levels[static_cast<std::size_t>(l)]));
    engine::RegisterMesh(art::WeaponBaseMesh(index), std::move(models.base));
    art::RegisterWeaponPictures(*content.weapons[w], index);
  }

  engine::RegisterMesh(art::kMagazineSlotMesh, art::MagazineSlotModel());
  for (const auto& type : content.bulletTypes) {
    engine::RegisterMesh(art::PickupMesh(*type), art::BulletModel(*type));
    engine::RegisterMesh(
        art::MagazineMesh(type->itemIndex),
        art::MagazineModel(kStackingPointsPerMagazine, kStackingPointSpacing, art::BulletColorsFor(*type).body));
    art::RegisterBulletIcons(*type);
  }

  RegisterEnemyParts();
  art::RegisterEnemyArt();
  engine::RegisterMesh(art::kCoinMesh, art::CoinModel());
  for (const LevelDefinition& level : content.levels) {
    engine::RegisterMesh(art::FieldGroundMesh(level), art::FieldGround(level));
    engine::RegisterMesh(art::FieldSurroundingsMesh(level), art::FieldSurroundings(level));
    engine::RegisterMesh(art::ArenaGroundMesh(level), art::ArenaGround(level));
    engine::RegisterMesh(art::ArenaSurroundingsMesh(level), art::ArenaSurroundings(level));
  }

  art::RegisterInterfaceSprites();
  art::RegisterMetaArt();
  art::RegisterTutorialArt();
  art::RegisterSpaceArt();
}

}  // namespace game
