/*
 * Turns the loaded content into an ordered list of art jobs and starts worker threads on it.
 * Materials, primitives and projectile art are registered at once on the calling thread; the rest
 * is queued, mostly as jobs that build models on a worker and return a closure that registers them
 * when Finish runs. Jobs capture references into the content, so it must stay in place and
 * unchanged until then.
 */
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

// Builds a throwaway skeleton in a scene of its own and registers one mesh per bone from that
// bone's shape. The scene ends with the function; the meshes stay in the library.
void RegisterEnemyParts() {
  // The parts are sized from the very skeleton the field builder gives every enemy.
  engine::Scene scratch("EnemyArt", -1, engine::Scene::Kind::Templates);
  engine::GameObject& root = scratch.CreateObject("Enemy");
  const engine::anim::HumanoidSkeleton& skeleton = engine::anim::BuildHumanoid(scratch, root);
  for (engine::anim::HumanBone bone : engine::anim::kAllHumanBones)
    engine::RegisterMesh(art::EnemyPartMesh(bone), art::EnemyPart(bone, skeleton.Shape(bone)));
}

}  // namespace

// The temporary job list lives to the end of the statement, so Finish has joined the workers
// before it is destroyed.
void RegisterArt(const GameContent& content) { StartArt(content)->Finish(); }

std::unique_ptr<art::ArtJobs> StartArt(const GameContent& content) {
  engine::primitives::RegisterPrimitiveMeshes();
  art::RegisterMaterials(content);
  art::RegisterProjectileArt(content);

  auto pending = std::make_unique<art::ArtJobs>();
  art::ArtJobs& jobs = *pending;
  jobs.Add(art::MeshJob(art::kHeroMesh, [] { return art::HeroModel(); }));
  for (std::size_t w = 0; w < content.weapons.size(); ++w) {
    const PurchasableSO& weapon = *content.weapons[w];
    const int index = static_cast<int>(w);
    jobs.Add([&weapon, index]() -> art::Registration {
      // The pictures are made while the models are still whole. The inner closure holds the models
      // by shared_ptr because std::function needs a copyable callable, and its moves empty them,
      // so this registration is good for one run.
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

  jobs.Add(art::MeshJob(art::kMagazineSlotMesh, [] { return art::MagazineSlotModel(); }));
  for (const auto& type : content.bulletTypes) {
    const BulletTypeSO& t = *type;
    jobs.Add([&t]() -> art::Registration {
      auto full = std::make_shared<engine::MeshData>(art::BulletModel(t));
      auto far = std::make_shared<engine::MeshData>(art::BulletModel(t, true));
      return [name = art::PickupMesh(t), full, far] {
        engine::RegisterMesh(name, std::move(*full));
        engine::RegisterFarMesh(name, std::move(*far), art::kBulletFarBelowPixels);
      };
    });
    // The name is made here on the calling thread, and only the model is left to a worker.
    jobs.Add(art::MeshJob(art::MagazineMesh(t.itemIndex), [&t] {
      return art::MagazineModel(kStackingPointsPerMagazine, kStackingPointSpacing, art::BulletColorsFor(t).body);
    }));
    jobs.Add(art::BulletIconsJob(t));
  }

  // This work builds a scene and writes to the mesh library, so it waits for Finish and runs
  // there, after the bullet registrations and before the coin's.
  jobs.Add(art::OnMainThread([] {
    RegisterEnemyParts();
    art::RegisterEnemyArt();
  }));
  jobs.Add(art::MeshJob(art::kCoinMesh, [] { return art::CoinModel(); }));
  for (const LevelDefinition& level : content.levels) {
    jobs.Add(art::MeshJob(art::FieldGroundMesh(level), [&level] { return art::FieldGround(level); }));
    jobs.Add(art::MeshJob(art::FieldSurroundingsMesh(level), [&level] { return art::FieldSurroundings(level); }));
    jobs.Add(art::MeshJob(art::ArenaGroundMesh(level), [&level] { return art::ArenaGround(level); }));
    jobs.Add(art::MeshJob(art::ArenaSurroundingsMesh(level), [&level] { return art::ArenaSurroundings(level); }));
  }

  art::AddInterfaceSpriteJobs(jobs);
  art::AddMetaArtJobs(jobs);
  art::AddTutorialArtJobs(jobs);
  art::AddSpaceArtJobs(jobs);
  // Every job must be added by now: Start sizes the result slots from the list, and the workers
  // read the list without a lock.
  jobs.Start();
  return pending;
}

}  // namespace game
