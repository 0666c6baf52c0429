/*
 * Draws the tutorial's hand and disc as bitmaps and queues each as a sprite job. A picture is a
 * stack of Paint calls over shapes, later ones covering earlier ones. The hand's measures are
 * fractions of its size, so it can be drawn at another resolution without changing its
 * proportions.
 */
#include "game/art/tutorial_art.h"

#include "engine/render/sprite_library.h"
#include "game/art/model_kit.h"
#include "game/art/painter.h"

namespace game::art {
namespace {

// Shifts a shape by sampling it at the point moved back: with `by` = (2, -3), the point (2, -3)
// shows what was at the origin. The returned shape owns its copy of the original.
Shape Moved(Shape shape, glm::vec2 by) {
  return [shape = std::move(shape), by](glm::vec2 p) { return shape(p - by); };
}

// Palm up top, the index finger reaching down to the tip, three fingers curled under the palm, the thumb beside.
Shape Glove(float s) {
  const glm::vec2 tip(kHandTipX * s, kHandTipY * s);
  const float finger = 0.15f * s;
  // The segment starts half a finger's width above the tip, so that its round end touches the tip
  // itself. Anything that aligns the hand by kHandTipX and kHandTipY relies on this.
  const Shape index = Segment(tip + glm::vec2(0.0f, 0.5f * finger), tip + glm::vec2(0.0f, 0.5f * s), finger);
  const Shape palm = RoundedRect({0.55f * s, 0.62f * s}, {0.44f * s, 0.36f * s}, 0.12f * s);
  Shape hand = Union(index, palm);
  for (int i = 0; i < 3; ++i) {
    // The fingers are 0.12 apart but 0.13 thick, so they overlap without gaps; the creases drawn
    // in Hand fall midway between them, at 0.58 and 0.70.
    const float x = (0.52f + 0.12f * static_cast<float>(i)) * s;
    hand = Union(hand, Segment({x, 0.5f * s}, {x, 0.56f * s}, 0.13f * s));
  }
  const Shape thumb = Segment({0.3f * s, 0.68f * s}, {0.22f * s, 0.52f * s}, 0.12f * s);
  return Union(hand, thumb);
}

engine::Bitmap Hand(int size) {
  const float s = static_cast<float>(size);
  engine::Bitmap b(size, size);
  const Shape glove = Glove(s);
  const Shape cuff = RoundedRect({0.56f * s, 0.86f * s}, {0.4f * s, 0.12f * s}, 0.04f * s);
  const float rim = 0.025f * s;
  const glm::vec4 ink = Rgb(0.12f, 0.13f, 0.2f);
  // Shadow and rim use glove and cuff as one outline, so no dark line parts the two. The fills
  // then cover all but the grown edge, 0.025 * 256 = 6.4 pixels wide. With y counted from the
  // bottom, the negative offset drops the shadow downwards.
  Paint(b, Moved(Grow(Union(glove, cuff), rim), {0.02f * s, -0.03f * s}), Solid({0, 0, 0, 0.3f}), 0.04f * s);
  Paint(b, Grow(Union(glove, cuff), rim), Solid(ink));
  Paint(b, glove, VerticalGradient(Rgb(0.86f, 0.88f, 0.93f), kWhite, 0.1f * s, 0.8f * s));
  Paint(b, cuff, Solid(Rgb(0.3f, 0.62f, 1.0f)));
  // The curled fingers' creases.
  for (int i = 0; i < 2; ++i) {
    const float x = (0.58f + 0.12f * static_cast<float>(i)) * s;
    Paint(b, Segment({x, 0.47f * s}, {x, 0.55f * s}, 0.012f * s), Solid(Shade(ink, 1.6f)));
  }
  return b;
}

engine::Bitmap Disc(int size) {
  engine::Bitmap b(size, size);
  const float r = 0.5f * static_cast<float>(size);
  // The one-pixel margin leaves room for the circle's smoothed edge inside the bitmap.
  Paint(b, Circle({r, r}, r - 1.0f), Solid(kWhite));
  return b;
}

}  // namespace

void AddTutorialArtJobs(ArtJobs& jobs) {
  jobs.Add(SpriteJob(kTutorialHand, [] { return Hand(kHandSize); }));
  jobs.Add(SpriteJob(kTutorialHole, [] { return Disc(256); }));
}

}  // namespace game::art
