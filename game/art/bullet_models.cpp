#include "game/art/bullet_models.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "game/art/model_kit.h"

namespace game::art {
namespace {

enum class Style { Pistol, Rifle, Grenade, Shotgun, Rocket, Laser };

constexpr int kBody = 0;
constexpr int kMetal = 1;
constexpr float kBase = -0.2f;  // every model's lowest point
constexpr float kHalfPi = 1.5707963f;

// The far model keeps two fifths of the segments round each part: at the size it is drawn the facets
// are a pixel or two.
constexpr float kFarDetail = 0.4f;

// A lathe creases where neighbouring segments turn by more than 35 degrees: at least 12 keep it smooth.
constexpr int kLeastLatheSegments = 12;

// How finely round parts are cut.
struct Detail {
  float scale = 1.0f;
  int operator()(int segments, int least = 4) const {
    return std::max(least, static_cast<int>(std::lround(static_cast<float>(segments) * scale)));
  }
};

struct Look {
  Style style;
  bool known;
};

Look LookOf(const BulletTypeSO& type) {
  std::string name = type.itemName;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::pair<const char*, Style> known[] = {{"pistol", Style::Pistol},   {"rifle", Style::Rifle},
                                                 {"grenade", Style::Grenade}, {"shotgun", Style::Shotgun},
                                                 {"rocket", Style::Rocket},   {"laser", Style::Laser}};
  for (const auto& [word, style] : known)
    if (name.find(word) != std::string::npos) return {style, true};
  const int i = std::max(type.itemIndex, 0);
  if (type.canExplode) return {i % 2 ? Style::Rocket : Style::Grenade, false};
  constexpr Style plain[] = {Style::Pistol, Style::Rifle, Style::Shotgun, Style::Laser};
  return {plain[i % 4], false};
}

BulletColors StyleColors(Style style) {
  const glm::vec4 brass = Rgb(0.98f, 0.74f, 0.24f), copper = Rgb(0.88f, 0.5f, 0.3f);
  switch (style) {
    case Style::Pistol:
      return {brass, copper};
    case Style::Rifle:
      return {Rgb(0.22f, 0.72f, 0.42f), copper};
    case Style::Grenade:
      return {Rgb(0.38f, 0.55f, 0.2f), Rgb(0.72f, 0.74f, 0.78f)};
    case Style::Shotgun:
      return {Rgb(0.92f, 0.16f, 0.14f), brass};
    case Style::Rocket:
      return {Rgb(1.0f, 0.5f, 0.12f), Rgb(0.55f, 0.58f, 0.64f)};
    case Style::Laser:
      return {Rgb(0.72f, 0.3f, 1.0f), Rgb(0.82f, 0.86f, 0.92f)};
  }
  return {kWhite, kWhite};
}

// Turns a colour around the grey axis: another hue, the same brightness.
glm::vec4 HueTurn(glm::vec4 c, float turns) {
  const glm::vec3 k = glm::normalize(glm::vec3(1.0f));
  const float a = turns * 6.2831853f;
  const glm::vec3 v(c);
  const glm::vec3 r = v * std::cos(a) + glm::cross(k, v) * std::sin(a) + k * glm::dot(k, v) * (1.0f - std::cos(a));
  return {glm::clamp(r, glm::vec3(0.0f), glm::vec3(1.0f)), c.a};
}

// A nose from radius r0 at height y0 closing on the axis `length` higher; sharpness 1 is round, more is pointed.
void Nose(std::vector<glm::vec2>& profile, float r0, float y0, float length, float sharpness, int steps = 10) {
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    const float r = i == steps ? 0.0f : r0 * std::pow(std::cos(t * kHalfPi), sharpness);
    profile.push_back({r, y0 + length * std::sin(t * kHalfPi)});
  }
}

MeshData Pistol(const Detail& d) {
  MeshData m;
  // Brass case with its extractor groove, a round copper nose on top.
  const MeshData shell = prim::Lathe({{0.0f, kBase},
                                      {0.175f, kBase},
                                      {0.175f, -0.16f},
                                      {0.155f, -0.15f},
                                      {0.155f, -0.13f},
                                      {0.17f, -0.12f},
                                      {0.17f, 0.12f},
                                      {0.0f, 0.12f}},
                                     d(28, kLeastLatheSegments));
  Put(m, shell, {}, kWhite, kBody);
  std::vector<glm::vec2> nose = {{0.0f, 0.1f}, {0.16f, 0.1f}, {0.16f, 0.15f}};
  Nose(nose, 0.16f, 0.15f, 0.2f, 0.9f, d(10, 3));
  Put(m, prim::Lathe(nose, d(28, kLeastLatheSegments)), {}, kWhite, kMetal);
  // The primer, a darker disc peeking out of the base.
  Put(m, prim::Cylinder(0.06f, 0.012f, d(16)), {0.0f, kBase - 0.004f, 0.0f}, Rgb(0.7f, 0.7f, 0.7f), kMetal);
  return m;
}

MeshData Rifle(const Detail& d) {
  MeshData m;
  // A long bottlenecked case and a pointed spitzer bullet.
  const MeshData shell = prim::Lathe({{0.0f, kBase},
                                      {0.14f, kBase},
                                      {0.14f, -0.17f},
                                      {0.122f, -0.16f},
                                      {0.122f, -0.14f},
                                      {0.14f, -0.13f},
                                      {0.14f, 0.2f},
                                      {0.092f, 0.27f},
                                      {0.092f, 0.33f},
                                      {0.0f, 0.33f}},
                                     d(28, kLeastLatheSegments));
  Put(m, shell, {}, kWhite, kBody);
  std::vector<glm::vec2> nose = {{0.0f, 0.31f}, {0.09f, 0.31f}, {0.09f, 0.36f}};
  Nose(nose, 0.09f, 0.36f, 0.22f, 1.6f, d(10, 3));
  Put(m, prim::Lathe(nose, d(24, kLeastLatheSegments)), {}, kWhite, kMetal);
  return m;
}

MeshData Grenade(const Detail& d) {
  MeshData m;
  // A pineapple body: an egg with three grooves round it.
  std::vector<glm::vec2> body = {{0.0f, kBase}};
  const int steps = d(24, 8);
  for (int i = 1; i < steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    const float y = kBase + 0.4f * t;
    float r = 0.205f * std::sqrt(std::max(0.0f, 1.0f - std::pow(2.0f * t - 1.0f, 2.0f))) * (1.0f - 0.25f * t);
    const float ring = std::fmod(t * 4.0f, 1.0f);
    if (ring < 0.12f) r *= 0.9f;  // a groove
    body.push_back({std::max(r, 0.06f), y});
  }
  body.push_back({0.06f, kBase + 0.4f});
  body.push_back({0.0f, kBase + 0.4f});
  Put(m, prim::Lathe(body, d(24), 50.0f), {}, kWhite, kBody);
  // Fuse, lever down the side and the ring of the pin.
  Put(m, prim::Cylinder(0.065f, 0.1f, d(16)), {0.0f, 0.24f, 0.0f}, kWhite, kMetal);
  Put(m, prim::RoundedBox({0.06f, 0.26f, 0.035f}, 0.015f, d(4, 2)), {0.0f, 0.13f, 0.17f}, kWhite, kMetal,
      {-12.0f, 0, 0});
  Put(m, prim::RoundedBox({0.06f, 0.035f, 0.14f}, 0.015f, d(4, 2)), {0.0f, 0.28f, 0.09f}, kWhite, kMetal);
  Put(m, prim::Torus(0.055f, 0.014f, d(20), d(8, 3)), {0.09f, 0.25f, -0.02f}, Rgb(0.85f, 0.85f, 0.9f), kMetal,
      {0.0f, 0.0f, 90.0f});
  return m;
}

MeshData Shotgun(const Detail& d) {
  MeshData m;
  // A plastic hull, crimped shut on top, in a tall brass head.
  std::vector<glm::vec2> hull = {{0.0f, -0.1f},   {0.16f, -0.1f}, {0.16f, 0.3f},
                                 {0.145f, 0.34f}, {0.1f, 0.355f}, {0.0f, 0.34f}};
  MeshData plastic = prim::Lathe(hull, d(28, kLeastLatheSegments));
  prim::PaintBy(plastic, [](const engine::Vertex& v) {
    return v.position.y > 0.31f ? Rgb(0.78f, 0.78f, 0.78f) : kWhite;  // the crimp folds darker
  });
  Put(m, plastic, {}, kWhite, kBody);
  const MeshData head =
      prim::Lathe({{0.0f, kBase}, {0.18f, kBase}, {0.18f, -0.17f}, {0.165f, -0.16f}, {0.165f, -0.04f}, {0.0f, -0.04f}},
                  d(28, kLeastLatheSegments));
  Put(m, head, {}, kWhite, kMetal);
  return m;
}

MeshData Rocket(const Detail& d) {
  MeshData m;
  // Body and nose, red towards the tip; nozzle and four fins in steel.
  std::vector<glm::vec2> body = {{0.0f, -0.1f}, {0.115f, -0.1f}, {0.115f, 0.34f}};
  Nose(body, 0.115f, 0.34f, 0.24f, 1.3f, d(12, 3));
  MeshData shell = prim::Lathe(body, d(24, kLeastLatheSegments));
  prim::PaintBy(shell, [](const engine::Vertex& v) {
    if (v.position.y > 0.36f) return Rgb(1.0f, 0.45f, 0.45f);  // the red warhead
    return v.position.y > 0.28f && v.position.y < 0.33f ? Rgb(0.55f, 0.55f, 0.55f) : kWhite;
  });
  Put(m, shell, {}, kWhite, kBody);
  Put(m, prim::Frustum(0.1f, 0.075f, 0.1f, d(20)), {0.0f, -0.15f, 0.0f}, kWhite, kMetal);
  for (int i = 0; i < 4; ++i) {
    const float a = 45.0f + 90.0f * static_cast<float>(i);
    MeshData fin;
    Put(fin, prim::RoundedBox({0.025f, 0.2f, 0.13f}, 0.01f, d(4, 2)), {0.0f, 0.0f, 0.165f}, kWhite, 0, {-18.0f, 0, 0});
    Put(m, fin, {0.0f, -0.06f, 0.0f}, kWhite, kMetal, {0.0f, a, 0.0f});
  }
  return m;
}

MeshData Laser(const Detail& d) {
  MeshData m;
  // A glowing cell between chrome caps, with two rings and a terminal.
  MeshData glass = prim::Capsule(0.13f, 0.52f, d(24), d(6, 2));
  prim::PaintBy(glass, [](const engine::Vertex& v) {
    const float band = 1.0f - std::min(1.0f, std::fabs(v.position.y) / 0.26f);
    return Mix(Rgb(0.75f, 0.75f, 0.8f), kWhite, band);
  });
  Put(m, glass, {0.0f, 0.1f, 0.0f}, kWhite, kBody);
  Put(m,
      prim::Lathe({{0.0f, kBase}, {0.15f, kBase}, {0.155f, -0.13f}, {0.12f, -0.1f}, {0.0f, -0.1f}},
                  d(24, kLeastLatheSegments)),
      {}, kWhite, kMetal);
  Put(m,
      prim::Lathe({{0.0f, 0.3f}, {0.12f, 0.3f}, {0.15f, 0.33f}, {0.145f, 0.39f}, {0.0f, 0.39f}},
                  d(24, kLeastLatheSegments)),
      {}, kWhite, kMetal);
  Put(m, prim::Cylinder(0.05f, 0.05f, d(12)), {0.0f, 0.41f, 0.0f}, kWhite, kMetal);
  for (float y : {0.02f, 0.18f}) Put(m, prim::Torus(0.13f, 0.018f, d(28), d(8, 3)), {0.0f, y, 0.0f}, kWhite, kMetal);
  return m;
}

}  // namespace

BulletColors BulletColorsFor(const BulletTypeSO& type) {
  const Look look = LookOf(type);
  BulletColors c = StyleColors(look.style);
  if (!look.known) {
    const float turn = 0.13f * static_cast<float>(std::max(type.itemIndex, 0) + 1);
    c.body = HueTurn(c.body, turn);
  }
  return c;
}

MeshData BulletModel(const BulletTypeSO& type, bool far) {
  const Detail d{far ? kFarDetail : 1.0f};
  MeshData m;
  switch (LookOf(type).style) {
    case Style::Pistol:
      m = Pistol(d);
      break;
    case Style::Rifle:
      m = Rifle(d);
      break;
    case Style::Grenade:
      m = Grenade(d);
      break;
    case Style::Shotgun:
      m = Shotgun(d);
      break;
    case Style::Rocket:
      m = Rocket(d);
      break;
    case Style::Laser:
      m = Laser(d);
      break;
  }
  m.submeshes.resize(2);  // both materials always have their sub-mesh
  return m;
}

}  // namespace game::art
