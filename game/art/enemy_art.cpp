#include "game/art/enemy_art.h"

#include <cmath>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh_library.h"
#include "game/art/model_kit.h"

namespace game::art {

MeshData EnemyHelmet() {
  const glm::vec4 steel = Rgb(0.42f, 0.48f, 0.36f);
  // Just wider than the head's own cap, so it covers it, with a brim all round.
  const float r = 0.235f;
  std::vector<glm::vec2> profile = {{r + 0.06f, 0.0f}, {r + 0.06f, 0.025f}, {r, 0.035f}};
  for (int i = 1; i <= 8; ++i) {
    const float a = 1.5707963f * static_cast<float>(i) / 8.0f;
    profile.push_back({i == 8 ? 0.0f : r * std::cos(a), 0.035f + r * std::sin(a)});
  }
  MeshData m;
  Put(m, prim::Lathe(profile, 20), {0.0f, 0.255f, 0.0f}, steel, 0, {-10.0f, 0.0f, 0.0f});
  Put(m, prim::Torus(r + 0.005f, 0.018f, 24, 6), {0.0f, 0.3f, 0.0f}, Shade(steel, 0.75f), 0, {-10.0f, 0.0f, 0.0f});
  return m;
}

MeshData EnemyPack() {
  const glm::vec4 canvas = Rgb(0.5f, 0.42f, 0.26f), dark = Rgb(0.3f, 0.24f, 0.15f);
  MeshData m;
  // Behind the chest part (its back face lies about 0.145 behind the bone).
  Put(m, prim::RoundedBox({0.32f, 0.34f, 0.15f}, 0.05f), {0.0f, 0.14f, -0.22f}, canvas);
  Put(m, prim::RoundedBox({0.3f, 0.09f, 0.16f}, 0.03f), {0.0f, 0.29f, -0.22f}, dark);
  Put(m, prim::RoundedBox({0.2f, 0.12f, 0.05f}, 0.02f), {0.0f, 0.08f, -0.31f}, dark);
  return m;
}

void RegisterEnemyArt() {
  engine::RegisterMesh(kEnemyHelmetMesh, EnemyHelmet());
  engine::RegisterMesh(kEnemyPackMesh, EnemyPack());
  engine::Material white;
  white.color = glm::vec4(1.0f);
  engine::RegisterMaterial(kEnemyItemMaterial, white);
}

}  // namespace game::art
