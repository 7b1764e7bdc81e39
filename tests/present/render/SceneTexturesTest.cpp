// The code-made textures: the same name gives the same pixels, every page is
// a picture of its own, unknown names or sizes give nothing, and a texture
// kept in the content cache is the made one until its inputs change.
#include "present/SceneTextures.hpp"

#include "engine/ContentCache.hpp"
#include "present/Gl.hpp"
#include "present/OffscreenContext.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/CacheEntries.hpp"
#include "common/EngineFixture.hpp"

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
                        {"Turkish", "Feneri kapatma. Ağaçların arkasında"},
                        {"Hindi", "भागो मत। वह तुम्हारी साँसें सुनता है।"},
                        {"Japanese", "古い道を見つけた。朝には消えていた。"},
                        {"Chinese", "我找到了那条老路。天亮时，它不见了。"},
                        {"Korean", "뛰지 마. 숨소리를 듣고 있다."},
                        {"German", "Ich fand die alte Straße. Am Morgen war sie fort."}};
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

// An image of `size` the cache could not have made: every byte turned over.
engine::ContentCache::Image Marked(int size) {
  engine::ContentCache::Image image{size, size, MakeSceneTexture("bark", size).rgba};
  for (auto& b : image.rgba) b = static_cast<std::uint8_t>(255 - b);
  return image;
}

TEST(SceneTextures, ACachedTextureIsTheMadeOneByteForByte) {
  constexpr int kSize = 64;
  testing_support::TempDir dir;
  engine::ContentCache cache(dir.path);
  struct Case {
    const char* name;
    const char* phrase;
  };
  for (const Case c : {Case{"ground", ""}, Case{"page3", ""}, Case{"page3", "Die Seite, ße"}}) {
    SCOPED_TRACE(std::string(c.name) + " \"" + c.phrase + '"');
    const TextureImage made =
        *c.phrase != 0 ? engine::MakePageTexture(3, kSize, c.phrase) : MakeSceneTexture(c.name, kSize);
    const auto entry = engine::SceneTextureCacheEntry(c.name, kSize, c.phrase);
    EXPECT_EQ(engine::LoadOrMakeSceneTexture(cache, c.name, kSize, c.phrase).rgba, made.rgba);
    ASSERT_TRUE(std::filesystem::exists(cache.EntryPath(entry.name)));
    EXPECT_EQ(engine::LoadOrMakeSceneTexture(cache, c.name, kSize, c.phrase).rgba, made.rgba);
    // What a later run gets is what the entry holds, not a new painting.
    ASSERT_TRUE(cache.StoreImage(entry.name, entry.key, Marked(kSize)));
    EXPECT_EQ(engine::LoadOrMakeSceneTexture(cache, c.name, kSize, c.phrase).rgba, Marked(kSize).rgba);
  }
  // Each language keeps its own pages.
  EXPECT_NE(engine::SceneTextureCacheEntry("page3", kSize, "a").name,
            engine::SceneTextureCacheEntry("page3", kSize, "b").name);
}

TEST(SceneTextures, AStaleOrDamagedEntryIsMadeAgain) {
  constexpr int kSize = 64;
  const TextureImage made = MakeSceneTexture("page5", kSize);
  const auto current = engine::SceneTextureCacheEntry("page5", kSize);
  struct Case {
    const char* what;
    std::string key;  // what the entry found under the current name was made for
    int size;         // the size of its image
    bool damage;      // cut short after it was written
  };
  const Case cases[] = {
      {"an older painting code",
       engine::SceneTextureCacheEntry("page5", kSize, "", engine::kSceneTextureVersion - 1).key, kSize,
       false},
      {"another size", engine::SceneTextureCacheEntry("page5", kSize / 2).key, kSize / 2, false},
      {"another phrase", engine::SceneTextureCacheEntry("page5", kSize, "other").key, kSize, false},
      {"an image of the wrong size under the right key", current.key, kSize / 2, false},
      {"a damaged entry", current.key, kSize, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    engine::ContentCache cache(dir.path);
    ASSERT_TRUE(cache.StoreImage(current.name, c.key, Marked(c.size)));
    if (c.damage)
      std::filesystem::resize_file(cache.EntryPath(current.name),
                                   std::filesystem::file_size(cache.EntryPath(current.name)) - 7);
    EXPECT_EQ(engine::LoadOrMakeSceneTexture(cache, "page5", kSize).rgba, made.rgba);
    // The entry now holds the made texture for the current inputs.
    const auto kept = cache.LoadImage(current.name, current.key, kSize, kSize);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->rgba, made.rgba);
  }
}

// A sparse entry whose header claims a terabyte stopped the program on every
// start (the allocation threw); it is refused by its size and made again.
TEST(SceneTextures, AnEntryClaimingATerabyteIsMadeAgainWithoutAllocatingIt) {
  constexpr int kSize = 64;
  testing_support::TempDir dir;
  engine::ContentCache cache(dir.path);
  const TextureImage made = engine::LoadOrMakeSceneTexture(cache, "page5", kSize);
  const auto entry = engine::SceneTextureCacheEntry("page5", kSize);
  testing_support::ClaimContent(cache.EntryPath(entry.name), testing_support::kTerabyte);
  testing_support::LogCapture log;
  EXPECT_EQ(engine::LoadOrMakeSceneTexture(cache, "page5", kSize).rgba, made.rgba);
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "1099511627776 bytes"));
  EXPECT_EQ(std::filesystem::file_size(cache.EntryPath(entry.name)),
            32 + entry.key.size() + 8 + std::size_t{kSize} * kSize * 4);
}

TEST(SceneTextures, WithoutACacheTexturesAreStillMade) {
  engine::ContentCache none;
  EXPECT_EQ(engine::LoadOrMakeSceneTexture(none, "needles", 32).rgba, MakeSceneTexture("needles", 32).rgba);
  EXPECT_TRUE(engine::LoadOrMakeSceneTexture(none, "nothing", 32).empty());
}

}  // namespace

// The mip levels made on the CPU are those the GPU would make with
// glGenerateMipmap, down to 1 x 1, but for rounding.
TEST(SceneTextures, MipLevelsAreWhatTheGpuGenerates) {
  std::string error;
  const auto context = engine::OffscreenContext::Create(16, 16, engine::GlApi::Core33, error);
  ASSERT_NE(context, nullptr) << error;
  for (const char* name : {"ground", "page3"}) {
    SCOPED_TRACE(name);
    constexpr int kSize = 128;
    const TextureImage base = MakeSceneTexture(name, kSize);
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
TEST(SceneTextures, MipLevelsOfOddSizesAndNothing) {
  TextureImage image{3, 1, {0, 0, 0, 0, 100, 100, 100, 100, 255, 255, 255, 255}};
  const std::vector<TextureImage> levels = engine::MipLevels(image);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[1].width, 1);
  EXPECT_EQ(levels[1].height, 1);
  EXPECT_EQ(levels[1].rgba, (std::vector<unsigned char>{50, 50, 50, 50}));
  EXPECT_TRUE(engine::MipLevels(TextureImage{}).empty());
}
