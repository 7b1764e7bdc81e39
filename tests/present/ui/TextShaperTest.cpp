// The interface's text shaping: the glyphs and advances it gets from HarfBuzz
// are those of HarfBuzz's own hb-shape for the same font; runs take each
// character from the first face that has it; lines break between words and
// clusters; UTF-8 is read as whole code points.
#include "ui/TextShaper.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Utf8.hpp"
#include "present/ui/HarfBuzzTools.hpp"
#include "ui/FontSource.hpp"
#include "ui/TextBlock.hpp"

namespace {

using namespace engine;
using testing_support::HbGlyph;
using testing_support::HbShape;

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kLohit = "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf";
const std::string kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
// Scripts drawn right letter by letter are shaped without kerning and ligatures.
const std::string kLetterFeatures = "-kern,-liga,-clig";

// Font files read once for all tests.
const std::vector<unsigned char>& FileBytes(const std::string& path) {
  static std::map<std::string, std::vector<unsigned char>> files;
  auto [it, added] = files.try_emplace(path);
  if (added) {
    std::ifstream in(path, std::ios::binary);
    it->second.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return it->second;
}

class TextShaperTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& file : {kDejaVu, kLohit, kNotoCjk})
      if (!std::filesystem::exists(file))
        GTEST_SKIP() << file << " is not installed (scripts/setup installs it)";
    if (testing_support::RunTool({"hb-shape", "--version"}).empty())
      GTEST_SKIP() << "hb-shape is not installed (libharfbuzz-bin; scripts/setup installs it)";
  }

  const FontSource& Source(const std::string& file, int index = 0) {
    auto& made = sources_[{file, index}];
    if (!made) made = std::make_unique<FontSource>(FileBytes(file), index);
    return *made;
  }

  // Our glyphs as hb-shape reports them, clusters counted in code points.
  static std::vector<HbGlyph> AsHbGlyphs(const std::string& text, const std::vector<ShapedGlyph>& glyphs,
                                         std::size_t begin = 0, std::size_t end = SIZE_MAX) {
    std::vector<std::size_t> index(text.size() + 1, 0);
    std::size_t n = 0;
    ForEachCodepoint(text, [&](char32_t, std::size_t offset) { index[offset] = n++; });
    std::vector<HbGlyph> out;
    const std::size_t base = begin < glyphs.size() ? index[glyphs[begin].cluster] : 0;
    for (std::size_t g = begin; g < std::min(end, glyphs.size()); ++g)
      out.push_back({glyphs[g].glyph, static_cast<unsigned>(index[glyphs[g].cluster] - base),
                     glyphs[g].advance, glyphs[g].offsetX, glyphs[g].offsetY});
    return out;
  }

  TextShaper shaper_;
  std::map<std::pair<std::string, int>, std::unique_ptr<FontSource>> sources_;
};

// One face at a time, the glyph ids, clusters, advances and offsets equal
// hb-shape's for the same font file: Devanagari with all of its face's
// features (conjuncts, reordered vowel signs, marks above and below), the
// others without kerning and ligatures, as they have always been drawn.
TEST_F(TextShaperTest, GlyphsAndAdvancesEqualHbShapeForTheSameFont) {
  struct Case {
    const char* text;
    const std::string& font;
    bool letters;  // a script that keeps its letters
  };
  const Case cases[] = {
      {"5 सेकंड में विज्ञापन शुरू होगा", kLohit, false},
      {"इंटरस्टीशियल विज्ञापन", kLohit, false},
      {"प्रधानमंत्री हिन्दी क्षत्रिय र्क", kLohit, false},
      {"Настройки звука, Ёлка", kDejaVu, true},
      {"日本語のテキスト、閉じる", kNotoCjk, true},
      {"Collect all eight pages: AVATAR, Tofu, office", kDejaVu, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const FontSource* chain[] = {&Source(c.font)};
    std::vector<ShapedGlyph> glyphs;
    std::vector<char32_t> missing;
    shaper_.Shape(chain, c.text, glyphs, missing);
    const std::vector<HbGlyph> expected = HbShape(c.font, 0, c.text, c.letters ? kLetterFeatures : "");
    ASSERT_FALSE(expected.empty()) << "hb-shape gave nothing";
    EXPECT_EQ(AsHbGlyphs(c.text, glyphs), expected);
    EXPECT_TRUE(missing.empty());
  }
}

// The conjunct of विज्ञापन: the vowel sign ि comes first, drawn before the
// consonant it follows in memory, and no virama is left as a glyph of its own.
TEST_F(TextShaperTest, DevanagariReordersTheVowelSignAndJoinsTheConjunct) {
  const FontSource& lohit = Source(kLohit);
  const FontSource* chain[] = {&lohit};
  std::vector<ShapedGlyph> glyphs;
  std::vector<char32_t> missing;
  shaper_.Shape(chain, "विज्ञापन", glyphs, missing);
  ASSERT_GE(glyphs.size(), 4u);
  EXPECT_EQ(glyphs[0].glyph, lohit.GlyphOf(U'ि'));
  EXPECT_EQ(glyphs[1].glyph, lohit.GlyphOf(U'व'));
  for (const ShapedGlyph& g : glyphs) {
    EXPECT_NE(g.glyph, lohit.GlyphOf(U'्')) << "a virama glyph of its own";
    EXPECT_NE(g.glyph, lohit.GlyphOf(U'ज')) << "ज drawn apart from its conjunct";
  }
  EXPECT_EQ(glyphs.size(), 6u) << "ि व ज्ञ ा प न";
}

// Through the interface's chain (DejaVu Sans, Lohit Devanagari, Noto Sans
// CJK) each character comes from the first face that has it, a combining mark
// stays with its letter, and each run's glyphs are hb-shape's for that run's
// text in that run's font. Beyond the Basic Multilingual Plane, 𠮟 comes from
// the CJK face as one glyph; a character no face has is one box, reported.
TEST_F(TextShaperTest, EachRunComesFromTheFirstFaceThatHasItsCharacters) {
  const FontSource* chain[] = {&Source(kDejaVu), &Source(kLohit), &Source(kNotoCjk)};
  const std::string text = "[5] सेकंड ñ 日本𠮟 \U0010FFFD!";
  std::vector<ShapedGlyph> glyphs;
  std::vector<char32_t> missing;
  shaper_.Shape(chain, text, glyphs, missing);
  // The runs as (face, text).
  struct Run {
    int face;
    std::string text;
  };
  const std::vector<Run> runs = {{0, "[5] "}, {1, "सेकंड"}, {0, " ñ "}, {2, "日本𠮟"}, {0, " \U0010FFFD!"}};
  std::size_t g = 0;
  for (const Run& run : runs) {
    SCOPED_TRACE(run.text);
    const std::size_t begin = g;
    while (g < glyphs.size() && glyphs[g].face == run.face) ++g;
    const std::string& file = run.face == 0 ? kDejaVu : run.face == 1 ? kLohit : kNotoCjk;
    EXPECT_EQ(AsHbGlyphs(text, glyphs, begin, g),
              HbShape(file, 0, run.text, run.face == 1 ? "" : kLetterFeatures));
  }
  EXPECT_EQ(g, glyphs.size());
  EXPECT_EQ(missing, std::vector<char32_t>{U'\U0010FFFD'});
  int boxes = 0;
  for (const ShapedGlyph& glyph : glyphs) boxes += glyph.glyph == 0 ? 1 : 0;
  EXPECT_EQ(boxes, 1) << "a character no face has is one box";
}

// A sequence cut off in the middle of the text is one replacement glyph, not
// one for each of its bytes.
TEST_F(TextShaperTest, ACutOffSequenceIsOneReplacementGlyph) {
  const FontSource& dejaVu = Source(kDejaVu);
  const FontSource* chain[] = {&dejaVu};
  std::vector<ShapedGlyph> glyphs;
  std::vector<char32_t> missing;
  shaper_.Shape(chain, "a\xE2\x82z", glyphs, missing);
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[1].glyph, dejaVu.GlyphOf(U'\uFFFD'));
  EXPECT_NE(glyphs[1].glyph, 0u);
  EXPECT_EQ(glyphs[1].cluster, 1u);
  EXPECT_EQ(glyphs[2].cluster, 3u);
}

// Wrapped on shaped widths, Hindi breaks only between words: every line
// starts a word, none is wider than the width, and no cluster is cut.
TEST_F(TextShaperTest, WrappedHindiBreaksBetweenWordsWithinTheWidth) {
  const FontSource& lohit = Source(kLohit);
  const FontSource* chain[] = {&Source(kDejaVu), &lohit};
  const std::string text = "5 सेकंड में विज्ञापन शुरू होगा";
  std::vector<ShapedGlyph> glyphs;
  std::vector<char32_t> missing;
  shaper_.Shape(chain, text, glyphs, missing);
  const float scales[] = {Source(kDejaVu).ScaleForPixelHeight(32), lohit.ScaleForPixelHeight(32)};
  TextView view;
  view.glyphs = glyphs;
  view.unitScale = scales;
  view.bakedSize = 32;
  const float whole = LayOutLines(view, 32.0f, 0.0f).front().width;
  for (const float share : {0.3f, 0.5f, 0.7f}) {
    const float width = whole * share;
    SCOPED_TRACE(width);
    const std::vector<TextLine> lines = LayOutLines(view, 32.0f, width);
    EXPECT_GE(lines.size(), static_cast<std::size_t>(std::ceil(1.0f / share)));
    for (const TextLine& line : lines) {
      EXPECT_LE(line.width, width);
      ASSERT_LT(line.begin, line.end);
      EXPECT_TRUE(glyphs[line.begin].flags & ShapedGlyph::ClusterStart);
      EXPECT_TRUE(line.begin == 0 || glyphs[line.begin - 1].flags & ShapedGlyph::Blank)
          << "a line starts inside a word at byte " << glyphs[line.begin].cluster;
    }
  }
}

// Balanced, a short text that greedy wrapping leaves with one word on its
// second line wraps into two lines of near even length, within the width;
// a text on one line keeps its width.
TEST_F(TextShaperTest, BalancedLinesAreOfEvenLength) {
  const FontSource* chain[] = {&Source(kDejaVu)};
  std::vector<ShapedGlyph> glyphs;
  std::vector<char32_t> missing;
  shaper_.Shape(chain, "These woods have no way out.", glyphs, missing);
  const float scales[] = {Source(kDejaVu).ScaleForPixelHeight(32)};
  TextView view;
  view.glyphs = glyphs;
  view.unitScale = scales;
  view.bakedSize = 32;
  const float whole = LayOutLines(view, 32.0f, 0.0f).front().width;
  const float width = whole * 0.9f;
  const std::vector<TextLine> greedy = LayOutLines(view, 32.0f, width);
  ASSERT_EQ(greedy.size(), 2u);
  ASSERT_LT(greedy[1].width, greedy[0].width * 0.3f) << "one word alone";
  const float even = BalancedWidth(view, 32.0f, width);
  EXPECT_LE(even, width);
  const std::vector<TextLine> balanced = LayOutLines(view, 32.0f, even);
  ASSERT_EQ(balanced.size(), 2u);
  EXPECT_GT(balanced[1].width, balanced[0].width * 0.6f);
  EXPECT_EQ(BalancedWidth(view, 32.0f, whole + 1.0f), whole + 1.0f);
}

}  // namespace
