// The code-made textures: the same name gives the same pixels, every page is
// a picture of its own, and unknown names or sizes give nothing.
#include "engine/SceneTextures.hpp"

#include "engine/OffscreenContext.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using engine::MakeSceneTexture;
using engine::TextureImage;

// The share of pixels whose colour differs by more than a little.
double Difference(const TextureImage& a, const TextureImage& b) {
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    const int d = std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                  std::abs(a.rgba[i + 2] - b.rgba[i + 2]);
    if (d > 24) ++differing;
  }
  return static_cast<double>(differing) / static_cast<double>(a.rgba.size() / 4);
}

TEST(SceneTextures, EveryNameIsMadeTheSameWayEachTime) {
  for (const std::string& name : engine::SceneTextureNames()) {
    SCOPED_TRACE(name);
    const TextureImage first = MakeSceneTexture(name, 64);
    ASSERT_EQ(first.width, 64);
    ASSERT_EQ(first.height, 64);
    ASSERT_EQ(first.rgba.size(), 64u * 64u * 4u);
    EXPECT_EQ(MakeSceneTexture(name, 64).rgba, first.rgba);
    // Not a flat fill: some detail in every texture.
    int darkest = 255, lightest = 0;
    for (std::size_t i = 0; i < first.rgba.size(); i += 4) {
      darkest = std::min<int>(darkest, first.rgba[i + 1]);
      lightest = std::max<int>(lightest, first.rgba[i + 1]);
    }
    EXPECT_GT(lightest - darkest, 40);
  }
}

// Pages are light paper with dark ink on it, and no two pages are alike.
TEST(SceneTextures, EachPageIsADifferentDrawingOnPaper) {
  std::vector<TextureImage> pages;
  for (int n = 1; n <= 8; ++n) pages.push_back(MakeSceneTexture("page" + std::to_string(n), 128));
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("page" + std::to_string(i + 1));
    ASSERT_FALSE(pages[i].empty());
    std::size_t ink = 0, paper = 0;
    for (std::size_t p = 0; p < pages[i].rgba.size(); p += 4) {
      const int value = pages[i].rgba[p] + pages[i].rgba[p + 1] + pages[i].rgba[p + 2];
      if (value < 3 * 90) ++ink;
      if (value > 3 * 190) ++paper;
    }
    const std::size_t pixels = pages[i].rgba.size() / 4;
    EXPECT_GT(paper, pixels / 2) << "mostly paper";
    EXPECT_GT(ink, pixels / 100) << "with writing or drawing on it";
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_GT(Difference(pages[i], pages[j]), 0.03) << "like page" << j + 1;
  }
}

// A page with its phrase: the words are lettered across its top in dark ink
// where the unlettered page has bare paper, in any of the game's scripts;
// another phrase letters other shapes; the drawing stays below.
TEST(SceneTextures, APageLettersItsPhraseAcrossItsTop) {
  constexpr int kSize = 512;
  const auto inkInTop = [](const TextureImage& page) {
    std::size_t ink = 0;
    for (std::size_t p = 0; p < page.rgba.size() / 5; p += 4)
      ink += page.rgba[p] + page.rgba[p + 1] + page.rgba[p + 2] < 3 * 90;
    return static_cast<double>(ink) / (page.rgba.size() / 20.0);
  };
  const TextureImage bare = engine::MakePageTexture(3, kSize, "");
  EXPECT_EQ(bare.rgba, MakeSceneTexture("page3", kSize).rgba);
  struct Case {
    const char* language;
    const char* phrase;
  };
  const Case cases[] = {{"English", "Keep the light on."},
                        {"Russian", "Не выключай фонарь."},
                        {"Turkish", "Feneri kapatma. Ağaçların arkasında"}};
  std::vector<TextureImage> lettered;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    lettered.push_back(engine::MakePageTexture(3, kSize, c.phrase));
    const TextureImage& page = lettered.back();
    ASSERT_EQ(page.width, kSize);
    EXPECT_GT(inkInTop(page), 0.03) << "no words across the top";
    EXPECT_GT(Difference(page, bare), 0.03);
    if (const char* folder = std::getenv("VRAKEL_KEEP_SCREENSHOTS")) {
      std::string error;
      engine::WritePng(std::string(folder) + "/page3-" + c.language + ".png", kSize, kSize, page.rgba, error);
    }
  }
  EXPECT_GT(Difference(lettered[0], lettered[1]), 0.01) << "two phrases, the same letters";
  EXPECT_TRUE(engine::MakePageTexture(0, kSize, "x").empty());
  EXPECT_TRUE(engine::MakePageTexture(9, kSize, "x").empty());
  EXPECT_TRUE(engine::MakePageTexture(3, 8, "x").empty());
}

TEST(SceneTextures, UnknownNamesAndSizesGiveNothing) {
  for (const char* name : {"", "page0", "page9", "page10", "Page1", "grounds", "bark "})
    EXPECT_TRUE(MakeSceneTexture(name, 64).empty()) << '"' << name << '"';
  EXPECT_TRUE(MakeSceneTexture("ground", 8).empty());
  EXPECT_TRUE(MakeSceneTexture("ground", 4096).empty());
}

}  // namespace
