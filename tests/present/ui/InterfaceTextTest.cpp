// The interface painter's texts: placement, wrapping, clipping and fonts
// (CJK from a font collection, fallbacks), off-screen in both APIs.
#include "present/InterfacePainter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/EngineFixture.hpp"
#include "engine/Assets.hpp"
#include "engine/Engine.hpp"
#include "present/ui/HarfBuzzTools.hpp"
#include "present/ui/PaintTest.hpp"
#include "stb_image.h"
#include "ui/FontSource.hpp"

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
// one rectangle, red, lies entirely past the first 65536 vertices. The wall
// is far too long for the screen even at half its size, so it is not shrunk
// to fit.
TEST_P(InterfaceTextTest, TextsBeyondSixteenBitIndicesStillDraw) {
  const Rect area{0, 0, 960, 540};
  std::string wall;
  for (int i = 0; i < 36000; ++i) wall += "xo ";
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

// The inked pixels' bounds in a frame.
struct InkBox {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};
InkBox InkBoxOf(const Frame& frame) {
  InkBox b;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (frame.Ink(x, y))
        b.left = std::min(b.left, x), b.top = std::min(b.top, y), b.right = std::max(b.right, x),
        b.bottom = std::max(b.bottom, y);
  return b;
}

// A caption that fits its box is drawn at its size. One too long for it (a
// translation is often longer than the English) shrinks until it fits: its
// words stay whole, side by side or wrapped, and nothing runs out of the box.
TEST_P(InterfaceTextTest, CaptionsTooLongForTheirBoxShrinkToFitIt) {
  struct Case {
    const char* text;
    Rect box;
    float size;
    bool shrinks;
    int lines;
  };
  const Case cases[] = {
      {"Play", {300, 200, 300, 60}, 40.0f, false, 1},
      {"Чувствительность", {300, 200, 200, 60}, 40.0f, true, 1},
      {"Çözünürlük ölçeği", {300, 200, 180, 40}, 32.0f, true, 1},
      {"Попробовать снова", {300, 200, 220, 56}, 36.0f, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The same text with room to spare, on one line at its size.
    Text& free = AddText({0, 100, 960, 200}, c.text, c.size);
    const InkBox full = InkBoxOf(Paint());
    Remove(free);
    Text& boxed = AddText(c.box, c.text, c.size);
    const Frame frame = Paint();
    Keep(frame, std::string("fit-") + std::to_string(&c - cases));
    Remove(boxed);
    const InkBox ink = InkBoxOf(frame);
    ASSERT_GT(ink.width(), 0);
    EXPECT_EQ(frame.InkOutside(c.box), 0);
    if (!c.shrinks) {
      EXPECT_EQ(ink.width(), full.width());
      EXPECT_EQ(ink.height(), full.height());
      continue;
    }
    if (c.lines == 1) {
      // Smaller in both directions by the same factor: the whole caption, shrunk.
      const double factor = static_cast<double>(ink.width()) / full.width();
      EXPECT_LT(factor, 0.97);
      EXPECT_GE(factor, 0.5);
      EXPECT_NEAR(ink.height(), full.height() * factor, 3.0) << "cut onto a second line";
      EXPECT_GT(ink.width(), c.box.width * 0.8) << "shrunk further than it had to";
    } else {
      EXPECT_GT(ink.height(), full.height() * 1.2) << "on one line";
      EXPECT_LT(ink.width(), full.width());
      EXPECT_LT(ink.bottom, c.box.y + c.box.height - 2) << "the second line cut off at the box's foot";
    }
  }
}

// A grey picture: coverage 0..1, row by row.
struct Grey {
  int width = 0, height = 0;
  std::vector<float> value;
  float At(int x, int y) const { return value[static_cast<std::size_t>(y) * width + x]; }
};

Grey GreyOf(const Frame& frame, const Rect& r) {
  Grey g{static_cast<int>(r.width), static_cast<int>(r.height), {}};
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      g.value.push_back(frame.At(static_cast<int>(r.x) + x, static_cast<int>(r.y) + y)[1] / 255.0f);
  return g;
}

Grey LoadGrey(const std::string& file) {
  Grey g;
  int channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &g.width, &g.height, &channels, 1);
  if (data == nullptr) return g;
  g.value.assign(data, data + static_cast<std::size_t>(g.width) * g.height);
  for (float& v : g.value) v /= 255.0f;
  stbi_image_free(data);
  return g;
}

// The words of a line of text: runs of inked columns at least `gap` apart,
// each cut to its ink and scaled to a 48 x 24 grid, so pictures of a word at
// different sizes and by different rasterisers compare.
std::vector<Grey> Words(const Grey& line, int gap) {
  std::vector<bool> inked(static_cast<std::size_t>(line.width), false);
  for (int x = 0; x < line.width; ++x)
    for (int y = 0; y < line.height; ++y) inked[x] = inked[x] || line.At(x, y) > 0.25f;
  std::vector<Grey> words;
  for (int x = 0; x < line.width;) {
    if (!inked[x]) {
      ++x;
      continue;
    }
    int end = x, blank = 0;
    for (int c = x; c < line.width && blank < gap; ++c) {
      blank = inked[c] ? 0 : blank + 1;
      if (inked[c]) end = c + 1;
    }
    int top = line.height, bottom = 0;
    for (int y = 0; y < line.height; ++y)
      for (int c = x; c < end; ++c)
        if (line.At(c, y) > 0.25f) top = std::min(top, y), bottom = std::max(bottom, y + 1);
    Grey word{48, 24, std::vector<float>(48 * 24, 0.0f)};
    for (int gy = 0; gy < 24; ++gy)
      for (int gx = 0; gx < 48; ++gx) {
        // The mean over the source pixels this grid cell covers.
        const int x0 = x + (end - x) * gx / 48, x1 = std::max(x0 + 1, x + (end - x) * (gx + 1) / 48);
        const int y0 = top + (bottom - top) * gy / 24,
                  y1 = std::max(y0 + 1, top + (bottom - top) * (gy + 1) / 24);
        float sum = 0;
        for (int yy = y0; yy < y1; ++yy)
          for (int xx = x0; xx < x1; ++xx) sum += line.At(xx, yy);
        word.value[gy * 48 + gx] = sum / static_cast<float>((x1 - x0) * (y1 - y0));
      }
    words.push_back(std::move(word));
    x = end;
  }
  return words;
}

// How alike two word pictures are: shared ink over all ink (1 the same, 0 nothing shared).
double Likeness(const Grey& a, const Grey& b) {
  double shared = 0, all = 0;
  for (std::size_t i = 0; i < a.value.size(); ++i)
    shared += std::min(a.value[i], b.value[i]), all += std::max(a.value[i], b.value[i]);
  return all > 0 ? shared / all : 0.0;
}

// The SDK's Hindi countdown text, its number in place.
std::string HindiCountdown() {
  std::ifstream in(std::string(VRAKEL_SOURCE_DIR) +
                   "/game/assets/Resources/ZorvaSDK/Overlay/Texts/AdStartsIn.json");
  const auto json = nlohmann::json::parse(in, nullptr, false);
  std::string text = json.is_object() ? json.value("hindiValue", "") : "";
  if (const auto at = text.find("[...]"); at != std::string::npos) text.replace(at, 5, "5");
  return text;
}

constexpr const char* kLohit = "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf";

// The countdown popup's Hindi text in the SDK's base font: every word looks
// as HarfBuzz's own hb-view draws it in the same font, and विज्ञापन looks
// less like its letters drawn one by one (hb-view with HarfBuzz's fallback
// shaper, which does no shaping: ि after व, a virama between ज and ञ) than
// like its shaped form (ि left of व, the conjunct ज्ञ).
TEST_P(InterfaceTextTest, HindiCountdownLooksAsHarfBuzzDrawsIt) {
  auto base = engine_.assets().Load<Font>("ZorvaSDK/Overlay/Fonts/BaseFont");
  ASSERT_NE(base, nullptr);
  if (!std::filesystem::exists(kLohit)) GTEST_SKIP() << "Lohit Devanagari is not installed";
  if (testing_support::RunTool({"hb-view", "--version"}).empty()) GTEST_SKIP() << "hb-view is not installed";
  const std::string text = HindiCountdown();
  ASSERT_NE(text.find("विज्ञापन"), std::string::npos) << text;
  const Rect box{20, 200, 920, 110};
  GuiStyle style;
  style.font = base;
  style.fontSize = 64;
  style.alignment = TextAnchor::MiddleCenter;
  gui_->pass = [&] { Gui::Label(box, text, style); };
  const Frame frame = Paint();
  Keep(frame, "hindi-countdown");
  EXPECT_EQ(frame.InkOutside(box), 0);
  EXPECT_FALSE(log_.Contains(LogLevel::Warning, "no font has a glyph")) << "a character drew as a box";

  // hb-view at the em size our 64-pixel line has in Lohit Devanagari.
  std::ifstream in(kLohit, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
  const FontSource lohit(bytes, 0);
  const int em = static_cast<int>(std::lround(lohit.ScaleForPixelHeight(64) * lohit.unitsPerEm()));
  testing_support::TempDir folder;
  auto view = [&](const std::string& name, const std::string& shapers, const std::string& text) {
    const std::string file = (folder.path / name).string();
    std::vector<std::string> args = {"hb-view",
                                     "--font-file=" + std::string(kLohit),
                                     "--font-size=" + std::to_string(em),
                                     "--margin=8",
                                     "--background=000000",
                                     "--foreground=ffffff",
                                     "--output-format=png",
                                     "--output-file=" + file,
                                     "--text=" + text};
    if (!shapers.empty()) args.push_back("--shapers=" + shapers);
    testing_support::RunTool(args);
    return LoadGrey(file);
  };
  const Grey shaped = view("shaped.png", "", text), unshaped = view("unshaped.png", "fallback", "विज्ञापन");
  ASSERT_GT(shaped.width, 0) << "hb-view wrote no picture";
  const int gap = 6;
  const std::vector<Grey> ours = Words(GreyOf(frame, box), gap), theirs = Words(shaped, gap),
                          letters = Words(unshaped, gap);
  // "5" and five words.
  ASSERT_EQ(ours.size(), 6u);
  ASSERT_EQ(theirs.size(), 6u);
  ASSERT_EQ(letters.size(), 1u);
  for (std::size_t w = 1; w < ours.size(); ++w) {
    SCOPED_TRACE("word " + std::to_string(w));
    EXPECT_GT(Likeness(ours[w], theirs[w]), 0.6);
  }
  const std::size_t advert = 3;  // विज्ञापन
  std::printf("विज्ञापन: %.2f like HarfBuzz's shaped picture, %.2f like its letters one by one\n",
              Likeness(ours[advert], theirs[advert]), Likeness(ours[advert], letters[0]));
  EXPECT_GT(Likeness(ours[advert], theirs[advert]), Likeness(ours[advert], letters[0]) + 0.1);
}

// Hindi wrapped in a narrow popup box, centred, and in a canvas text: it
// breaks onto several lines between its words and no ink leaves the rectangle.
TEST_P(InterfaceTextTest, WrappedHindiStaysInsideItsRectangle) {
  auto base = engine_.assets().Load<Font>("ZorvaSDK/Overlay/Fonts/BaseFont");
  ASSERT_NE(base, nullptr);
  const std::string text = HindiCountdown();
  const Rect box{400, 80, 150, 300};
  for (const bool retained : {false, true}) {
    SCOPED_TRACE(retained ? "canvas text" : "GUI label");
    Text* widget = retained ? &AddText(box, text, 44.0f) : nullptr;
    GuiStyle style;
    style.font = base;
    style.fontSize = 44;
    style.alignment = TextAnchor::MiddleCenter;
    style.wordWrap = true;
    gui_->pass = [&] {
      if (!retained) Gui::Label(box, text, style);
    };
    const Frame frame = Paint();
    Keep(frame, retained ? "hindi-wrapped-canvas" : "hindi-wrapped-gui");
    EXPECT_EQ(frame.InkOutside(box), 0);
    int top = frame.height, bottom = 0, left = frame.width, right = 0;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x)
        if (frame.Ink(x, y))
          top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x),
          right = std::max(right, x);
    EXPECT_GT(bottom - top, 2 * 44) << "fewer than three lines";
    EXPECT_NEAR((left + right) / 2.0, box.x + box.width / 2, 20.0) << "not centred";
    if (widget != nullptr) Remove(*widget);
    gui_->pass = nullptr;
  }
}

// Text draws as it should after the glyph texture has overflowed its limit
// (256 pixels a side here) again and again: each paint matches what a painter
// with room for everything draws.
TEST_P(InterfaceTextTest, TextStillDrawsRightAfterTheGlyphTextureOverflows) {
  InterfacePainter small(256);
  const Rect box{40, 100, 880, 140};
  Text& text = AddText(box, "", 60.0f);
  const auto paint = [&](InterfacePainter& painter) {
    context_->Bind();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    painter.Paint(engine_, kWidth, kHeight);
    EXPECT_EQ(TakeGlError(), "");
    return Frame{kWidth, kHeight, ReadFramebuffer(kWidth, kHeight)};
  };
  for (const char* t : {"ABCDEFGH", "IJKLMNOP", "QRSTUVWX", "abcdefgh", "ABCDEFGH", "QRSTUVWX"}) {
    SCOPED_TRACE(t);
    text.text = t;
    Frames(1);
    const Frame got = paint(small);
    const Frame want = paint(*painter_);
    int ink = 0, differ = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        ink += want.Ink(x, y) ? 1 : 0;
        const unsigned char *a = got.At(x, y), *b = want.At(x, y);
        differ += std::abs(a[0] - b[0]) > 24 || std::abs(a[3] - b[3]) > 24 ? 1 : 0;
      }
    EXPECT_GT(ink, 2000);
    EXPECT_LE(differ, ink / 100) << "of " << ink << " inked pixels";
    if (std::string(t) == "QRSTUVWX") Keep(got, "text-small-atlas");
  }
}

INSTANTIATE_TEST_SUITE_P(Apis, InterfaceTextTest, testing::Values(GlApi::Core33, GlApi::Es30),
                         testing_support::ApiName);

}  // namespace
