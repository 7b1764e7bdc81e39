// The interface painter's texts: placement, wrapping, clipping and fonts
// (CJK from a font collection, fallbacks), off-screen in both APIs.
#include "engine/InterfacePainter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "present/ui/PaintTest.hpp"

namespace {

using namespace engine;
using testing_support::Frame;
using testing_support::kHeight;
using testing_support::kWidth;

class InterfaceTextTest : public testing_support::PaintTest {};

// Latin text lands inside its rectangle, placed by its alignment; a text too
// long for one line wraps onto more lines instead of running out of it.
TEST_P(InterfaceTextTest, TextsDrawInsideTheirRectanglesByAlignmentAndWrap) {
  struct Case {
    const char* text;
    TextAnchor alignment;
    float expectX, expectY;  // where the ink's centre lies, as fractions of the rectangle
    int minLines;
  };
  const Case cases[] = {
      {"Play", TextAnchor::UpperLeft, 0.2f, 0.2f, 1},
      {"Play", TextAnchor::MiddleCenter, 0.5f, 0.5f, 1},
      {"Play", TextAnchor::LowerRight, 0.8f, 0.8f, 1},
      {"Collect all eight pages before he finds you in the forest", TextAnchor::MiddleCenter, 0.5f, 0.5f, 3},
  };
  const Rect box{200, 100, 300, 200};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " alignment " + std::to_string(static_cast<int>(c.alignment)));
    Text& text = AddText(box, c.text, 32.0f, c.alignment);
    const Frame frame = Paint();
    Keep(frame, "text-" + std::to_string(static_cast<int>(c.alignment)));
    EXPECT_EQ(frame.InkOutside(box), 0);
    double sx = 0, sy = 0;
    int n = 0, top = frame.height, bottom = 0;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x)
        if (frame.Ink(x, y)) {
          sx += x, sy += y, ++n;
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GT(n, 200);
    EXPECT_NEAR((sx / n - box.x) / box.width, c.expectX, 0.2);
    EXPECT_NEAR((sy / n - box.y) / box.height, c.expectY, 0.2);
    EXPECT_GE(bottom - top, (c.minLines - 1) * 32 + 16) << "lines laid out: too few";
    Remove(text);
  }
}

// Japanese in the SDK's Japanese font, and in a canvas text with the base
// face's fallbacks, draws real glyphs: two kanji differ from each other and
// from what a character no font has gets, and the sentence inks a plausible
// share of its rectangle. Each character is new to the atlas when it shows.
TEST_P(InterfaceTextTest, JapaneseDrawsGlyphsNotEmptyBoxes) {
  auto japanese = engine_.assets().Load<Font>("ZorvaSDK/Overlay/Fonts/JapaneseFont");
  ASSERT_NE(japanese, nullptr);
  if (japanese->path().empty()) GTEST_SKIP() << "Noto Sans CJK is not installed";
  for (const bool retained : {false, true}) {
    SCOPED_TRACE(retained ? "canvas text, base face" : "GUI label, Japanese font");
    const Rect cell{100, 100, 64, 64};
    std::string shown;
    Text* text = retained ? &AddText(cell, "", 56.0f) : nullptr;
    GuiStyle style;
    style.font = japanese;
    style.fontSize = 56;
    gui_->pass = [&] {
      if (!retained) Gui::Label(cell, shown, style);
    };
    auto glyph = [&](const std::string& s) {
      shown = s;
      if (text != nullptr) text->text = s;
      const Frame frame = Paint();
      std::vector<bool> bits;
      for (int y = 100; y < 164; ++y)
        for (int x = 100; x < 164; ++x) bits.push_back(frame.Ink(x, y));
      EXPECT_EQ(frame.InkOutside(cell), 0) << s;
      return bits;
    };
    const auto sun = glyph("日"), book = glyph("本"), missing = glyph("\uFDD0");
    auto differing = [](const std::vector<bool>& a, const std::vector<bool>& b) {
      int n = 0;
      for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
      return n;
    };
    EXPECT_GT(differing(sun, book), 300);
    EXPECT_GT(differing(sun, missing), 300);
    EXPECT_GT(differing(book, missing), 300);
    // Only the character no font has is reported, once.
    int reports = 0;
    for (const auto& line : log_.lines) reports += line.text.find("no font has a glyph") != std::string::npos;
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "no font has a glyph for U+FDD0"));
    EXPECT_EQ(reports, 1);

    const Rect line{40, 300, 880, 100};
    shown = "日本語のテキスト";
    if (text != nullptr) {
      Remove(*text);
      text = &AddText(line, shown, 64.0f);
    }
    gui_->pass = [&] {
      if (!retained) Gui::Label(line, shown, style);
    };
    style.fontSize = 64;
    const Frame frame = Paint();
    Keep(frame, retained ? "japanese-canvas" : "japanese-gui");
    // Eight characters side by side (ImGui's pixel size is the line height,
    // so a CJK glyph is about 0.7 of it wide), inking a plausible share of
    // the box they span.
    int left = frame.width, right = 0, top = frame.height, bottom = 0;
    for (int y = 300; y < 400; ++y)
      for (int x = 40; x < 920; ++x)
        if (frame.Ink(x, y))
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
          bottom = std::max(bottom, y);
    EXPECT_GT(right - left, 8 * 64 * 6 / 10);
    EXPECT_LT(right - left, 8 * 64);
    const double coverage =
        frame.InkIn(left, top, right + 1, bottom + 1) / double((right - left + 1) * (bottom - top + 1));
    EXPECT_GT(coverage, 0.15);
    EXPECT_LT(coverage, 0.6);
    if (text != nullptr) Remove(*text);
    gui_->pass = nullptr;
  }
}

// One collection holds the Japanese, Korean and Chinese faces of Noto Sans
// CJK; each Font gets the face of its family, so a character whose regional
// forms differ (直, 骨) looks different in the Japanese and Chinese fonts.
TEST_P(InterfaceTextTest, CollectionFacesFollowTheFontsFamily) {
  auto japanese = engine_.assets().Load<Font>("ZorvaSDK/Overlay/Fonts/JapaneseFont");
  auto chinese = engine_.assets().Load<Font>("ZorvaSDK/Overlay/Fonts/ChineseFont");
  ASSERT_TRUE(japanese && chinese);
  if (japanese->path().empty()) GTEST_SKIP() << "Noto Sans CJK is not installed";
  const Rect cell{100, 100, 200, 100};
  GuiStyle style;
  style.fontSize = 96;
  gui_->pass = [&] { Gui::Label(cell, "直骨", style); };
  auto draw = [&](const std::shared_ptr<Font>& font) {
    style.font = font;
    const Frame frame = Paint();
    std::vector<bool> bits;
    for (int y = 100; y < 200; ++y)
      for (int x = 100; x < 300; ++x) bits.push_back(frame.Ink(x, y));
    return bits;
  };
  const auto inJapanese = draw(japanese), inChinese = draw(chinese), japaneseAgain = draw(japanese);
  int differing = 0, inked = 0;
  for (std::size_t i = 0; i < inJapanese.size(); ++i) {
    differing += inJapanese[i] != inChinese[i] ? 1 : 0;
    inked += inJapanese[i] ? 1 : 0;
  }
  EXPECT_GT(inked, 1000);
  EXPECT_GT(differing, 100);
  EXPECT_EQ(inJapanese, japaneseAgain);
}
// More glyphs than 16-bit indices reach in one list: ImGui starts commands at
// a vertex offset, which both APIs must honour. The last of three texts over
// one rectangle, red, lies entirely past the first 65536 vertices.
TEST_P(InterfaceTextTest, TextsBeyondSixteenBitIndicesStillDraw) {
  const Rect area{0, 0, 960, 540};
  std::string wall;
  for (int i = 0; i < 9000; ++i) wall += "xo ";
  AddText(area, wall, 10.0f, TextAnchor::UpperLeft);
  AddText(area, wall, 10.0f, TextAnchor::UpperLeft);
  Text& last = AddText(area, wall, 10.0f, TextAnchor::UpperLeft);
  last.color = Color(1, 0, 0, 1);
  const Frame frame = Paint();
  Keep(frame, "wall");
  EXPECT_GT(painter_->stats().triangles, 65536 / 2);  // two triangles for four vertices
  int red = 0, ink = 0;
  for (int y = 400; y < 540; ++y)
    for (int x = 0; x < 960; ++x) {
      ink += frame.Ink(x, y) ? 1 : 0;
      const unsigned char* p = frame.At(x, y);
      red += p[0] > p[1] + 32 ? 1 : 0;
    }
  EXPECT_GT(ink, 5000);
  EXPECT_GT(red, ink * 3 / 4) << "the last text's glyphs sit on top, red";
}

INSTANTIATE_TEST_SUITE_P(Apis, InterfaceTextTest, testing::Values(GlApi::Core33, GlApi::Es30),
                         testing_support::ApiName);

}  // namespace
