// The mip levels made on the CPU for the code-made textures are the GPU's.
#include "present/MipLevels.hpp"

#include "present/Gl.hpp"
#include "present/OffscreenContext.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using engine::TextureImage;

// The mip levels made on the CPU are those the GPU would make with
// glGenerateMipmap, down to 1 x 1, but for rounding.
TEST(MipLevels, AreWhatTheGpuGenerates) {
  std::string error;
  const auto context = engine::OffscreenContext::Create(16, 16, engine::GlApi::Core33, error);
  ASSERT_NE(context, nullptr) << error;
  for (const char* name : {"earth", "sheet"}) {
    SCOPED_TRACE(name);
    constexpr int kSize = 128;
    const TextureImage base = engine::CodeTextures::Make(name, {kSize});
    const std::vector<TextureImage> levels = engine::MipLevels(base);
    ASSERT_EQ(levels.size(), 8u);  // 128, 64, ..., 1
    EXPECT_EQ(levels.front().rgba, base.rgba);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, base.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    for (std::size_t level = 1; level < levels.size(); ++level) {
      SCOPED_TRACE("level " + std::to_string(level));
      const int side = kSize >> level;
      ASSERT_EQ(levels[level].width, side);
      ASSERT_EQ(levels[level].height, side);
      std::vector<unsigned char> gpu(static_cast<std::size_t>(side) * side * 4);
      glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA, GL_UNSIGNED_BYTE, gpu.data());
      int worst = 0;
      for (std::size_t i = 0; i < gpu.size(); ++i)
        worst = std::max(worst, std::abs(gpu[i] - levels[level].rgba[i]));
      // Drivers round the halves each their own way, and each level is made
      // from the one above: one step of rounding a level at most.
      EXPECT_LE(worst, static_cast<int>(level));
    }
    glDeleteTextures(1, &texture);
  }
  EXPECT_EQ(engine::TakeGlError(), "");
}

// Odd sides halve down (rounding down) to 1 x 1, the last row or column
// taken twice; an empty image has no levels.
TEST(MipLevels, OfOddSizesAndNothing) {
  TextureImage image{3, 1, {0, 0, 0, 0, 100, 100, 100, 100, 255, 255, 255, 255}};
  const std::vector<TextureImage> levels = engine::MipLevels(image);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[1].width, 1);
  EXPECT_EQ(levels[1].height, 1);
  EXPECT_EQ(levels[1].rgba, (std::vector<unsigned char>{50, 50, 50, 50}));
  EXPECT_TRUE(engine::MipLevels(TextureImage{}).empty());
}
