/*
 * Draws each picture by painting shapes over one another in a bitmap, so the order of the Paint
 * calls decides what covers what. Coordinates are in pixels with y pointing up, which puts a
 * vertical gradient's second colour at the top. One table pairs every name with the function that
 * draws it, and both public functions walk that table, so the jobs and the list of names cannot
 * drift apart.
 */
#include "game/art/interface_sprites.h"

#include <cmath>
#include <functional>
#include <utility>

#include "game/art/model_kit.h"
#include "game/art/painter.h"

namespace game::art {
namespace {

using engine::Bitmap;

constexpr glm::vec4 kShadow{0.0f, 0.0f, 0.0f, 0.35f};

glm::vec2 Mid(const Bitmap& b) { return {0.5f * b.width, 0.5f * b.height}; }

// A pill or card in white and light greys, lit from above, for an Image to tint.
Bitmap Panel(int w, int h, float radius) {
  Bitmap b(w, h);
  // Leaves 2 clear pixels on each side, so the smoothed edge isn't cut off by the bitmap's border.
  const glm::vec2 size(w - 4.0f, h - 4.0f);
  Paint(b, RoundedRect(Mid(b), size, radius), VerticalGradient(Rgb(0.84f, 0.84f, 0.86f), kWhite, 0.0f, h));
  // Inset by half the stroke's 3 pixels on each side, which keeps the highlight within the panel's
  // outline.
  Paint(b, Stroke(RoundedRect(Mid(b), size - 3.0f, radius - 1.5f), 3.0f), Solid({1.0f, 1.0f, 1.0f, 0.9f}));
  return b;
}

// A coloured button: a darker lip under the face, a gloss on its upper half and a thin dark rim.
Bitmap Button(int w, int h, glm::vec4 top, glm::vec4 bottom, float radius) {
  Bitmap b(w, h);
  // The lip's height is taken out of the face's, so both fit the bitmap. With h = 160 the lip is
  // 13 and the face 141 high, spanning y = 16 to 157.
  const float lip = std::round(0.08f * h);
  const glm::vec2 size(w - 6.0f, h - 6.0f - lip);
  const glm::vec2 face = Mid(b) + glm::vec2(0.0f, 0.5f * lip);
  Paint(b, RoundedRect(Mid(b) - glm::vec2(0.0f, 0.5f * lip - 2.0f), size, radius), Solid(kShadow), 6.0f);
  // The same shape as the face but one lip lower, painted first so that only its bottom strip
  // stays visible: 3 to 144 under a face that starts at 16.
  Paint(b, RoundedRect(face - glm::vec2(0.0f, lip), size, radius), Solid(Shade(bottom, 0.62f)));
  Paint(b, RoundedRect(face, size, radius),
        VerticalGradient(bottom, top, face.y - 0.5f * size.y, face.y + 0.5f * size.y));
  const glm::vec2 glossSize(size.x - 2.0f * radius * 0.5f, 0.42f * size.y);
  Paint(b, RoundedRect(face + glm::vec2(0.0f, 0.22f * size.y), glossSize, 0.5f * glossSize.y),
        VerticalGradient({1, 1, 1, 0.05f}, {1, 1, 1, 0.35f}, face.y, face.y + 0.45f * size.y));
  // Centred between face and lip and one lip taller than the face, so a single rim goes round both
  // (3 to 157 for h = 160).
  Paint(b, Stroke(RoundedRect(face - glm::vec2(0.0f, 0.5f * lip), size + glm::vec2(0.0f, lip), radius), 3.0f),
        Solid({0.0f, 0.0f, 0.0f, 0.28f}));
  return b;
}

Bitmap RoundButton(int size, glm::vec4 top, glm::vec4 bottom) { return Button(size, size, top, bottom, size); }

Bitmap Coin(int size) {
  Bitmap b(size, size);
  const glm::vec2 c = Mid(b);
  const float r = 0.46f * size;
  const glm::vec4 gold = Rgb(1.0f, 0.8f, 0.2f), deep = Rgb(0.86f, 0.55f, 0.08f);
  // The coin's edge: a darker disc set lower than the face, so a crescent of it shows below as
  // thickness.
  Paint(b, Circle(c - glm::vec2(0.0f, 0.03f * size), r), Solid(Shade(deep, 0.8f)));
  Paint(b, Circle(c + glm::vec2(0.0f, 0.02f * size), r * 0.96f),
        VerticalGradient(deep, Rgb(1.0f, 0.9f, 0.45f), 0, size));
  // The gradient runs the other way from the rim's, light at the bottom, which makes the middle
  // look sunken.
  Paint(b, Circle(c + glm::vec2(0.0f, 0.02f * size), r * 0.74f),
        VerticalGradient(Rgb(1.0f, 0.9f, 0.5f), gold, 0, size));
  // A slightly larger dark star, set lower, outlines the light one painted over it.
  Paint(b, Star(c + glm::vec2(0.0f, 0.015f * size), 0.4f * r, 0.18f * r, 5), Solid(deep));
  Paint(b, Star(c + glm::vec2(0.0f, 0.03f * size), 0.38f * r, 0.17f * r, 5), Solid(Rgb(1.0f, 0.95f, 0.7f)));
  return b;
}

Bitmap JoystickBase(int size) {
  Bitmap b(size, size);
  const glm::vec2 c = Mid(b);
  const float r = 0.47f * size;
  Paint(b, Circle(c, r), RadialGradient(c, r, {1, 1, 1, 0.12f}, {1, 1, 1, 0.32f}));
  Paint(b, Stroke(Circle(c, r - 0.03f * size), 0.05f * size), Solid({1, 1, 1, 0.95f}));
  // Four small arrows showing the way the stick moves.
  for (int i = 0; i < 4; ++i) {
    const float a = 1.5707963f * static_cast<float>(i);
    // The direction and its perpendicular place the corners, so one triangle serves all four
    // quarter turns: tip at 0.8 r, base at 0.68 r and 0.2 r wide.
    const glm::vec2 dir(std::cos(a), std::sin(a)), side(-dir.y, dir.x);
    const glm::vec2 tip = c + dir * (0.8f * r);
    Paint(b, Polygon({tip, tip - dir * (0.12f * r) + side * (0.1f * r), tip - dir * (0.12f * r) - side * (0.1f * r)}),
          Solid({1, 1, 1, 0.9f}));
  }
  return b;
}

Bitmap JoystickKnob(int size) {
  Bitmap b(size, size);
  const glm::vec2 c = Mid(b);
  const float r = 0.44f * size;
  // The shadow drops by 0.03 of the size; the knob's 0.44 radius leaves 0.06 round it, so the
  // dropped disc still fits.
  Paint(b, Circle(c - glm::vec2(0.0f, 0.03f * size), r), Solid(kShadow), 0.08f * size);
  Paint(b, Circle(c, r), VerticalGradient(Rgb(0.85f, 0.87f, 0.9f), kWhite, c.y - r, c.y + r));
  Paint(b, Stroke(Circle(c, r - 2.0f), 3.0f), Solid({0.55f, 0.6f, 0.7f, 0.6f}));
  Paint(b, Circle(c + glm::vec2(-0.25f, 0.3f) * r, 0.25f * r), Solid({1, 1, 1, 0.7f}), 0.1f * size);
  return b;
}

// A white icon on a clear ground, for a tinted Image: the shape with a soft dark edge under it.
Bitmap Icon(int size, const Shape& shape) {
  // The shape is already in pixels, so it must have been built for this same size, with some room
  // left at the border for the dark edge (grown by about 5 pixels at 128).
  Bitmap b(size, size);
  Paint(b, Grow(shape, 0.04f * size), Solid({0.0f, 0.0f, 0.0f, 0.3f}), 0.05f * size);
  Paint(b, shape, Solid(kWhite));
  return b;
}

Shape RestartArrow(float s) {
  const glm::vec2 c(0.5f * s);
  const float r = 0.3f * s, w = 0.11f * s;
  // Most of a ring, open at the top right, with an arrow head on its end.
  const Shape ring = Stroke(Circle(c, r), w);
  // A wedge from the centre, between about 10 and 67 degrees, with its far side beyond the ring so
  // that it cuts right through. The head sits at 1.2 radians, about 69 degrees, just past the cut;
  // change one and the other must follow.
  const Shape gap = Polygon({c, c + glm::vec2(0.6f, 0.1f) * s, c + glm::vec2(0.25f, 0.6f) * s});
  const glm::vec2 end = c + r * glm::vec2(std::cos(1.2f), std::sin(1.2f));
  const Shape head = Polygon(
      {end + glm::vec2(-0.16f, 0.06f) * s, end + glm::vec2(0.14f, 0.12f) * s, end + glm::vec2(0.02f, -0.16f) * s});
  return Union(Subtract(ring, gap), head);
}

Shape Lock(float s) {
  const Shape body = RoundedRect({0.5f * s, 0.38f * s}, {0.56f * s, 0.42f * s}, 0.07f * s);
  // The lower part of the outline is cut away up to 0.5 s, leaving an arch. The body's top is at
  // 0.59 s, so the legs end inside it and no gap shows.
  const Shape shackle =
      Subtract(Stroke(RoundedRect({0.5f * s, 0.62f * s}, {0.36f * s, 0.5f * s}, 0.18f * s), 0.09f * s),
               RoundedRect({0.5f * s, 0.3f * s}, {0.6f * s, 0.4f * s}, 0.0f));
  const Shape hole =
      Union(Circle({0.5f * s, 0.42f * s}, 0.05f * s), Segment({0.5f * s, 0.42f * s}, {0.5f * s, 0.28f * s}, 0.05f * s));
  return Subtract(Union(body, shackle), hole);
}

Shape Check(float s) {
  // Both strokes share the point (0.42, 0.3), so the corner has no notch.
  return Union(Segment({0.22f * s, 0.5f * s}, {0.42f * s, 0.3f * s}, 0.13f * s),
               Segment({0.42f * s, 0.3f * s}, {0.78f * s, 0.72f * s}, 0.13f * s));
}

Shape Arrow(float s) {  // pointing up
  // The shaft's top, at 0.58 s, runs a little into the head, whose base is at 0.55 s, to avoid a
  // seam.
  return Union(Polygon({{0.5f * s, 0.88f * s}, {0.2f * s, 0.55f * s}, {0.8f * s, 0.55f * s}}),
               RoundedRect({0.5f * s, 0.36f * s}, {0.22f * s, 0.44f * s}, 0.04f * s));
}

Shape Hand(float s) {  // a pointing finger for the tutorials
  const Shape palm = RoundedRect({0.5f * s, 0.3f * s}, {0.42f * s, 0.36f * s}, 0.12f * s);
  const Shape finger = Segment({0.42f * s, 0.45f * s}, {0.42f * s, 0.85f * s}, 0.14f * s);
  const Shape thumb = Segment({0.3f * s, 0.32f * s}, {0.2f * s, 0.48f * s}, 0.12f * s);
  return Union(Union(palm, finger), thumb);
}

Bitmap Soft(int size, float hardness) {  // a round soft dot: particles, glows, blob shadows
  Bitmap b(size, size);
  const glm::vec2 c = Mid(b);
  const float r = 0.5f * size;
  Paint(b, Circle(c, r), [=](glm::vec2 p) {
    // The clamp matters in the corners, beyond the radius: there 1 - t would be negative, and pow
    // of a negative base with a fractional exponent is NaN. A higher hardness draws the dot in:
    // halfway out, 1.6 leaves an alpha of 0.33 and 2.4 only 0.19.
    const float t = std::clamp(glm::length(p - c) / r, 0.0f, 1.0f);
    return glm::vec4(1.0f, 1.0f, 1.0f, std::pow(1.0f - t, hardness));
  });
  return b;
}

Bitmap Flat(int w, int h) {
  Bitmap b(w, h);
  // Fills all four channels, alpha included, so the result is opaque white.
  std::fill(b.rgba.begin(), b.rgba.end(), std::uint8_t{255});
  return b;
}

const std::vector<std::pair<std::string, std::function<Bitmap()>>>& Sprites() {
  const glm::vec4 green0 = Rgb(0.5f, 0.9f, 0.32f), green1 = Rgb(0.2f, 0.68f, 0.2f);
  const glm::vec4 blue0 = Rgb(0.35f, 0.7f, 1.0f), blue1 = Rgb(0.12f, 0.42f, 0.92f);
  const glm::vec4 grey0 = Rgb(0.72f, 0.74f, 0.78f), grey1 = Rgb(0.48f, 0.5f, 0.55f);
  const glm::vec4 orange0 = Rgb(1.0f, 0.74f, 0.3f), orange1 = Rgb(0.96f, 0.45f, 0.1f);
  const glm::vec4 red0 = Rgb(1.0f, 0.45f, 0.4f), red1 = Rgb(0.85f, 0.15f, 0.15f);
  const glm::vec4 gold0 = Rgb(1.0f, 0.9f, 0.4f), gold1 = Rgb(0.96f, 0.66f, 0.1f);
  // Built once, on the first call, and kept for the rest of the program. The lambdas outlive this
  // call's colours, so they must capture them by value; a capture by reference would dangle.
  static const std::vector<std::pair<std::string, std::function<Bitmap()>>> sprites = {
      {"white", [] { return Flat(8, 8); }},
      {"dim", [] { return Flat(8, 8); }},
      {"pill", [] { return Panel(340, 110, 55.0f); }},
      {"panel", [] { return Panel(256, 256, 40.0f); }},
      {"rounded_panel", [] { return Panel(256, 256, 40.0f); }},
      {"bar_back", [] { return Panel(400, 48, 24.0f); }},
      {"bar_fill",
       [] {
         // 8 pixels narrower and 12 lower than "bar_back", so the back shows as a frame round a
         // full bar.
         Bitmap b(392, 36);
         Paint(b, RoundedRect(Mid(b), {390.0f, 34.0f}, 17.0f),
               VerticalGradient(Rgb(0.8f, 0.8f, 0.82f), kWhite, 0.0f, 36.0f));
         Paint(b, RoundedRect(Mid(b) + glm::vec2(0.0f, 6.0f), {370.0f, 9.0f}, 4.5f), Solid({1, 1, 1, 0.45f}));
         return b;
       }},
      {"marker", [] { return Panel(16, 112, 7.0f); }},
      {"button_green", [=] { return Button(384, 160, green0, green1, 44.0f); }},
      {"button_blue", [=] { return Button(384, 160, blue0, blue1, 44.0f); }},
      {"button_grey", [=] { return Button(384, 160, grey0, grey1, 44.0f); }},
      {"button_orange", [=] { return Button(384, 160, orange0, orange1, 44.0f); }},
      {"button_red", [=] { return Button(384, 160, red0, red1, 44.0f); }},
      {"button_yellow", [=] { return Button(384, 160, gold0, gold1, 44.0f); }},
      {"button_round", [=] { return RoundButton(128, orange0, orange1); }},
      {"button_fire", [=] { return RoundButton(192, Rgb(0.96f, 0.97f, 1.0f), Rgb(0.72f, 0.76f, 0.84f)); }},
      {"coin", [] { return Coin(128); }},
      {"joystick_base", [] { return JoystickBase(256); }},
      {"joystick_knob", [] { return JoystickKnob(128); }},
      {"icon_restart", [] { return Icon(128, RestartArrow(128.0f)); }},
      {"icon_lock", [] { return Icon(128, Lock(128.0f)); }},
      {"icon_check", [] { return Icon(128, Check(128.0f)); }},
      {"icon_arrow", [] { return Icon(128, Arrow(128.0f)); }},
      {"icon_hand", [] { return Icon(128, Hand(128.0f)); }},
      {"icon_star",
       [] {
         return Icon(128, Star({64.0f, 62.0f}, 56.0f, 24.0f, 5));
       }},
      {"health_back", [] { return Panel(128, 24, 12.0f); }},
      {"health_fill", [] { return Panel(128, 24, 12.0f); }},
      {"particle", [] { return Soft(64, 1.6f); }},
      {"glow", [] { return Soft(128, 2.4f); }},
      {"blob_shadow",
       [] {
         Bitmap b = Soft(64, 1.2f);
         // Blackens the colour but skips every fourth byte, the alpha that holds the soft falloff.
         for (std::size_t i = 0; i < b.rgba.size(); i += 4) b.rgba[i] = b.rgba[i + 1] = b.rgba[i + 2] = 0;
         return b;
       }},
  };
  return sprites;
}

}  // namespace

// Hands over the draw function, not a finished bitmap. Each draw paints a bitmap of its own and
// shares nothing that changes with the others.
void AddInterfaceSpriteJobs(ArtJobs& jobs) {
  for (const auto& [name, draw] : Sprites()) jobs.Add(SpriteJob(name, draw));
}

std::vector<std::string> InterfaceSpriteNames() {
  std::vector<std::string> names;
  for (const auto& [name, _] : Sprites()) names.push_back(name);
  return names;
}

}  // namespace game::art
