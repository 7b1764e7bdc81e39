// The interface reads a font file only when a text needs it: a face's first
// source for its first text, a fallback for a character the sources before
// it lack. The 19.5 MB CJK collection stays unread until CJK is drawn.
#include "ui/InterfaceFonts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Gui.hpp"
#include "present/OffscreenContext.hpp"

namespace {

using namespace engine;

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kLohit = "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf";
constexpr const char* kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

TEST(InterfaceFonts, AFileIsReadWhenATextFirstNeedsIt) {
  for (const char* file : {kDejaVu, kLohit, kNotoCjk})
    if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is not installed";
  std::string error;
  const auto context = OffscreenContext::Create(16, 16, GlApi::Core33, error);
  ASSERT_NE(context, nullptr) << error;
  auto japanese = std::make_shared<Font>();
  japanese->family = "Noto Sans CJK JP";
  japanese->files = {kNotoCjk};

  struct Case {
    const char* what;
    bool inJapanese;                 // drawn in the Japanese font, else in the base face
    std::vector<const char*> texts;  // drawn in this order
    std::vector<std::string> read;   // the files read by then, in order
    int face;                        // the chain position the last text's first glyph comes from
  };
  const Case cases[] = {
      {"nothing drawn", false, {}, {}, -1},
      {"Latin and Cyrillic", false, {"Settings", "Настройки"}, {kDejaVu}, 0},
      {"Devanagari after Latin", false, {"Settings", "विज्ञापन"}, {kDejaVu, kLohit}, 1},
      {"Japanese in the base face", false, {"Settings", "設定"}, {kDejaVu, kLohit, kNotoCjk}, 2},
      {"Latin in the Japanese font", true, {"Settings"}, {kNotoCjk}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InterfaceFonts fonts;
    const int face = c.inJapanese ? fonts.FaceOf(japanese) : fonts.FaceOf(nullptr);
    EXPECT_TRUE(fonts.filesRead().empty()) << "read before any text";
    const ShapedText* last = nullptr;
    for (const char* text : c.texts) last = &fonts.Prepare(face, text, 32.0f);
    EXPECT_EQ(fonts.filesRead(), c.read);
    if (last == nullptr) continue;
    ASSERT_FALSE(last->glyphs.empty());
    EXPECT_EQ(last->glyphs.front().face, c.face);
    EXPECT_NE(last->glyphs.front().glyph, 0u) << "not the missing-glyph box";
  }
}

// The glyph texture never grows past its limit (here 256 pixels a side, as a
// small GPU's would be far above, so that a few large glyphs fill it): the
// glyphs a paint does not draw make room, and those it draws are all there,
// inside the texture. Should one paint need more than the texture holds, the
// rest are left out of that paint only, said once.
TEST(InterfaceFonts, TheGlyphTextureStaysWithinItsLimit) {
  if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
  testing_support::LogCapture log;
  std::string error;
  const auto context = OffscreenContext::Create(16, 16, GlApi::Core33, error);
  ASSERT_NE(context, nullptr) << error;
  {
    InterfaceFonts unlimited;
    EXPECT_GE(unlimited.glyphAtlas().maxTextureSize(), 2048);  // the device's own
  }
  InterfaceFonts fonts(256);
  const GlyphAtlas& atlas = fonts.glyphAtlas();
  ASSERT_EQ(atlas.maxTextureSize(), 256);
  // All the glyphs of one paint are in the texture, inside it.
  const auto drawable = [&](const ShapedText& shaped, float size) {
    const TextView view = fonts.View(0, shaped, size);
    int shown = 0;
    for (const std::int32_t slot : view.slots) {
      if (slot < 0) continue;
      const GlyphImage& image = view.images[static_cast<std::size_t>(slot)];
      if (!image.visible) continue;
      ++shown;
      EXPECT_TRUE(image.u0 >= 0 && image.u1 <= 1 && image.v0 >= 0 && image.v1 <= 1 && image.u0 < image.u1);
    }
    return shown;
  };
  const char* paints[] = {"ABCDEFGH", "IJKLMNOP", "QRSTUVWX", "abcdefgh", "ijklmnop", "ABCDEFGH"};
  for (const char* text : paints) {
    SCOPED_TRACE(text);
    const ShapedText& shaped = fonts.Prepare(0, text, 64.0f);
    fonts.Update();
    EXPECT_LE(atlas.textureWidth(), 256);
    EXPECT_LE(atlas.textureHeight(), 256);
    EXPECT_EQ(drawable(shaped, 64.0f), 8);
    fonts.Sweep();
  }
  EXPECT_GT(atlas.generation(), 0u) << "nothing had to make room: the test is too small";
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "Interface:"));

  // One paint of more than the texture holds draws what fits.
  const ShapedText& many = fonts.Prepare(0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 128.0f);
  fonts.Update();
  EXPECT_LE(atlas.textureHeight(), 256);
  const int shown = drawable(many, 128.0f);
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, 36);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Interface: a paint has more glyphs than the glyph texture"));
  fonts.Sweep();
  // The next paint is whole again.
  const ShapedText& after = fonts.Prepare(0, "Settings", 64.0f);
  fonts.Update();
  EXPECT_EQ(drawable(after, 64.0f), 8);
}

}  // namespace
