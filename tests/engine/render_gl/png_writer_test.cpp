/*
 * Writes small bitmaps to PNG files in a scratch folder and decodes them with stb_image, an
 * independent reader, to check size, row order and the reporting of errors.
 */
#include <gtest/gtest.h>

#include <filesystem>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "engine/render/png_writer.h"
#include "support/scratch_dir.h"

namespace {

TEST(PngWriterTest, WritesThePictureTopRowFirstAtItsSize) {
  ScratchDir dir;
  engine::Bitmap picture(5, 3);
  // Bottom row (first in memory) red, everything else blue.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      // Only the bottom row differs, so a picture written upside down cannot pass.
      std::uint8_t* p = picture.At(x, y);
      p[0] = y == 0 ? 255 : 0;
      p[2] = y == 0 ? 0 : 255;
      p[3] = 255;
    }
  const std::filesystem::path file = dir.Path() / "shot.png";
  std::string error;
  ASSERT_TRUE(engine::WritePng(file, picture, error)) << error;

  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 3);
  // Skips two rows of five pixels, 40 bytes in. The 4 passed to stbi_load forces four bytes per
  // pixel, whatever the file stores.
  const stbi_uc* lastFileRow = pixels + 2 * 5 * 4;
  EXPECT_EQ(lastFileRow[0], 255) << "the bitmap's bottom row is the file's last";
  EXPECT_EQ(pixels[2], 255) << "the file's first row is the bitmap's top";
  stbi_image_free(pixels);
}

TEST(PngWriterTest, EmptyPictureOrBadPathIsAnError) {
  ScratchDir dir;
  std::string error;
  EXPECT_FALSE(engine::WritePng(dir.Path() / "empty.png", engine::Bitmap{}, error));
  EXPECT_FALSE(error.empty());
  error.clear();
  // The parent folders do not exist, so opening the file fails, and the message has to name it.
  EXPECT_FALSE(engine::WritePng(dir.Path() / "missing" / "folder" / "x.png", engine::Bitmap(2, 2), error));
  EXPECT_NE(error.find("x.png"), std::string::npos);
}

}  // namespace
