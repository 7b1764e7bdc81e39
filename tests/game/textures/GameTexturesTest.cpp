// The game's code-made textures, as the game registers them: every one the
// game's data names is there, each is made the same way every time and looks
// as its name says, the forest's tile without a seam, and every page is a
// drawing of its own on paper, lettered with its phrase across its top.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/CodeTextures.hpp"
#include "engine/Gui.hpp"
#include "present/FontGlyphs.hpp"
#include "present/OffscreenContext.hpp"

namespace {

using engine::CodeTextures;
using engine::TextureImage;

TextureImage Make(const std::string& name, int size, std::string_view phrase = {}) {
  return CodeTextures::Make(name, {size, phrase, &engine::FontGlyphs()});
}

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

// Every texture a MeshRenderer of the game's data wears, and every
// generator a Texture of it names, anywhere in the assets.
void Named(const nlohmann::json& node, std::set<std::string>& textures, std::set<std::string>& generators) {
  if (node.is_object()) {
    if (node.value("type", "") == "MeshRenderer" && node.contains("texture") && node["texture"].is_string() &&
        !node["texture"].get<std::string>().empty())
      textures.insert(node["texture"].get<std::string>());
    if (node.contains("generator") && node["generator"].is_string())
      generators.insert(node["generator"].get<std::string>());
  }
  if (node.is_structured())
    for (const auto& child : node) Named(child, textures, generators);
}

// The registration happens in the game library's own files, which nothing
// else names: a build that dropped them (a library not linked whole) would
// show the scenes untextured.
TEST(GameTextures, EveryTextureTheGamesDataNamesIsRegistered) {
  std::set<std::string> textures, generators;
  for (const auto& file : std::filesystem::recursive_directory_iterator(
           std::filesystem::path(VRAKEL_SOURCE_DIR) / "game/assets"))
    if (file.path().extension() == ".json") {
      std::ifstream in(file.path());
      Named(nlohmann::json::parse(in, nullptr, false), textures, generators);
    }
  EXPECT_GE(textures.size(), 12u);
  for (const std::string& name : textures) EXPECT_NE(CodeTextures::Find(name), nullptr) << name;
  for (const std::string& name : generators) {
    engine::Texture builtIn;  // the interface's own pictures ("ring", "disc")
    builtIn.generator = name;
    builtIn.width = builtIn.height = 16;
    EXPECT_TRUE(CodeTextures::Find(name) != nullptr || !builtIn.pixels().empty()) << name;
  }
}

TEST(GameTextures, EveryTextureIsMadeTheSameWayEachTime) {
  const std::vector<std::string> names = CodeTextures::Names();
  EXPECT_GE(names.size(), 12u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const TextureImage first = Make(name, 64);
    ASSERT_EQ(first.width, 64);
    ASSERT_EQ(first.height, 64);
    ASSERT_EQ(first.rgba.size(), 64u * 64u * 4u);
    EXPECT_EQ(Make(name, 64).rgba, first.rgba);
    // Not a flat fill: some detail in every texture.
    int darkest = 255, lightest = 0;
    for (std::size_t i = 0; i < first.rgba.size(); i += 4) {
      darkest = std::min<int>(darkest, first.rgba[i + 1]);
      lightest = std::max<int>(lightest, first.rgba[i + 1]);
    }
    EXPECT_GT(lightest - darkest, 40);
  }
}

// What a player sees of each forest texture: its mean colour, how much it
// changes going across against going up (ridges on the bark run up the
// trunk), and no seam where it repeats.
struct Look {
  double red = 0, green = 0, blue = 0;  // means, 0 to 255
  double across = 0, up = 0;            // mean change to the next pixel right, and down
  double seamAcross = 0, seamUp = 0;  // the same from the last column to the first, the last row to the first
};

Look Measure(const TextureImage& image) {
  Look look;
  const int n = image.width;
  const auto at = [&](int x, int y, int c) {
    return static_cast<double>(image.rgba[(static_cast<std::size_t>(y) * n + x) * 4 + c]);
  };
  const auto luma = [&](int x, int y) { return (at(x, y, 0) + at(x, y, 1) + at(x, y, 2)) / 3; };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      look.red += at(x, y, 0);
      look.green += at(x, y, 1);
      look.blue += at(x, y, 2);
      if (x + 1 < n) look.across += std::abs(luma(x + 1, y) - luma(x, y));
      if (y + 1 < n) look.up += std::abs(luma(x, y + 1) - luma(x, y));
    }
  for (int i = 0; i < n; ++i) {
    look.seamAcross += std::abs(luma(0, i) - luma(n - 1, i));
    look.seamUp += std::abs(luma(i, 0) - luma(i, n - 1));
  }
  const double pixels = static_cast<double>(n) * n, steps = static_cast<double>(n) * (n - 1);
  look.red /= pixels, look.green /= pixels, look.blue /= pixels;
  look.across /= steps, look.up /= steps;
  look.seamAcross /= n, look.seamUp /= n;
  return look;
}

TEST(GameTextures, TheForestTexturesLookAsTheirNamesSayAndTile) {
  constexpr int kSize = 256;  // as the renderer paints them: half its 512 and enlarged
  struct Case {
    const char* name;
    double lowLuma, highLuma;
    bool (*colour)(const Look&);
    const char* colourIs;
    bool seamlessUp = true;
  };
  const Case cases[] = {
      {"ground", 60, 110, [](const Look& l) { return l.red > l.blue + 15 && l.green > l.blue + 15; },
       "earth and moss"},
      {"bark", 60, 120, [](const Look& l) { return l.red > l.green && l.green > l.blue + 8; }, "brown"},
      {"needles", 50, 110, [](const Look& l) { return l.green > l.red + 15 && l.green > l.blue + 10; },
       "green"},
      {"concrete", 120, 180,
       [](const Look& l) { return std::abs(l.red - l.green) < 6 && std::abs(l.green - l.blue) < 12; }, "grey",
       // Its damp streaks darken towards its foot, so it steps where it
       // repeats upwards.
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::CodeTexture* texture = CodeTextures::Find(c.name);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->tiles);
    const Look look = Measure(Make(c.name, kSize));
    const double luma = (look.red + look.green + look.blue) / 3;
    EXPECT_GT(luma, c.lowLuma);
    EXPECT_LT(luma, c.highLuma);
    EXPECT_TRUE(c.colour(look)) << c.colourIs;
    // Where it repeats it changes no more than between any two pixels.
    EXPECT_LT(look.seamAcross, look.across * 1.5 + 1);
    if (c.seamlessUp) {
      EXPECT_LT(look.seamUp, look.up * 1.5 + 1);
    }
  }
  const Look bark = Measure(Make("bark", kSize));
  EXPECT_GT(bark.across, bark.up * 1.5) << "ridges running up the trunk";
}

// Pages are light paper with dark ink on it, and no two pages are alike.
TEST(GameTextures, EachPageIsADifferentDrawingOnPaper) {
  std::vector<TextureImage> pages;
  for (int n = 1; n <= 8; ++n) pages.push_back(Make("page" + std::to_string(n), 128));
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("page" + std::to_string(i + 1));
    ASSERT_FALSE(pages[i].empty());
    const engine::CodeTexture* texture = CodeTextures::Find("page" + std::to_string(i + 1));
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->tiles);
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
// another phrase letters other shapes; the drawing stays below. Each page
// takes its phrase from the phrase table's "Page1" ... "Page8".
TEST(GameTextures, APageLettersItsPhraseAcrossItsTop) {
  constexpr int kSize = 512;
  const auto inkInTop = [](const TextureImage& page) {
    std::size_t ink = 0;
    for (std::size_t p = 0; p < page.rgba.size() / 5; p += 4)
      ink += page.rgba[p] + page.rgba[p + 1] + page.rgba[p + 2] < 3 * 90;
    return static_cast<double>(ink) / (page.rgba.size() / 20.0);
  };
  for (int n = 1; n <= 8; ++n) {
    const engine::CodeTexture* page = CodeTextures::Find("page" + std::to_string(n));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->phraseKey, "Page" + std::to_string(n));
  }
  const TextureImage bare = Make("page3", kSize);
  EXPECT_EQ(CodeTextures::Make("page3", {kSize}).rgba, bare.rgba) << "no glyphs needed without a phrase";
  struct Case {
    const char* language;
    const char* phrase;
  };
  const Case cases[] = {{"English", "Keep the light on."},
                        {"Russian", "Не выключай фонарь."},
                        {"Turkish", "Feneri kapatma. Ağaçların arkasında"},
                        {"Hindi", "भागो मत। वह तुम्हारी साँसें सुनता है।"},
                        {"Japanese", "古い道を見つけた。朝には消えていた。"},
                        {"Chinese", "我找到了那条老路。天亮时，它不见了。"},
                        {"Korean", "뛰지 마. 숨소리를 듣고 있다."},
                        {"German", "Ich fand die alte Straße. Am Morgen war sie fort."}};
  std::vector<TextureImage> lettered;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    lettered.push_back(Make("page3", kSize, c.phrase));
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
  // Without the presentation's glyphs a phrase is not lettered: the page stays bare.
  EXPECT_EQ(CodeTextures::Make("page3", {kSize, "Keep the light on."}).rgba, bare.rgba);
}

}  // namespace
