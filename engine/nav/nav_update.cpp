/*
 * Gathers the scene's surfaces and obstacles into one world-space BakeInput and hands it to the
 * NavMesh module, which later moves the agents each frame. A box with an unusable size or centre
 * is logged and left out while the rest still bake. The module is looked up without being made,
 * and is created only once there is a surface to bake.
 */
#include "engine/nav/nav_update.h"

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/nav_surface.h"
#include "engine/scene/scene.h"

namespace engine::nav {
namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::mat4 BoxToWorld(const Transform& t, const glm::vec3& centre, const glm::vec3& size) {
  // Applied right to left: size, then centre, then the object's transform, so centre is not
  // multiplied by size. With size (4, 1, 2) and centre (0, 3, 0), the point (0.5, 0.5, 0.5) lands
  // at local (2, 3.5, 1).
  return glm::scale(glm::translate(t.LocalToWorld(), centre), size);
}

void Refuse(const GameObject& o, const char* what, const glm::vec3& size) {
  log::Warn("nav", "the " + std::string(what) + " on \"" + o.name + "\" has a size (" + std::to_string(size.x) + ", " +
                       std::to_string(size.y) + ", " + std::to_string(size.z) + ") it cannot be baked with");
}

}  // namespace

void BakeScene(Scene& scene) {
  BakeInput input;
  for (const auto& object : scene.Objects()) {
    if (!object->IsAlive() || object->IsPendingDestroy() || !object->ActiveInHierarchy()) continue;
    for (const auto& c : object->Components()) {
      if (!c->Enabled()) continue;
      if (auto* surface = dynamic_cast<const NavSurface*>(c.get())) {
        const glm::vec3& s = surface->size;
        // NaN compares false with everything and would slip past the <= tests, hence Finite first.
        if (!Finite(s) || !Finite(surface->centre) || s.x <= 0.0f || s.y < 0.0f || s.z <= 0.0f) {
          Refuse(*object, "walkable surface", s);
          continue;
        }
        AddBoxTriangles(input, BoxToWorld(object->transform(), surface->centre, s));
      } else if (auto* obstacle = dynamic_cast<const NavObstacle*>(c.get())) {
        const glm::vec3& s = obstacle->size;
        if (!Finite(s) || !Finite(obstacle->centre) || s.x <= 0.0f || s.y <= 0.0f || s.z <= 0.0f) {
          Refuse(*object, "obstacle", s);
          continue;
        }
        input.obstacles.push_back({BoxToWorld(object->transform(), obstacle->centre, s)});
      }
    }
  }
  NavMesh* mesh = scene.FindModule<NavMesh>();
  // Also reached when every surface was refused or removed since the last bake, so an older mesh
  // is dropped here.
  if (input.triangles.empty()) {
    if (!input.obstacles.empty())
      log::Warn("nav", "scene \"" + scene.Name() + "\" has obstacles but no walkable surface; nothing was baked");
    if (mesh) mesh->Clear();
    return;
  }
  if (!mesh) mesh = &scene.Module<NavMesh>();
  input.settings = mesh->SceneBakeSettings();
  mesh->Bake(input);
}

void UpdateScene(Scene& scene, float dt) {
  if (NavMesh* mesh = scene.FindModule<NavMesh>()) mesh->Update(dt);
}

}  // namespace engine::nav
