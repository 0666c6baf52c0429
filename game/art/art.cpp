#include "game/art/art.h"

#include <functional>
#include <memory>

#include "engine/anim/humanoid_skeleton.h"
#include "engine/render/mesh_library.h"
#include "engine/render/primitives.h"
#include "engine/scene/scene.h"
#include "game/art/art_jobs.h"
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

// A job that makes one mesh and registers it under `name`.
art::ArtJob MeshJob(std::string name, std::function<engine::MeshData()> make) {
  return [name = std::move(name), make = std::move(make)]() -> art::Registration {
    auto mesh = std::make_shared<engine::MeshData>(make());
    return [name, mesh] { engine::RegisterMesh(name, std::move(*mesh)); };
  };
}

// Work that touches a registry itself stays on the main thread, in its place in the order.
art::ArtJob OnMainThread(std::function<void()> work) {
  return [work = std::move(work)]() -> art::Registration { return work; };
}

}  // namespace

void RegisterArt(const GameContent& content) {
  engine::primitives::RegisterPrimitiveMeshes();
  art::RegisterMaterials(content);
  art::RegisterProjectileArt(content);

  art::ArtJobs jobs;
  jobs.Add(MeshJob(art::kHeroMesh, [] { return art::HeroModel(); }));
  for (std::size_t w = 0; w < content.weapons.size(); ++w) {
    const PurchasableSO& weapon = *content.weapons[w];
    const int index = static_cast<int>(w);
    jobs.Add([&weapon, index]() -> art::Registration {
      auto models = std::make_shared<art::WeaponModels>(art::WeaponModelsFor(weapon, index));
      art::Registration pictures = art::MakeWeaponPictures(weapon, *models);
      return [index, models, pictures] {
        for (int l = 0; l < art::kWeaponLevelModels; ++l)
          engine::RegisterMesh(art::WeaponLevelMesh(index, l), std::move(models->levels[static_cast<std::size_t>(l)]));
        engine::RegisterMesh(art::WeaponBaseMesh(index), std::move(models->base));
        if (pictures) pictures();
      };
    });
  }

  jobs.Add(MeshJob(art::kMagazineSlotMesh, [] { return art::MagazineSlotModel(); }));
  for (const auto& type : content.bulletTypes) {
    const BulletTypeSO& t = *type;
    jobs.Add(MeshJob(art::PickupMesh(t), [&t] { return art::BulletModel(t); }));
    jobs.Add(MeshJob(art::MagazineMesh(t.itemIndex), [&t] {
      return art::MagazineModel(kStackingPointsPerMagazine, kStackingPointSpacing, art::BulletColorsFor(t).body);
    }));
    jobs.Add(art::BulletIconsJob(t));
  }

  jobs.Add(OnMainThread([] {
    RegisterEnemyParts();
    art::RegisterEnemyArt();
  }));
  jobs.Add(MeshJob(art::kCoinMesh, [] { return art::CoinModel(); }));
  for (const LevelDefinition& level : content.levels) {
    jobs.Add(MeshJob(art::FieldGroundMesh(level), [&level] { return art::FieldGround(level); }));
    jobs.Add(MeshJob(art::FieldSurroundingsMesh(level), [&level] { return art::FieldSurroundings(level); }));
    jobs.Add(MeshJob(art::ArenaGroundMesh(level), [&level] { return art::ArenaGround(level); }));
    jobs.Add(MeshJob(art::ArenaSurroundingsMesh(level), [&level] { return art::ArenaSurroundings(level); }));
  }

  art::AddInterfaceSpriteJobs(jobs);
  jobs.Add(OnMainThread([] {
    art::RegisterMetaArt();
    art::RegisterTutorialArt();
    art::RegisterSpaceArt();
  }));
  jobs.Run();
}

}  // namespace game
