/*
 * Builds the strings under which art is registered and looked up. Each name depends only on its
 * arguments, so the registering side and the asking side agree without sharing state, and a format
 * changed here changes for both. Level names carry the size of the ground they describe, field or
 * arena.
 */
#include "game/art/art_names.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace game::art {
namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// "meadow_20x70": the theme comes from the name, the size keeps two levels of one name apart.
std::string LevelKey(const LevelDefinition& level, float width, float length) {
  char size[64];
  // Rounded to hundredths, and %g drops trailing zeros: 20 by 70.456 gives _20x70.46. Sizes that
  // round alike share a name.
  std::snprintf(size, sizeof size, "_%gx%g", std::round(width * 100.0f) / 100.0f, std::round(length * 100.0f) / 100.0f);
  std::string name = Lower(level.name);
  // Done before the size is added, so its decimal point stays: Snow Field at 20 by 70.5 becomes
  // snow_field_20x70.5.
  std::replace_if(
      name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
  return name + size;
}

}  // namespace

// Only lowered, so spaces stay, unlike in level names: Rocket Ammo gives rocket ammo.
std::string PickupMesh(const BulletTypeSO& type) { return Lower(type.itemName); }
std::string PickupMaterial(const BulletTypeSO& type) { return Lower(type.itemName); }
std::string PickupMetalMaterial(const BulletTypeSO& type) { return Lower(type.itemName) + "_metal"; }

std::string WeaponBaseMesh(int weaponIndex) { return "weapon" + std::to_string(weaponIndex) + "_base"; }
std::string WeaponLevelMesh(int weaponIndex, int level) {
  return "weapon" + std::to_string(weaponIndex) + "_level" + std::to_string(level);
}

std::string MagazineMesh(int itemIndex) { return "magazine" + std::to_string(itemIndex); }

std::string EnemyPartMesh(engine::anim::HumanBone bone) {
  return "enemy_" + Lower(std::string(engine::anim::HumanBoneName(bone)));
}

std::string FieldGroundMesh(const LevelDefinition& level) {
  return "field_" + LevelKey(level, level.fieldWidth, level.fieldLength);
}
std::string FieldSurroundingsMesh(const LevelDefinition& level) {
  return "field_surroundings_" + LevelKey(level, level.fieldWidth, level.fieldLength);
}
std::string ArenaGroundMesh(const LevelDefinition& level) {
  return "arena_" + LevelKey(level, level.arenaWidth, level.arenaLength);
}
std::string ArenaSurroundingsMesh(const LevelDefinition& level) {
  return "arena_surroundings_" + LevelKey(level, level.arenaWidth, level.arenaLength);
}

}  // namespace game::art
