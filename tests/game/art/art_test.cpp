/*
 * Checks the art that RegisterArt puts into the engine's mesh, material and sprite libraries
 * against the scenes and game content that refer to it by name. Those libraries are shared between
 * tests, so the fixture empties them, loads the game and registers the art anew before each test
 * body runs. The tests then look names up and measure what they find: bounds, blend shape deltas,
 * material colours and pixels. Those that need dressed objects start a level scene first. The last
 * two tests register the art again, so they copy the data they compare instead of holding pointers
 * into the libraries.
 */
#include "game/art/art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/blend_shapes.h"
#include "engine/anim/humanoid_skeleton.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/icon_cache.h"
#include "engine/render/material.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_library.h"
#include "engine/scene/templates.h"
#include "engine/ui/image.h"
#include "game/art/art_names.h"
#include "game/combat/weapon_display.h"
#include "game/enemy/enemy_display.h"
#include "game/magazine/magazine_slot.h"
#include "game/magazine/magazine_slot_template.h"
#include "support/level_fixture.h"

namespace {

using engine::MeshData;

class ArtTest : public testing_support::LevelFixture {
 protected:
  // The order matters: clearing first means a name left by an earlier test cannot make a lookup
  // succeed, and the content must be loaded before the art made from it can be registered.
  void SetUp() override {
    LevelFixture::SetUp();
    engine::ClearMeshes();
    engine::ClearMaterials();
    engine::ClearSprites();
    LoadGame();
    game::RegisterArt(*data->content);
  }
  const game::GameContent& Content() const { return *data->content; }
};

// Every name a scene's objects draw with, active or not, and whether the library knows it.
struct Use {
  // The kind selects the library to search, and the origin in `where` serves only the failure
  // message.
  std::string kind, name, where;
};

// Adds to the list without removing duplicates, so one name used by many objects appears once per
// use and a missing one is reported with each place that needs it. Empty object slots are skipped.
void Collect(const engine::Scene& scene, std::vector<Use>& uses) {
  for (const auto& object : scene.Objects()) {
    if (!object) continue;
    const std::string where = scene.Name() + "/" + object->name;
    for (const auto* look : object->GetComponents<engine::MeshRenderer>()) {
      uses.push_back({"mesh", look->mesh, where});
      for (const std::string& m : look->sharedMaterials) uses.push_back({"material", m, where});
      // Each sub-mesh needs its material; one missing would draw in the renderer's fallback.
      if (const MeshData* mesh = engine::FindMesh(look->mesh)) {
        // Spare materials are allowed: two sub-meshes with three materials pass, two with one
        // fail. An unregistered mesh is passed over here, since its own entry in the list reports
        // it later.
        EXPECT_LE(mesh->submeshes.size(), look->sharedMaterials.size()) << where << " draws " << look->mesh;
      }
    }
    for (const auto* trail : object->GetComponents<engine::TrailRenderer>())
      uses.push_back({"material", trail->material, where});
    // An image may have no sprite at all, which is not a missing name.
    for (const auto* image : object->GetComponents<engine::ui::Image>())
      if (!image->sprite.empty()) uses.push_back({"sprite", image->sprite, where});
  }
}

// Anything that is neither a mesh nor a material is looked up as a sprite, so a new kind of use
// needs its own branch here.
bool Registered(const Use& use) {
  if (use.kind == "mesh") return engine::FindMesh(use.name) != nullptr;
  if (use.kind == "material") return engine::FindMaterial(use.name) != nullptr;
  return engine::FindSprite(use.name) != nullptr;
}

TEST_F(ArtTest, EveryNameTheLevelScenesAndTheContentUseIsRegistered) {
  std::vector<Use> uses;
  // Levels are numbered from 1. Each scene is collected before the next one starts, and only names
  // are kept, so nothing in the list points into a scene that has gone.
  for (int level = 1; level <= static_cast<int>(Content().levels.size()); ++level) {
    StartLevelScene(level);
    ASSERT_NE(runtime->ActiveScene(), nullptr);
    Collect(*runtime->ActiveScene(), uses);
  }
  // Templates are held apart from the level scene, so the walks above do not reach what they draw
  // with.
  Collect(engine::TemplateStore(), uses);
  // Content names its sprites directly, whether or not a scene object shows them at the start.
  // They go in unfiltered, unlike the image sprites above.
  for (const auto& type : Content().bulletTypes)
    for (const std::string* s : {&type->sprite, &type->outlineSprite, &type->blackSprite})
      uses.push_back({"sprite", *s, "bullet type " + type->itemName});
  for (const auto& weapon : Content().weapons)
    for (const std::string* s : {&weapon->fillImage, &weapon->backgroundImage})
      uses.push_back({"sprite", *s, "weapon " + weapon->itemName});
  uses.push_back({"material", Content().bulletBlackMaterial, "game.json bulletBlackMaterial"});
  uses.push_back({"material", game::art::kParticleMaterial, "particles"});

  // The scenes really are dressed: a walk that found nothing would pass for the wrong reason.
  std::set<std::string> kinds;
  for (const Use& use : uses) kinds.insert(use.kind);
  EXPECT_EQ(kinds, (std::set<std::string>{"material", "mesh", "sprite"}));
  int missing = 0;
  for (const Use& use : uses)
    if (!Registered(use)) {
      ADD_FAILURE() << use.where << " uses the " << use.kind << " \"" << use.name << "\", which is not registered";
      // Stops after the 21st failure, so that one broken registration does not flood the report.
      if (++missing > 20) break;
    }
}

TEST_F(ArtTest, EveryLevelsSkiesAreGradientsWithTheirThreeColours) {
  std::vector<std::string> skies = {game::art::kDaySky};
  for (const auto& level : Content().levels) skies.push_back(level.lighting.skybox);
  for (const std::string& name : skies) {
    SCOPED_TRACE(name);
    const engine::Material* sky = engine::FindMaterial(name);
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->shader, "Skybox");
    for (const char* property : {"_SkyColor", "_HorizonColor", "_GroundColor"}) {
      // The fallback of -1 lies outside the range of a colour, so an absent property fails the
      // check below instead of passing as black.
      const glm::vec4 c = sky->GetVector(property, glm::vec4(-1.0f));
      EXPECT_GE(std::min({c.r, c.g, c.b}), 0.0f) << property << " is missing";
      EXPECT_EQ(c.a, 1.0f) << property;
    }
  }
  // With fog on, distant ground fades into the fog; a horizon of the same colour hides where it ends.
  for (const auto& level : Content().levels)
    if (level.lighting.useFog) {
      // The loop above ends the test if one of these skies is not registered, so the lookup can be
      // dereferenced here. The match is exact, alpha included.
      EXPECT_EQ(engine::FindMaterial(level.lighting.skybox)->GetVector("_HorizonColor"), level.lighting.fogColor)
          << level.name;
    }
}

// Weight 100 adds the whole delta to each vertex and weight 0 adds none. The test does that sum
// itself on the mesh data, so no renderer or animation is involved.
TEST_F(ArtTest, WeaponLevelModelsCollapseAtWeight100AndHaveTheirShapeAt0) {
  for (int w = 0; w < static_cast<int>(Content().weapons.size()); ++w) {
    const MeshData* base = engine::FindMesh(game::art::WeaponBaseMesh(w));
    ASSERT_NE(base, nullptr);
    // Bounds of the weapon without any level part, used below to see that each part joins on to
    // it.
    engine::Bounds body = engine::MeshBounds(*base);
    for (int l = 0; l < game::art::kWeaponLevelModels; ++l) {
      SCOPED_TRACE("weapon " + std::to_string(w) + " level " + std::to_string(l));
      const MeshData* level = engine::FindMesh(game::art::WeaponLevelMesh(w, l));
      ASSERT_NE(level, nullptr);
      ASSERT_FALSE(level->blendShapes.empty());
      const engine::BlendShapeData& grow = level->blendShapes[0];
      // Must come before the deltas are indexed by vertex number below.
      ASSERT_EQ(grow.positionDeltas.size(), level->vertices.size()) << "one delta per vertex";
      if (!grow.normalDeltas.empty()) {
        EXPECT_EQ(grow.normalDeltas.size(), level->vertices.size());
      }
      // Fully applied, every vertex meets in one point, where the part joins the body.
      const glm::vec3 joint = level->vertices[0].position + grow.positionDeltas[0];
      // The first vertex sets the meeting point and the others must land within 0.0001 of it. For
      // example, a vertex at (0.2, 0, 1) with delta (-0.2, 0.1, -0.5) lands on (0, 0.1, 0.5), and
      // so must its neighbours.
      for (std::size_t i = 0; i < level->vertices.size(); ++i)
        ASSERT_LT(glm::distance(level->vertices[i].position + grow.positionDeltas[i], joint), 1e-4f) << i;
      EXPECT_TRUE(glm::all(glm::greaterThanEqual(joint, body.min - 0.05f)) &&
                  glm::all(glm::lessThanEqual(joint, body.max + 0.05f)))
          << "the part grows out of the weapon's body";
      // Measures the diagonal of the bounds with no delta applied. Without this, a part that was a
      // single point from the start would pass the collapse check.
      EXPECT_GT(glm::length(engine::MeshBounds(*level).Size()), 0.05f) << "and has a visible size unapplied";
    }
  }
}

TEST_F(ArtTest, WeaponsStartHiddenAndRevealTheirPartsThroughTheSameShape) {
  // The hero builder's level models animate blend shape 0 by the name the meshes give it.
  StartLevelScene(1);
  const game::WeaponDisplay* weapon = runtime->ActiveScene()->FindComponent<game::WeaponDisplay>();
  ASSERT_NE(weapon, nullptr);
  ASSERT_EQ(weapon->levels.size(), static_cast<std::size_t>(game::art::kWeaponLevelModels));
  for (const auto& level : weapon->levels) {
    const auto* look = level->gameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(look, nullptr);
    const MeshData* mesh = engine::FindMesh(look->mesh);
    ASSERT_NE(mesh, nullptr);
    // The component keeps its own list of shapes beside the mesh's. The lengths must agree, and
    // index 0 must carry the same name in both, as that is the shape the collapse test above
    // examines.
    ASSERT_EQ(level->Count(), static_cast<int>(mesh->blendShapes.size()));
    EXPECT_EQ(level->Name(0), mesh->blendShapes[0].name);
  }
}

// The share of pixels where two pictures of one size differ clearly (in colour where both are
// opaque, or in coverage).
float Difference(const engine::Bitmap& a, const engine::Bitmap& b, bool shapeOnly) {
  // EXPECT is used because ASSERT cannot appear in a function that returns a value. Callers must
  // pass pictures of equal size, as one pair of loop bounds serves both.
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  int differ = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const std::uint8_t *p = a.At(x, y), *q = b.At(x, y);
      // Alpha of 128 and up counts as covered, so soft edges fall to one side or the other. Pixels
      // uncovered in both pictures never count as different, whatever colour they hold.
      const bool coverA = p[3] > 127, coverB = q[3] > 127;
      if (coverA != coverB) {
        ++differ;
      } else if (!shapeOnly && coverA) {
        const int d = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
        // The three channel differences are summed: (200,100,50) against (170,70,20) gives 90 and
        // still counts as alike, while 91 would not.
        if (d > 90) ++differ;
      }
    }
  // The share is of the whole picture, empty margins included: 1000 differing pixels in a 100 by
  // 100 picture give 0.1.
  return static_cast<float>(differ) / static_cast<float>(a.width * a.height);
}

TEST_F(ArtTest, EveryBulletTypeHasItsOwnPictureAndSilhouette) {
  const auto& types = Content().bulletTypes;
  // Starting j at i + 1 compares each pair once and no type with itself, so four types make six
  // comparisons.
  for (std::size_t i = 0; i < types.size(); ++i)
    for (std::size_t j = i + 1; j < types.size(); ++j) {
      SCOPED_TRACE(types[i]->itemName + " and " + types[j]->itemName);
      const engine::Bitmap* a = engine::FindSprite(types[i]->sprite);
      const engine::Bitmap* b = engine::FindSprite(types[j]->sprite);
      ASSERT_TRUE(a && b);
      EXPECT_GT(Difference(*a, *b, false), 0.1f) << "pictures";
      // The next-unlock preview shows only the silhouette, so the shapes themselves must differ.
      EXPECT_GT(
          Difference(*engine::FindSprite(types[i]->blackSprite), *engine::FindSprite(types[j]->blackSprite), true),
          0.03f)
          << "silhouettes";
    }
}

TEST_F(ArtTest, BlackSilhouettesAreBlackWherePicturesAreOpaqueAndOutlinesSurroundThem) {
  for (const auto& type : Content().bulletTypes) {
    SCOPED_TRACE(type->itemName);
    const engine::Bitmap* picture = engine::FindSprite(type->sprite);
    const engine::Bitmap* black = engine::FindSprite(type->blackSprite);
    const engine::Bitmap* outlined = engine::FindSprite(type->outlineSprite);
    ASSERT_TRUE(picture && black && outlined);
    // Equal buffer sizes are required before one pair of coordinates is used to read all three
    // pictures.
    ASSERT_EQ(black->rgba.size(), picture->rgba.size());
    ASSERT_EQ(outlined->rgba.size(), picture->rgba.size());
    int opaque = 0, bordered = 0, changedInside = 0;
    for (int y = 0; y < picture->height; ++y)
      for (int x = 0; x < picture->width; ++x) {
        const std::uint8_t *p = picture->At(x, y), *k = black->At(x, y), *o = outlined->At(x, y);
        EXPECT_EQ(k[3], p[3]);
        if (p[3] > 0) {
          EXPECT_TRUE(k[0] == 0 && k[1] == 0 && k[2] == 0) << x << "," << y;
        }
        // Only fully opaque pixels are compared, because at a part-transparent edge an outline
        // lying underneath rightly shows through and changes the colour.
        if (p[3] == 255) {
          ++opaque;
          if (o[0] != p[0] || o[1] != p[1] || o[2] != p[2]) ++changedInside;
        }
        // A border pixel is one the plain picture leaves empty and the outlined one fills
        // completely. With 3000 opaque pixels, more than 300 of these are needed.
        if (p[3] == 0 && o[3] == 255) ++bordered;
      }
    EXPECT_GT(opaque, picture->width * picture->height / 10) << "the bullet fills a fair part of its picture";
    EXPECT_EQ(changedInside, 0) << "the outline stays under the picture";
    EXPECT_GT(bordered, opaque / 10) << "a visible border round the outlined picture";
  }
}

TEST_F(ArtTest, PickupsHaveABodyAndAMetalSubmeshAndWeaponPicturesTheirShape) {
  for (const auto& type : Content().bulletTypes) {
    const MeshData* mesh = engine::FindMesh(game::art::PickupMesh(*type));
    ASSERT_NE(mesh, nullptr) << type->itemName;
    ASSERT_EQ(mesh->submeshes.size(), 2u) << type->itemName;
    for (const auto& list : mesh->submeshes) EXPECT_FALSE(list.empty()) << type->itemName;
    // It rests on the pickup's sphere (radius 0.35) and fits its magazine's socket spacing when scaled.
    const engine::Bounds b = engine::MeshBounds(*mesh);
    EXPECT_GE(b.min.y, -0.35f) << type->itemName;
    // The wider of the two horizontal sides counts, at a scale of 0.6: a pickup 0.5 wide and 0.4
    // deep takes up 0.3 of the spacing.
    EXPECT_LT(std::max(b.Size().x, b.Size().z) * 0.6f, game::kStackingPointSpacing + 0.01f) << type->itemName;
  }
  for (const auto& weapon : Content().weapons) {
    const engine::Bitmap* fill = engine::FindSprite(weapon->fillImage);
    const engine::Bitmap* back = engine::FindSprite(weapon->backgroundImage);
    ASSERT_TRUE(fill && back) << weapon->itemName;
    // Compares coverage only, so the two may differ freely in colour. A pixel covered in just one
    // of them counts, whichever it is.
    EXPECT_LT(Difference(*fill, *back, true), 0.01f) << weapon->itemName << ": the fill covers its background";
  }
}

TEST_F(ArtTest, MagazinesShowASocketUnderEveryStackingPoint) {
  engine::GameObject& slotTemplate = game::MagazineSlotTemplate(static_cast<int>(Content().bulletTypes.size()));
  const auto* slot = slotTemplate.GetComponent<game::MagazineSlot>();
  ASSERT_NE(slot, nullptr);
  for (const auto& magazine : slot->magazines) {
    const auto* look = magazine->gameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(look, nullptr) << magazine->gameObject().name;
    const MeshData* mesh = engine::FindMesh(look->mesh);
    ASSERT_NE(mesh, nullptr) << look->mesh;
    for (const auto& point : magazine->bulletSlot) {
      const glm::vec3 at = point->transform().LocalPosition();
      // The highest surface right under the point is where a bullet's base lands: just below it.
      float top = -1e9f;
      // Looks at vertices, not triangles, within 0.13 of the point horizontally. If none is that
      // near, the starting value of -1e9 remains and the first check below fails. For a point at
      // height 0.5 the highest vertex must lie between 0.35 and 0.5.
      for (const auto& v : mesh->vertices)
        if (glm::length(glm::vec2(v.position.x - at.x, v.position.z - at.z)) < 0.13f) top = std::max(top, v.position.y);
      EXPECT_GT(top, at.y - 0.15f) << look->mesh << ": a socket under " << point->name;
      EXPECT_LT(top, at.y) << look->mesh << ": the socket stays under the bullet's base";
    }
  }
}

TEST_F(ArtTest, EnemiesAreDressedBoneByBoneInOneBodyMaterial) {
  StartLevelScene(1);
  int enemies = 0;
  for (const auto& object : runtime->ActiveScene()->Objects()) {
    // The object list can hold empty slots, so the null test has to come first.
    if (!object || !object->GetComponent<game::EnemyDisplay>()) continue;
    ++enemies;
    const auto* skeleton = object->GetComponent<engine::anim::HumanoidSkeleton>();
    ASSERT_NE(skeleton, nullptr);
    for (engine::anim::HumanBone bone : engine::anim::kAllHumanBones) {
      const engine::Transform* t = skeleton->Bone(bone);
      ASSERT_NE(t, nullptr);
      const auto* look = t->gameObject().GetComponent<engine::MeshRenderer>();
      ASSERT_NE(look, nullptr) << t->gameObject().name;
      EXPECT_EQ(look->sharedMaterials, std::vector<std::string>{game::art::kEnemyBodyMaterial});
      // The part lies along its bone: the middle of the bone's segment is inside the part.
      const engine::anim::BoneShape& shape = skeleton->Shape(bone);
      // Taken in the bone's own frame, starting from its origin: a bone 0.4 long along (0, -1, 0)
      // has its middle at (0, -0.2, 0). The comparison below is strict, so a part with no
      // thickness on some axis fails.
      const glm::vec3 middle = shape.axis * (0.5f * shape.length);
      const engine::Bounds b = engine::MeshBounds(*engine::FindMesh(look->mesh));
      EXPECT_TRUE(glm::all(glm::greaterThan(middle, b.min)) && glm::all(glm::lessThan(middle, b.max)))
          << t->gameObject().name;
    }
  }
  // With no enemy in the scene the loop would check nothing and still pass.
  EXPECT_GT(enemies, 0);
}

TEST_F(ArtTest, GroundsCoverTheirCollidersTopAtTheFloor) {
  for (const auto& level : Content().levels) {
    struct Case {
      std::string mesh;
      float width, length;
    };
    for (const Case& c : {Case{game::art::FieldGroundMesh(level), level.fieldWidth, level.fieldLength},
                          Case{game::art::ArenaGroundMesh(level), level.arenaWidth, level.arenaLength}}) {
      SCOPED_TRACE(c.mesh);
      const MeshData* mesh = engine::FindMesh(c.mesh);
      ASSERT_NE(mesh, nullptr);
      // Width runs along x and length along z, centred on the origin, so a ground 10 wide must
      // reach from -5 to 5. The far z edge has a looser tolerance than the other sides.
      const engine::Bounds b = engine::MeshBounds(*mesh);
      // Drawn in the ground object's frame: a box of the collider's size whose top is the world's floor.
      EXPECT_NEAR(b.min.x, -0.5f * c.width, 0.01f);
      EXPECT_NEAR(b.max.x, 0.5f * c.width, 0.01f);
      EXPECT_NEAR(b.min.z, -0.5f * c.length, 0.01f);
      EXPECT_NEAR(b.max.z, 0.5f * c.length, 0.06f);
      EXPECT_NEAR(b.max.y, 0.5f, 0.03f);
    }
  }
}

TEST_F(ArtTest, TheSameArtEveryTimeAndTheGamesRandomNumbersUntouched) {
  engine::random::Seed(7);
  const float expected = engine::random::Value();
  // The mesh and the pixels are copied, because the second registration below writes to the same
  // libraries and a reference would compare the new art with itself.
  const MeshData first = *engine::FindMesh(game::art::FieldSurroundingsMesh(Content().levels.front()));
  const std::vector<std::uint8_t> icon = engine::FindSprite(Content().bulletTypes.front()->sprite)->rgba;
  // Seeding again restarts the sequence, so the next value equals the first one only if the
  // registration in between drew nothing.
  engine::random::Seed(7);
  game::RegisterArt(*data->content);
  EXPECT_EQ(engine::random::Value(), expected) << "making the art must not draw from the game's generator";
  const MeshData& again = *engine::FindMesh(game::art::FieldSurroundingsMesh(Content().levels.front()));
  ASSERT_EQ(again.vertices.size(), first.vertices.size());
  for (std::size_t i = 0; i < first.vertices.size(); ++i)
    ASSERT_EQ(again.vertices[i].position, first.vertices[i].position) << i;
  EXPECT_EQ(engine::FindSprite(Content().bulletTypes.front()->sprite)->rgba, icon);
}

// The icon cache hands back the very pictures the rasteriser makes, and a damaged file costs one log line.
TEST_F(ArtTest, CachedIconsAreTheIconsMadeAfresh) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "hopshot_art_icon_cache";
  // Removes files left by an earlier run, so that the first registration below has to make its
  // own.
  fs::remove_all(folder);
  std::vector<std::string> names;
  for (const auto& type : Content().bulletTypes)
    for (const std::string* name : {&type->sprite, &type->outlineSprite, &type->blackSprite}) names.push_back(*name);
  for (const auto& weapon : Content().weapons)
    for (const std::string* name : {&weapon->fillImage, &weapon->backgroundImage})
      if (!name->empty()) names.push_back(*name);
  std::vector<std::vector<std::uint8_t>> fresh;
  // These copies come from the registration in SetUp, before this test sets a cache folder, and
  // are the reference for the three passes that follow.
  for (const std::string& name : names) fresh.push_back(engine::FindSprite(name)->rgba);
  // A failed ASSERT inside the lambda leaves only the lambda, so the later passes still run;
  // `when` tells which pass a failure belongs to.
  auto expectFresh = [&](const char* when) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      const engine::Bitmap* sprite = engine::FindSprite(names[i]);
      ASSERT_NE(sprite, nullptr) << when << ": " << names[i];
      EXPECT_EQ(sprite->rgba, fresh[i]) << when << ": " << names[i];
    }
  };

  engine::icon::SetCacheFolder(folder);
  game::RegisterArt(Content());  // makes the files
  expectFresh("made into the cache");
  game::RegisterArt(Content());
  expectFresh("read from the cache");

  const fs::path file = folder / ("bullet_" + Content().bulletTypes.front()->sprite + ".icon");
  ASSERT_TRUE(fs::exists(file));
  // Cutting the file to a third leaves it present but incomplete, which is a different case from a
  // file that is not there.
  fs::resize_file(file, fs::file_size(file) / 3);
  // Cleared just before registering, so the count below covers only this pass.
  engine::log::Clear();
  game::RegisterArt(Content());
  expectFresh("after a damaged file");
  int lines = 0;
  // Each comparison adds 1 or 0, which counts the entries that mention damage.
  for (const auto& entry : engine::log::Entries()) lines += entry.message.find("damaged") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(engine::log::Contains(file.string()));
  // The folder setting outlives this test, so it is reset before the folder is deleted; otherwise
  // later registrations would still be pointed at it.
  engine::icon::SetCacheFolder({});
  fs::remove_all(folder);
}

}  // namespace
