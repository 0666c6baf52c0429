/*
 * Checks that the bytes match the picture's size, then has stb_image_write, whose implementation
 * the define below compiles into this unit, encode them as RGBA.
 */
#include "engine/render/png_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

bool WritePng(const std::filesystem::path& path, const Bitmap& bitmap, std::string& error) {
  // Checked before the pointer arithmetic: a height of 0 would put the top row before the buffer.
  if (bitmap.width <= 0 || bitmap.height <= 0 ||
      bitmap.rgba.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height * 4) {
    error = "cannot write " + path.string() + ": empty or malformed picture";
    return false;
  }
  const int stride = bitmap.width * 4;
  // Start at the top row and step backwards through memory.
  const std::uint8_t* top = bitmap.rgba.data() + static_cast<std::size_t>(bitmap.height - 1) * stride;
  if (!stbi_write_png(path.string().c_str(), bitmap.width, bitmap.height, 4, top, -stride)) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace engine
