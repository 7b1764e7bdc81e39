// The interface reads a font file only when a text needs it: a face's first
// source for its first text, a fallback for a character the sources before
// it lack. The 19.5 MB CJK collection stays unread until CJK is drawn.
#include "ui/InterfaceFonts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Gui.hpp"
#include "engine/OffscreenContext.hpp"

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

}  // namespace
