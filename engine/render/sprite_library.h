// Sprites: RGBA8 pictures by name for the interface (engine/ui/image.h) and
// for textured materials. Art code draws them at start-up; the renderer uploads
// them on first use. Rows run bottom to top (GL order). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, bottom row first

  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
  std::uint8_t* At(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
  const std::uint8_t* At(int x, int y) const { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
};

// Registering a name again replaces the picture and bumps its revision.
void RegisterSprite(std::string name, Bitmap bitmap);
// nullptr for an unknown name.
const Bitmap* FindSprite(std::string_view name);
std::uint64_t SpriteRevision(std::string_view name);  // 0 for an unknown name
void ClearSprites();

}  // namespace engine
