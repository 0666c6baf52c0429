/*
 * Queues three sprite jobs drawn with the painter: two cards, a grey gradient under a white rim,
 * and one hollow frame. Each picture leaves two clear pixels at the bitmap's border, so its soft
 * edges are not cut off.
 */
#include "game/art/meta_art.h"

#include "game/art/painter.h"

namespace game::art {
namespace {

using engine::Bitmap;

glm::vec2 Mid(const Bitmap& b) { return {0.5f * b.width, 0.5f * b.height}; }

// Drawn at half the size shown, with corners small enough that stretching keeps them round.
Bitmap Card(int w, int h, float radius) {
  Bitmap b(w, h);
  const glm::vec2 size(w - 4.0f, h - 4.0f);
  Paint(b, RoundedRect(Mid(b), size, radius),
        VerticalGradient({0.82f, 0.82f, 0.85f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, static_cast<float>(h)));
  // Inset by 2 on each side, the 4 pixel stroke runs from the card's edge inward.
  Paint(b, Stroke(RoundedRect(Mid(b), size - 4.0f, radius - 2.0f), 4.0f), Solid({1.0f, 1.0f, 1.0f, 0.9f}));
  return b;
}

Bitmap Frame(int w, int h, float radius, float width) {
  Bitmap b(w, h);
  // The stroke spreads half its width outward: for 316 and a width of 10 the path is 302 wide and
  // the outer edge 312.
  const glm::vec2 size(w - width - 4.0f, h - width - 4.0f);
  Paint(b, Stroke(RoundedRect(Mid(b), size, radius), width), Solid({1.0f, 1.0f, 1.0f, 1.0f}));
  return b;
}

}  // namespace

void AddMetaArtJobs(ArtJobs& jobs) {
  jobs.Add(SpriteJob(kPopupWindowSprite, [] { return Card(500, 650, 36.0f); }));
  jobs.Add(SpriteJob(kShopCellSprite, [] { return Card(300, 400, 28.0f); }));
  jobs.Add(SpriteJob(kSelectionFrameSprite, [] { return Frame(316, 416, 34.0f, 10.0f); }));
}

}  // namespace game::art
