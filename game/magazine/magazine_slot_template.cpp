/*
 * Builds the wagon prototype of the magazine line in the template store, once per model count. The
 * root gets the MagazineSlot and its mesh first, then a particle child, then one inactive Magazine
 * child per model with its stacking points, and the slot's references are filled in along the way.
 * The finished root is remembered by its count, so callers asking for the same count share one
 * object and see each other's changes to it.
 */
#include "game/magazine/magazine_slot_template.h"

#include <cassert>
#include <map>
#include <string>

#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/templates.h"
#include "game/art/art_names.h"
#include "game/fx/effect_looks.h"
#include "game/magazine/magazine_slot.h"

namespace game {

engine::GameObject& MagazineSlotTemplate(int magazineModelCount) {
  assert(magazineModelCount >= 0 && "a slot template cannot have a negative number of magazines");
  static std::map<int, engine::Ref<engine::GameObject>> built;
  // A remembered entry counts only while its reference still holds an object; otherwise the
  // template is built again and the entry replaced below.
  if (auto it = built.find(magazineModelCount); it != built.end() && it->second) return *it->second;

  engine::Scene& store = engine::TemplateStore();
  engine::GameObject& root = store.CreateObject("MagazineSlot");
  auto& slot = root.AddComponent<MagazineSlot>();
  auto& wagon = root.AddComponent<engine::MeshRenderer>();
  wagon.mesh = art::kMagazineSlotMesh;
  wagon.sharedMaterials = {art::kMagazineSlotMaterial};

  engine::GameObject& particle = store.CreateObject("FullParticle", &root.transform());
  slot.particleSystem = &particle.AddComponent<engine::ParticleSystem>();
  fx::MagazineFullBurst(*slot.particleSystem);

  for (int i = 0; i < magazineModelCount; ++i) {
    engine::GameObject& model = store.CreateObject("Magazine" + std::to_string(i), &root.transform());
    auto& look = model.AddComponent<engine::MeshRenderer>();
    look.mesh = art::MagazineMesh(i);
    look.sharedMaterials = {art::kMagazineMaterial};
    auto& magazine = model.AddComponent<Magazine>();
    for (int p = 0; p < kStackingPointsPerMagazine; ++p) {
      engine::GameObject& point = store.CreateObject("BulletSlot" + std::to_string(p), &model.transform());
      // Centres the row on the magazine: with three points 0.3 apart, p = 0, 1, 2 gives x = -0.3,
      // 0, 0.3.
      const float across = (static_cast<float>(p) - 0.5f * (kStackingPointsPerMagazine - 1)) * kStackingPointSpacing;
      point.transform().SetLocalPosition({across, 0.0f, 0.0f});
      magazine.bulletSlot.emplace_back(point);
    }
    model.SetActive(false);
    // Added in loop order, because the position in this vector is the bullet itemIndex.
    slot.magazines.emplace_back(magazine);
  }
  built[magazineModelCount] = engine::Ref<engine::GameObject>(root);
  return root;
}

}  // namespace game
