// The three name-keyed art libraries: meshes, materials, sprites.
#include <algorithm>
#include <map>
#include <memory>

#include <glm/common.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh_library.h"
#include "engine/render/sprite_library.h"

namespace engine {
namespace {

// The value sits on the heap behind a pointer, so its address does not depend on where the entry
// is kept.
template <typename T>
struct Entry {
  std::unique_ptr<T> value;
  std::uint64_t revision = 0;
};

// Each T gets its own map, made on first use, so registering from another file's static
// initialiser is fine. The transparent comparator lets a string_view be looked up without building
// a string.
template <typename T>
std::map<std::string, Entry<T>, std::less<>>& Library() {
  static std::map<std::string, Entry<T>, std::less<>> library;
  return library;
}

// Revisions outlive a Clear, so a GPU copy made before it never passes for the mesh registered after it.
template <typename T>
std::map<std::string, std::uint64_t, std::less<>>& LastRevisions() {
  static std::map<std::string, std::uint64_t, std::less<>> revisions;
  return revisions;
}

// Makes a new object instead of assigning into the old one, so pointers and references from
// earlier lookups of the same name dangle after this.
template <typename T>
T& Put(std::string name, T value) {
  // Runs before the name is moved away on the next line. The first registration gets 1; after a
  // Clear the same name goes on with 2.
  const std::uint64_t revision = ++LastRevisions<T>()[name];
  auto& entry = Library<T>()[std::move(name)];
  entry.value = std::make_unique<T>(std::move(value));
  entry.revision = revision;
  return *entry.value;
}

template <typename T>
T* Get(std::string_view name) {
  auto& library = Library<T>();
  auto it = library.find(name);
  return it == library.end() ? nullptr : it->second.value.get();
}

// Registered entries start at 1, so 0 can only mean that the name is not in the library now, even
// if it was before a Clear.
template <typename T>
std::uint64_t Revision(std::string_view name) {
  auto& library = Library<T>();
  auto it = library.find(name);
  return it == library.end() ? 0 : it->second.revision;
}

}  // namespace

Bounds MeshBounds(const MeshData& mesh) {
  if (mesh.vertices.empty()) return {};
  // Starts from a real vertex, not from zero, or the box would take in the origin: x values 2 and
  // 5 give 2..5, not 0..5.
  Bounds b{mesh.vertices.front().position, mesh.vertices.front().position};
  for (const Vertex& v : mesh.vertices) {
    b.min = glm::min(b.min, v.position);
    b.max = glm::max(b.max, v.position);
  }
  return b;
}

void RegisterMesh(std::string name, MeshData mesh) { Put(std::move(name), std::move(mesh)); }
const MeshData* FindMesh(std::string_view name) { return Get<MeshData>(name); }
std::uint64_t MeshRevision(std::string_view name) { return Revision<MeshData>(name); }
std::map<std::string, FarMesh, std::less<>>& FarMeshes() {
  static std::map<std::string, FarMesh, std::less<>> far;
  return far;
}

// The revision counters stay, so meshes registered again after this get numbers above their old
// ones.
void ClearMeshes() {
  Library<MeshData>().clear();
  FarMeshes().clear();
}

std::string FarMeshName(std::string_view name) { return std::string(name) + " (far)"; }

// The far mesh is an ordinary library mesh with its own revision: "rock" is stored under "rock
// (far)", and the link from "rock" holds that name and the threshold. Registering "rock" again
// leaves the link in place.
void RegisterFarMesh(std::string name, MeshData far, float belowPixels) {
  std::string farName = FarMeshName(name);
  RegisterMesh(farName, std::move(far));
  FarMeshes()[std::move(name)] = {std::move(farName), belowPixels};
}

const FarMesh* FindFarMesh(std::string_view name) {
  auto& far = FarMeshes();
  auto it = far.find(name);
  return it == far.end() ? nullptr : &it->second;
}

Material& RegisterMaterial(std::string name, Material material) { return Put(std::move(name), std::move(material)); }
Material* FindMaterial(std::string_view name) { return Get<Material>(name); }
void ClearMaterials() { Library<Material>().clear(); }

void RegisterSprite(std::string name, Bitmap bitmap) { Put(std::move(name), std::move(bitmap)); }
const Bitmap* FindSprite(std::string_view name) { return Get<Bitmap>(name); }
std::uint64_t SpriteRevision(std::string_view name) { return Revision<Bitmap>(name); }
void ClearSprites() { Library<Bitmap>().clear(); }

void Material::SetFloat(std::string_view property, float value) {
  floats.insert_or_assign(std::string(property), value);
}

// Reading a missing property gives the fallback and does not add an entry.
float Material::GetFloat(std::string_view property, float fallback) const {
  auto it = floats.find(property);
  return it == floats.end() ? fallback : it->second;
}

void Material::SetVector(std::string_view property, const glm::vec4& value) {
  vectors.insert_or_assign(std::string(property), value);
}

glm::vec4 Material::GetVector(std::string_view property, const glm::vec4& fallback) const {
  auto it = vectors.find(property);
  return it == vectors.end() ? fallback : it->second;
}

}  // namespace engine
