/*
 * Builds the grounds and surroundings of levels, the coin and the sky colours. A level's name
 * picks one of five themes and seeds the dice, so a level builds the same way each time. Ground
 * lays a floor over a box; Surroundings adds a curb, a lower bank, a wide apron and then scattered
 * pieces, each made round its own origin and moved into place. One Dice runs through a whole
 * model, so adding or dropping a roll changes what comes after it. Widths run along X and lengths
 * along Z, centred on the origin.
 */
#include "game/art/scenery_models.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "game/art/model_kit.h"

namespace game::art {
namespace {

// With the frame half a metre below the world's floor, this top lands at world height 0, the bank
// at -0.35 and the apron at -0.75.
constexpr float kTop = 0.5f;         // the ground's top in its own frame
constexpr float kBankTop = 0.15f;    // the bank beside it, a step down
constexpr float kApronTop = -0.25f;  // and the apron beyond
constexpr float kBankWidth = 6.0f;
// Has to reach past the scenery, whose spots lie up to 47 from the ground's edge.
constexpr float kApronReach = 80.0f;

enum class Decor { Meadow, Canyon, Harbour, Glacier, Volcano };

// The rows of kThemes fill this by position, so a colour added or moved here must be added or
// moved in each row.
struct Theme {
  Decor decor;
  bool planks;  // a plank floor rather than square tiles
  glm::vec4 tileA, tileB, side, band, bank, apron, curbA, curbB, arenaA, arenaB;
};

// ThemeFor picks rows by index, so their order is tied to the numbers beside its words.
const Theme kThemes[] = {
    {Decor::Meadow, false, Rgb(0.46f, 0.76f, 0.3f), Rgb(0.41f, 0.69f, 0.27f), Rgb(0.5f, 0.35f, 0.22f),
     Rgb(0.36f, 0.6f, 0.24f), Rgb(0.35f, 0.62f, 0.25f), Rgb(0.31f, 0.55f, 0.23f), Rgb(0.96f, 0.96f, 0.93f),
     Rgb(0.9f, 0.26f, 0.2f), Rgb(0.78f, 0.71f, 0.52f), Rgb(0.73f, 0.66f, 0.48f)},
    {Decor::Canyon, false, Rgb(0.93f, 0.67f, 0.43f), Rgb(0.87f, 0.6f, 0.38f), Rgb(0.65f, 0.33f, 0.2f),
     Rgb(0.8f, 0.5f, 0.3f), Rgb(0.78f, 0.42f, 0.26f), Rgb(0.72f, 0.38f, 0.24f), Rgb(0.96f, 0.89f, 0.76f),
     Rgb(0.6f, 0.28f, 0.18f), Rgb(0.86f, 0.59f, 0.39f), Rgb(0.8f, 0.53f, 0.34f)},
    {Decor::Harbour, true, Rgb(0.67f, 0.49f, 0.32f), Rgb(0.6f, 0.43f, 0.28f), Rgb(0.42f, 0.3f, 0.2f),
     Rgb(0.6f, 0.43f, 0.28f), Rgb(0.55f, 0.42f, 0.3f), Rgb(0.16f, 0.42f, 0.62f), Rgb(1.0f, 0.8f, 0.2f),
     Rgb(0.2f, 0.2f, 0.22f), Rgb(0.63f, 0.65f, 0.67f), Rgb(0.58f, 0.6f, 0.62f)},
    {Decor::Glacier, false, Rgb(0.91f, 0.95f, 1.0f), Rgb(0.83f, 0.9f, 0.97f), Rgb(0.55f, 0.7f, 0.85f),
     Rgb(0.8f, 0.9f, 0.98f), Rgb(0.93f, 0.96f, 0.99f), Rgb(0.62f, 0.82f, 0.94f), Rgb(0.35f, 0.6f, 0.92f),
     Rgb(0.96f, 0.98f, 1.0f), Rgb(0.79f, 0.88f, 0.96f), Rgb(0.73f, 0.83f, 0.93f)},
    {Decor::Volcano, false, Rgb(0.31f, 0.28f, 0.28f), Rgb(0.26f, 0.23f, 0.23f), Rgb(0.18f, 0.15f, 0.15f),
     Rgb(0.35f, 0.3f, 0.28f), Rgb(0.24f, 0.2f, 0.2f), Rgb(1.0f, 0.42f, 0.08f), Rgb(1.0f, 0.56f, 0.1f),
     Rgb(0.12f, 0.1f, 0.1f), Rgb(0.37f, 0.32f, 0.31f), Rgb(0.32f, 0.27f, 0.26f)},
};

// FNV-1a. It feeds both the theme choice and the seeds, so changing it would reshuffle the
// scenery.
std::uint32_t Hash(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// The first listed word found anywhere in the name wins, whatever its case. A name with none of
// them gets a row from its hash, so it keeps the same theme on each run.
const Theme& ThemeFor(const LevelDefinition& level) {
  const std::string name = Lower(level.name);
  const std::pair<const char*, int> known[] = {{"meadow", 0}, {"canyon", 1},  {"harbour", 2},
                                               {"harbor", 2}, {"glacier", 3}, {"volcano", 4}};
  for (const auto& [word, index] : known)
    if (name.find(word) != std::string::npos) return kThemes[index];
  return kThemes[Hash(name) % std::size(kThemes)];
}

bool Liquid(const Theme& t) { return t.decor == Decor::Harbour || t.decor == Decor::Volcano; }

// A little of the dice in every tile, so a floor does not look printed.
glm::vec4 Jitter(glm::vec4 c, Dice& dice, float amount) { return Shade(c, 1.0f + dice.Range(-amount, amount)); }

// Tiles over a w x l rectangle centred at (cx, cz), at height y.
void Tiles(MeshData& m, float cx, float cz, float w, float l, float y, float tile, glm::vec4 a, glm::vec4 b, Dice& dice,
           float jitter) {
  // Rounds to whole tiles and stretches them to fit: 12 wide with tiles of 2.5 gives 4.8, so 5
  // tiles of 2.4. A very short side still gets one.
  const int nx = std::max(1, static_cast<int>(std::lround(w / tile)));
  const int nz = std::max(1, static_cast<int>(std::lround(l / tile)));
  const float tw = w / static_cast<float>(nx), tl = l / static_cast<float>(nz);
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < nz; ++j) {
      const glm::vec4 c = Jitter((i + j) % 2 ? b : a, dice, jitter);
      Put(m, prim::Plane({tw, tl}), {cx - 0.5f * w + (i + 0.5f) * tw, y, cz - 0.5f * l + (j + 0.5f) * tl}, c);
    }
}

// Planks along Z, a metre wide, in staggered lengths with a dark seam between.
void Planks(MeshData& m, float w, float l, float y, const Theme& t, Dice& dice) {
  const int columns = std::max(1, static_cast<int>(std::lround(w)));
  const float pw = w / static_cast<float>(columns);
  for (int i = 0; i < columns; ++i) {
    // Odd columns start 2 early and are cut at the edge, which staggers the joints. For a length
    // of 12 they hold planks of 3, 5 and 4, the even ones 5, 5 and 2.
    float z = -0.5f * l - (i % 2 ? 2.0f : 0.0f);
    while (z < 0.5f * l) {
      const float z0 = std::max(z, -0.5f * l), z1 = std::min(z + 5.0f, 0.5f * l);
      const glm::vec4 c = Jitter(i % 2 ? t.tileB : t.tileA, dice, 0.08f);
      Put(m, prim::Plane({pw - 0.06f, z1 - z0 - 0.06f}), {-0.5f * w + (i + 0.5f) * pw, y, 0.5f * (z0 + z1)}, c);
      z += 5.0f;
    }
  }
  // Shows through the 0.06 gaps between planks. It lies between their height y and the block's top
  // at y - 0.01, so no two of these surfaces share a height.
  Put(m, prim::Plane({w, l}), {0.0f, y - 0.005f, 0.0f}, Shade(t.side, 0.8f));  // the seams
}

// The box under the floor: flanks with a band of the floor's colour along their top.
void Block(MeshData& m, float w, float l, float top, float depth, glm::vec4 band, glm::vec4 side) {
  MeshData block = prim::Box({w, depth, l});
  // Painted while the box is still centred on its own origin, where y above 0 means the upper
  // half.
  prim::PaintBy(block, [&](const engine::Vertex& v) { return v.position.y > 0.0f ? band : side; });
  Put(m, block, {0.0f, top - 0.01f - 0.5f * depth, 0.0f}, kWhite);
}

MeshData Ground(float w, float l, const Theme& t, glm::vec4 a, glm::vec4 b, std::uint32_t seed, bool planks) {
  MeshData m;
  Dice dice(seed);
  Block(m, w, l, kTop, 1.0f, t.band, t.side);
  if (planks)
    Planks(m, w, l, kTop, t, dice);
  else
    Tiles(m, 0.0f, 0.0f, w, l, kTop, 2.5f, a, b, dice, 0.035f);
  return m;
}

// Curb stones along the rim of a w x l top, striped in the theme's two colours.
void Curb(MeshData& m, float w, float l, const Theme& t) {
  const MeshData stone = prim::RoundedBox({0.32f, 0.22f, 1.2f}, 0.06f, 2);
  auto run = [&](float length, auto&& place) {
    // A length of 10 gives 8 stones at a step of 1.25, each 1.2 long with a gap of 0.05. Other
    // lengths stretch or shrink the stones, not the gap.
    const int n = std::max(1, static_cast<int>(std::lround(length / 1.25f)));
    const float step = length / static_cast<float>(n);
    for (int i = 0; i < n; ++i) place(-0.5f * length + (i + 0.5f) * step, step, i % 2 ? t.curbB : t.curbA);
  };
  for (float side : {-1.0f, 1.0f}) {
    run(l, [&](float z, float step, glm::vec4 c) {
      Put(m, stone, {side * (0.5f * w - 0.16f), kTop + 0.11f, z}, c, 0, {}, {1.0f, 1.0f, (step - 0.05f) / 1.2f});
    });
    // Shorter by two stone widths of 0.32, so the end runs fit between the side runs without
    // overlapping at the corners.
    run(w - 0.64f, [&](float x, float step, glm::vec4 c) {
      Put(m, stone, {x, kTop + 0.11f, side * (0.5f * l - 0.16f)}, c, 0, {0.0f, 90.0f, 0.0f},
          {1.0f, 1.0f, (step - 0.05f) / 1.2f});
    });
  }
}

// ---- scenery pieces, each standing on its origin ----

MeshData Tree(Dice& d) {
  MeshData m;
  const float h = d.Range(1.4f, 2.4f);
  Put(m, prim::Cylinder(0.16f, h, 8), {0.0f, 0.5f * h, 0.0f}, Rgb(0.45f, 0.3f, 0.18f));
  const glm::vec4 leaf = Jitter(Rgb(0.25f, 0.58f, 0.22f), d, 0.12f);
  const float r = d.Range(0.9f, 1.3f);
  Put(m, prim::Sphere(r, 12, 7), {0.0f, h + 0.6f * r, 0.0f}, leaf);
  Put(m, prim::Sphere(0.7f * r, 10, 6), {0.45f * r, h + 1.2f * r, 0.2f * r}, Shade(leaf, 1.12f));
  return m;
}

MeshData Pine(Dice& d, bool snowy) {
  MeshData m;
  const float s = d.Range(0.8f, 1.4f);
  Put(m, prim::Cylinder(0.14f * s, 0.8f * s, 8), {0.0f, 0.4f * s, 0.0f}, Rgb(0.4f, 0.27f, 0.17f));
  const glm::vec4 needles = Rgb(0.16f, 0.42f, 0.26f);
  for (int i = 0; i < 3; ++i) {
    // Radii of 1.1, 0.82 and 0.54 times s. The tiers are 1.3 s tall but 0.75 s apart, so
    // neighbours overlap by 0.55 s.
    const float r = (1.1f - 0.28f * i) * s, y = (0.6f + 0.75f * i) * s;
    Put(m, prim::Cone(r, 1.3f * s, 10), {0.0f, y + 0.65f * s, 0.0f}, needles);
    // The cap is a little wider than the needles at its height and ends just above their tip, or
    // it would be hidden inside them.
    if (snowy) Put(m, prim::Cone(0.45f * r, 0.55f * s, 10), {0.0f, y + 1.03f * s, 0.0f}, Rgb(0.95f, 0.97f, 1.0f));
  }
  return m;
}

MeshData Bush(Dice& d, glm::vec4 leaf) {
  MeshData m;
  for (int i = 0; i < 3; ++i) {
    const float r = d.Range(0.35f, 0.6f);
    Put(m, prim::Sphere(r, 10, 6), {d.Range(-0.4f, 0.4f), 0.7f * r, d.Range(-0.4f, 0.4f)}, Jitter(leaf, d, 0.1f));
  }
  return m;
}

MeshData Rock(Dice& d, glm::vec4 stone, float size) {
  MeshData m;
  const glm::vec3 s(d.Range(0.7f, 1.3f) * size, d.Range(0.45f, 0.9f) * size, d.Range(0.7f, 1.2f) * size);
  // The centre is at 0.4 of the height, not half, which sinks the rock by a tenth and helps hide
  // the gap its tilt opens.
  Put(m, prim::RoundedBox(s, 0.3f * std::min({s.x, s.y, s.z}), 2), {0.0f, 0.4f * s.y, 0.0f}, Jitter(stone, d, 0.1f), 0,
      {d.Range(-10.0f, 10.0f), d.Range(0.0f, 90.0f), d.Range(-10.0f, 10.0f)});
  return m;
}

MeshData Cactus(Dice& d) {
  MeshData m;
  const glm::vec4 green = Rgb(0.3f, 0.58f, 0.3f);
  const float h = d.Range(1.4f, 2.4f);
  Put(m, prim::Capsule(0.22f, h, 10, 3), {0.0f, 0.5f * h, 0.0f}, green);
  for (float side : {-1.0f, 1.0f}) {
    // Rolled for each side, so the two arms leave the trunk at different heights. The first
    // capsule lies along X to reach out, the second stands at its end.
    const float y = h * d.Range(0.35f, 0.6f);
    Put(m, prim::Capsule(0.13f, 0.5f, 8, 3), {side * 0.36f, y, 0.0f}, green, 0, {0.0f, 0.0f, 90.0f});
    Put(m, prim::Capsule(0.13f, 0.7f, 8, 3), {side * 0.55f, y + 0.3f, 0.0f}, green);
  }
  return m;
}

MeshData Mesa(Dice& d) {
  MeshData m;
  float y = 0.0f, r = d.Range(1.4f, 2.4f);
  const glm::vec4 rock[] = {Rgb(0.72f, 0.36f, 0.22f), Rgb(0.82f, 0.48f, 0.3f), Rgb(0.65f, 0.3f, 0.2f)};
  for (int i = 0; i < 3; ++i) {
    const float h = d.Range(0.8f, 1.8f);
    // Each layer narrows to 0.85 r and the next starts at 0.8 r, which leaves a small ledge.
    Put(m, prim::Frustum(r, 0.85f * r, h, 9), {0.0f, y + 0.5f * h, 0.0f}, rock[i % 3], 0, {0.0f, d.Range(0, 40), 0.0f});
    y += h;
    r *= 0.8f;
  }
  return m;
}

MeshData Crate(Dice& d) {
  MeshData m;
  const float s = d.Range(0.8f, 1.2f);
  const glm::vec4 wood = Jitter(Rgb(0.7f, 0.5f, 0.3f), d, 0.1f);
  Put(m, prim::Box(glm::vec3(s)), {0.0f, 0.5f * s, 0.0f}, wood);
  for (float side : {-1.0f, 1.0f})
    Put(m, prim::Box({s * 1.02f, 0.12f * s, s * 1.02f}), {0.0f, 0.5f * s + side * 0.38f * s, 0.0f}, Shade(wood, 0.7f));
  return m;
}

MeshData Barrel(Dice& d) {
  MeshData m;
  const glm::vec4 paint = d.Next() < 0.5f ? Rgb(0.2f, 0.45f, 0.75f) : Rgb(0.85f, 0.3f, 0.2f);
  Put(m, prim::Cylinder(0.4f, 1.1f, 14), {0.0f, 0.55f, 0.0f}, paint);
  for (float y : {0.25f, 0.85f}) Put(m, prim::Torus(0.41f, 0.03f, 16, 5), {0.0f, y, 0.0f}, Rgb(0.3f, 0.3f, 0.32f));
  return m;
}

MeshData Bollard() {
  MeshData m;
  Put(m, prim::Cylinder(0.22f, 0.6f, 12), {0.0f, 0.3f, 0.0f}, Rgb(0.2f, 0.2f, 0.23f));
  Put(m, prim::Sphere(0.26f, 12, 6), {0.0f, 0.62f, 0.0f}, Rgb(0.2f, 0.2f, 0.23f), 0, {}, {1.0f, 0.5f, 1.0f});
  return m;
}

MeshData Crystal(Dice& d) {
  MeshData m;
  const glm::vec4 ice = Rgb(0.6f, 0.85f, 1.0f);
  for (int i = 0; i < 3; ++i) {
    const float h = d.Range(1.0f, 2.6f);
    // A top radius of 0 makes a spike, and a centre at 0.4 h buries its lowest tenth.
    Put(m, prim::Frustum(0.3f, 0.0f, h, 5), {d.Range(-0.4f, 0.4f), 0.4f * h, d.Range(-0.4f, 0.4f)},
        Jitter(ice, d, 0.08f), 0, {d.Range(-20.0f, 20.0f), d.Range(0, 70), d.Range(-20.0f, 20.0f)});
  }
  return m;
}

MeshData Vent(Dice& d) {
  MeshData m;
  const float s = d.Range(0.8f, 1.5f);
  Put(m, prim::Frustum(1.2f * s, 0.45f * s, 0.9f * s, 10), {0.0f, 0.45f * s, 0.0f}, Rgb(0.2f, 0.17f, 0.17f));
  // Just inside the cone's rim of 0.45 s and half its own thickness above it, so the glow shows
  // from above.
  Put(m, prim::Cylinder(0.4f * s, 0.05f, 10), {0.0f, 0.9f * s, 0.0f}, Rgb(1.0f, 0.55f, 0.1f));
  return m;
}

MeshData DeadTree(Dice& d) {
  MeshData m;
  const glm::vec4 bark = Rgb(0.16f, 0.13f, 0.12f);
  const float h = d.Range(1.6f, 2.6f);
  Put(m, prim::Frustum(0.16f, 0.08f, h, 7), {0.0f, 0.5f * h, 0.0f}, bark);
  for (float side : {-1.0f, 1.0f})
    Put(m, prim::Frustum(0.07f, 0.03f, 0.9f, 6), {side * 0.3f, 0.7f * h, 0.0f}, bark, 0, {0.0f, 0.0f, side * -45.0f});
  return m;
}

MeshData Boat(Dice& d) {
  MeshData m;
  const glm::vec4 hull = d.Next() < 0.5f ? Rgb(0.92f, 0.92f, 0.9f) : Rgb(0.85f, 0.3f, 0.22f);
  // Scaling comes before the turn: the squashed local Z becomes the height, so the hull lies along
  // Z, flattened and partly under the water.
  Put(m, prim::Capsule(0.9f, 4.0f, 12, 3), {0.0f, 0.1f, 0.0f}, hull, 0, {90.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.45f});
  Put(m, prim::Box({1.0f, 0.7f, 1.2f}), {0.0f, 0.55f, -0.4f}, Rgb(0.95f, 0.95f, 0.95f));
  return m;
}

// One piece of scenery for a spot; `far` spots get the bigger pieces.
MeshData Piece(const Theme& t, Dice& d, bool far) {
  // One roll picks the kind, and the tests run in order, so each threshold counts from the one
  // before: a near meadow spot gives 45% trees, 25% bushes and 30% rocks.
  const float roll = d.Next();
  switch (t.decor) {
    case Decor::Meadow:
      if (roll < 0.45f) return Tree(d);
      if (roll < 0.7f) return far ? Pine(d, false) : Bush(d, Rgb(0.3f, 0.6f, 0.25f));
      return Rock(d, Rgb(0.6f, 0.6f, 0.62f), far ? 1.6f : 0.8f);
    case Decor::Canyon:
      // Takes the far rolls below 0.5, so the cactus test beneath can pass for near spots alone;
      // far spots are half mesas, half rocks.
      if (far && roll < 0.5f) return Mesa(d);
      if (roll < 0.4f) return Cactus(d);
      return Rock(d, Rgb(0.7f, 0.4f, 0.26f), far ? 2.0f : 0.9f);
    case Decor::Harbour:
      if (far) return Boat(d);
      if (roll < 0.4f) return Crate(d);
      if (roll < 0.75f) return Barrel(d);
      return Bollard();
    case Decor::Glacier:
      if (roll < 0.45f) return Pine(d, true);
      if (roll < 0.75f) return Crystal(d);
      return Rock(d, Rgb(0.93f, 0.96f, 1.0f), far ? 1.6f : 0.8f);
    case Decor::Volcano:
      if (far) return Rock(d, Rgb(0.18f, 0.15f, 0.15f), 2.2f);
      if (roll < 0.3f) return Vent(d);
      if (roll < 0.6f) return DeadTree(d);
      return Rock(d, Rgb(0.22f, 0.18f, 0.18f), 1.0f);
  }
  return Rock(d, Rgb(0.6f, 0.6f, 0.6f), 1.0f);
}

// The border, the bank round the w x l ground with its scenery, and the apron to the fog.
MeshData Surroundings(float w, float l, const Theme& t, std::uint32_t seed) {
  MeshData m;
  Dice d(seed);
  Curb(m, w, l, t);
  const float bw = w + 2.0f * kBankWidth, bl = l + 2.0f * kBankWidth;
  // Runs under the ground too. Its bottom is at 0.15 - 0.4 = -0.25, exactly the apron's height, so
  // no gap opens between them.
  MeshData bank = prim::Box({bw, 0.4f, bl});
  prim::PaintBy(bank, [&](const engine::Vertex& v) { return v.position.y > 0.0f ? t.bank : Shade(t.bank, 0.7f); });
  Put(m, bank, {0.0f, kBankTop - 0.2f, 0.0f}, kWhite);
  const float aw = w + 2.0f * kApronReach, al = l + 2.0f * kApronReach;
  Tiles(m, 0.0f, 0.0f, aw, al, kApronTop, 8.0f, t.apron, t.apron, d, Liquid(t) ? 0.04f : 0.03f);

  // Pieces on the bank, in two rows along each side and across each end.
  // Nothing stands behind the near end, where the follow camera rides in.
  const float corridor = 0.5f * w + kBankWidth + 6.0f;
  auto place = [&](glm::vec3 at, bool far) {
    // The piece and its turn are rolled before the camera test, so moving the corridor's edge does
    // not reshuffle the pieces that follow.
    const MeshData piece = Piece(t, d, far);
    const float turn = d.Range(0.0f, 360.0f);
    // For a ground 12 wide this drops spots behind the -Z end that are closer than 18 to the
    // middle line.
    if (at.z < -0.5f * l && std::fabs(at.x) < corridor) return;
    Put(m, piece, at, kWhite, 0, {0.0f, turn, 0.0f});
  };
  const float inner = 1.0f, outer = kBankWidth - 1.0f;
  for (float side : {-1.0f, 1.0f}) {
    // With the offsets across, pieces stand 1.2 to 4.8 from the ground's edge, within the bank's
    // 6.
    for (float z = -0.5f * bl + 1.5f; z < 0.5f * bl - 1.0f; z += 2.6f)
      for (float across : {inner + 0.8f, outer - 0.8f})
        if (d.Next() < 0.42f)
          place({side * (0.5f * w + across + d.Range(-0.6f, 0.6f)), kBankTop, z + d.Range(-0.8f, 0.8f)}, false);
    // With side at -1 these spots all fall in the camera's corridor and place drops them, so this
    // row shows at the far end alone.
    for (float x = -0.5f * w + 1.5f; x < 0.5f * w - 1.0f; x += 2.6f)
      if (d.Next() < 0.42f)
        place({x + d.Range(-0.6f, 0.6f), kBankTop, side * (0.5f * l + inner + 1.5f + d.Range(0.0f, 2.5f))}, false);
  }
  // Bigger pieces out on the apron; on water or lava only a few.
  const float chance = Liquid(t) ? 0.05f : 0.3f;
  // A grid of 6 starting 36 outside the bank. The offset of up to 5 breaks up the rows yet keeps
  // each spot in its own cell.
  for (float x = -0.5f * bw - 36.0f; x < 0.5f * bw + 36.0f; x += 6.0f)
    for (float z = -0.5f * bl - 36.0f; z < 0.5f * bl + 36.0f; z += 6.0f) {
      const glm::vec3 at(x + d.Range(0.0f, 5.0f), kApronTop, z + d.Range(0.0f, 5.0f));
      const bool clear = std::fabs(at.x) > 0.5f * bw + 1.5f || std::fabs(at.z) > 0.5f * bl + 1.5f;
      if (clear && d.Next() < chance) place(at, true);
    }
  return m;
}

}  // namespace

// A known name takes its colours from the table, another name from the lighting, or from the day
// colours when there is none. Fog, when in use, replaces the horizon in both cases: sky_dusk keeps
// its own sky and ground but meets the fog's colour at the skyline.
SkyColors SkyColorsFor(std::string_view skyName, const LightingEnvironmentSO* lighting) {
  struct Known {
    const char* name;
    SkyColors colors;
  };
  static const Known known[] = {
      {"sky_day", {Rgb(0.3f, 0.58f, 0.95f), Rgb(0.82f, 0.91f, 1.0f), Rgb(0.5f, 0.58f, 0.5f)}},
      {"sky_dusk", {Rgb(0.26f, 0.24f, 0.55f), Rgb(0.95f, 0.62f, 0.5f), Rgb(0.3f, 0.22f, 0.25f)}},
      {"sky_canyon", {Rgb(0.4f, 0.6f, 0.88f), Rgb(0.97f, 0.72f, 0.45f), Rgb(0.55f, 0.32f, 0.2f)}},
      {"sky_storm", {Rgb(0.2f, 0.24f, 0.32f), Rgb(0.5f, 0.55f, 0.62f), Rgb(0.2f, 0.22f, 0.25f)}},
      {"sky_ice", {Rgb(0.45f, 0.7f, 0.96f), Rgb(0.86f, 0.94f, 1.0f), Rgb(0.7f, 0.8f, 0.9f)}},
      {"sky_ember", {Rgb(0.13f, 0.05f, 0.07f), Rgb(0.75f, 0.32f, 0.15f), Rgb(0.2f, 0.08f, 0.05f)}},
  };
  SkyColors c{Rgb(0.3f, 0.58f, 0.95f), Rgb(0.82f, 0.91f, 1.0f), Rgb(0.5f, 0.58f, 0.5f)};
  bool found = false;
  for (const Known& k : known)
    if (skyName == k.name) {
      c = k.colors;
      found = true;
    }
  if (lighting) {
    if (!found) c = {lighting->skyColor, lighting->equatorColor, lighting->groundColor};
    if (lighting->useFog) c.horizon = lighting->fogColor;
  }
  return c;
}

MeshData FieldGround(const LevelDefinition& level) {
  const Theme& t = ThemeFor(level);
  // A level's four models seed with its hash plus 1 to 4, so floor and surroundings do not repeat
  // one another's rolls.
  return Ground(level.fieldWidth, level.fieldLength, t, t.tileA, t.tileB, Hash(level.name) + 1u, t.planks);
}

MeshData FieldSurroundings(const LevelDefinition& level) {
  return Surroundings(level.fieldWidth, level.fieldLength, ThemeFor(level), Hash(level.name) + 2u);
}

MeshData ArenaGround(const LevelDefinition& level) {
  const Theme& t = ThemeFor(level);
  // Planks are off even in the harbour, since they take the theme's tile colours and would ignore
  // the arena colours passed here.
  MeshData m = Ground(level.arenaWidth, level.arenaLength, t, t.arenaA, t.arenaB, Hash(level.name) + 3u, false);
  // A pad where the hero makes its stand (the ground's frame sits half a metre below the world's floor).
  const glm::vec3 stand = level.secondPhaseWeaponPosition;
  Put(m, prim::Cylinder(1.7f, 0.02f, 32), {stand.x, kTop + 0.01f, stand.z}, Shade(t.curbA, 0.95f));
  // Squashed to 0.15 of its height, the ring tops out at 0.024 above the floor, just over the
  // pad's 0.02.
  Put(m, prim::Torus(1.7f, 0.06f, 40, 6), {stand.x, kTop + 0.015f, stand.z}, t.curbB, 0, {}, {1.0f, 0.15f, 1.0f});
  return m;
}

MeshData ArenaSurroundings(const LevelDefinition& level) {
  return Surroundings(level.arenaWidth, level.arenaLength, ThemeFor(level), Hash(level.name) + 4u);
}

MeshData CoinModel() {
  const glm::vec4 gold = Rgb(1.0f, 0.8f, 0.2f);
  MeshData m;
  Put(m, prim::Cylinder(0.3f, 0.06f, 28), {}, gold, 0, {90.0f, 0.0f, 0.0f});
  for (float side : {-1.0f, 1.0f}) {
    Put(m, prim::Torus(0.27f, 0.022f, 28, 6), {0.0f, 0.0f, side * 0.03f}, Shade(gold, 1.08f), 0, {90.0f, 0.0f, 0.0f});
    // 0.16 x 0.28 is about 0.045, so the bulge stands some 0.015 out of each face, which lies at
    // 0.03.
    Put(m, prim::Sphere(0.16f, 16, 8), {}, Shade(gold, 0.92f), 0, {}, {1.0f, 1.0f, 0.28f});  // the embossed middle
  }
  return m;
}

}  // namespace game::art
