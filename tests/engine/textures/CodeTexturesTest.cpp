// The registry of code-made textures with no game linked: a texture
// registered here is found by name and made at the size asked for, its
// mistakes are refused or logged, and a texture kept in the content cache is
// the made one until its inputs change.
#include "engine/CodeTextures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/CacheEntries.hpp"
#include "common/EngineFixture.hpp"
#include "engine/ContentCache.hpp"
#include "engine/Log.hpp"
#include "engine/TextureCanvas.hpp"

namespace {

using engine::CodeTextures;
using engine::TextureImage;
using engine::TextureRequest;
using engine::texturing::Rgb;
using engine::texturing::TextureCanvas;

// Eight squares across whatever the size, light and dark; with a phrase, a
// dark bar across the top as long as the phrase has bytes.
TextureImage PaintChecker(const TextureRequest& request) {
  TextureCanvas canvas(request.size);
  canvas.Fill([](float u, float v) {
    const bool light = (static_cast<int>(u * 8) + static_cast<int>(v * 8)) % 2 == 0;
    return light ? Rgb{1.0f, 1.0f, 1.0f} : Rgb{0.2f, 0.2f, 0.2f};
  });
  const float length = std::min<float>(static_cast<float>(request.phrase.size()) * 4.0f, request.size - 4.0f);
  if (length > 0) canvas.Line({2.0f, 2.0f}, {2.0f + length, 2.0f}, 3.0f, 1.0f);
  canvas.ApplyInk({0.0f, 0.0f, 0.0f});
  return canvas.ToImage();
}

// The checker, and two mistakes of a maker: one throws, one paints the wrong size.
void RegisterTestTextures() {
  engine::CodeTexture checker("test-checker", PaintChecker);
  checker.version = 3;
  checker.phraseKey = "Checker";
  CodeTextures::Register(std::move(checker));
  CodeTextures::Register({"test-throws", [](const TextureRequest&) -> TextureImage {
                            throw std::runtime_error("out of paint");
                          }});
  CodeTextures::Register(
      {"test-too-small", [](const TextureRequest& r) { return TextureCanvas(r.size / 2).ToImage(); }});
}
ENGINE_REGISTER_TEXTURES(RegisterTestTextures);

const unsigned char* Pixel(const TextureImage& image, int x, int y) {
  return image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
}

TEST(CodeTextures, ARegisteredTextureIsFoundByNameAndMadeAtTheSizeAsked) {
  const engine::CodeTexture* found = CodeTextures::Find("test-checker");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->version, 3);
  EXPECT_EQ(found->phraseKey, "Checker");
  EXPECT_FALSE(found->tiles);
  const std::vector<std::string> names = CodeTextures::Names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_NE(std::find(names.begin(), names.end(), "test-checker"), names.end());

  for (const int size : {16, 64, 256}) {
    SCOPED_TRACE(size);
    const TextureImage image = CodeTextures::Make("test-checker", {size});
    ASSERT_EQ(image.width, size);
    ASSERT_EQ(image.height, size);
    const int square = size / 8;
    EXPECT_EQ(Pixel(image, square / 2, square * 3 / 2)[2], 51);       // dark
    EXPECT_EQ(Pixel(image, square * 3 / 2, square * 3 / 2)[0], 255);  // light
    EXPECT_EQ(Pixel(image, size - 1, size - 1)[3], 255);
    EXPECT_EQ(CodeTextures::Make("test-checker", {size}).rgba, image.rgba) << "made again the same";
  }
  // The phrase reaches the maker.
  const TextureImage plain = CodeTextures::Make("test-checker", {64});
  const TextureImage lettered = CodeTextures::Make("test-checker", {64, "abc"});
  EXPECT_LT(Pixel(lettered, 6, 2)[0], 40);
  EXPECT_EQ(Pixel(plain, 6, 2)[0], 255);
}

TEST(CodeTextures, UnknownNamesAndSizesOutOfRangeGiveNothing) {
  EXPECT_EQ(CodeTextures::Find("test-nothing"), nullptr);
  for (const char* name : {"", "test-nothing", "test-checker ", "Test-checker"})
    EXPECT_TRUE(CodeTextures::Make(name, {64}).empty()) << '"' << name << '"';
  EXPECT_TRUE(CodeTextures::Make("test-checker", {CodeTextures::kMinSize - 1}).empty());
  EXPECT_TRUE(CodeTextures::Make("test-checker", {CodeTextures::kMaxSize + 1}).empty());
  EXPECT_FALSE(CodeTextures::Make("test-checker", {CodeTextures::kMinSize}).empty());
}

TEST(CodeTextures, ANameTwiceANamelessOrAMakerlessTextureIsRefused) {
  EXPECT_THROW(CodeTextures::Register({"test-checker", PaintChecker}), std::invalid_argument);
  EXPECT_THROW(CodeTextures::Register({"", PaintChecker}), std::invalid_argument);
  EXPECT_THROW(CodeTextures::Register({"test-makerless", nullptr}), std::invalid_argument);
  EXPECT_EQ(CodeTextures::Find("test-makerless"), nullptr);
  EXPECT_EQ(CodeTextures::Find("test-checker")->version, 3) << "the first registration stays";
}

// A maker's mistake costs its texture, never the frame that asked for it.
TEST(CodeTextures, AMakerThatThrowsOrPaintsTheWrongSizeGivesNothingAndIsLogged) {
  testing_support::LogCapture log;
  EXPECT_TRUE(CodeTextures::Make("test-throws", {64}).empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Textures: making \"test-throws\" failed: out of paint"));
  EXPECT_TRUE(CodeTextures::Make("test-too-small", {64}).empty());
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "\"test-too-small\" was made 32x32 for a request of 64x64"));
}

// An image of `size` the cache could not have made: every byte turned over.
engine::ContentCache::Image Marked(int size) {
  engine::ContentCache::Image image{size, size, CodeTextures::Make("test-checker", {size}).rgba};
  for (auto& b : image.rgba) b = static_cast<std::uint8_t>(255 - b);
  return image;
}

TEST(CodeTextures, ACachedTextureIsTheMadeOneByteForByte) {
  constexpr int kSize = 64;
  testing_support::TempDir dir;
  engine::ContentCache cache(dir.path);
  for (const char* phrase : {"", "Die Seite, ße"}) {
    SCOPED_TRACE(std::string("\"") + phrase + '"');
    const TextureRequest request{kSize, phrase};
    const TextureImage made = CodeTextures::Make("test-checker", request);
    const auto entry = CodeTextures::CacheEntry("test-checker", request, 3);
    EXPECT_EQ(CodeTextures::LoadOrMake(cache, "test-checker", request).rgba, made.rgba);
    ASSERT_TRUE(std::filesystem::exists(cache.EntryPath(entry.name)));
    EXPECT_EQ(CodeTextures::LoadOrMake(cache, "test-checker", request).rgba, made.rgba);
    // What a later run gets is what the entry holds, not a new painting.
    ASSERT_TRUE(cache.StoreImage(entry.name, entry.key, Marked(kSize)));
    EXPECT_EQ(CodeTextures::LoadOrMake(cache, "test-checker", request).rgba, Marked(kSize).rgba);
  }
  // Each language keeps its own.
  EXPECT_NE(CodeTextures::CacheEntry("test-checker", {kSize, "a"}, 3).name,
            CodeTextures::CacheEntry("test-checker", {kSize, "b"}, 3).name);
}

TEST(CodeTextures, AStaleOrDamagedEntryIsMadeAgain) {
  constexpr int kSize = 64;
  const TextureImage made = CodeTextures::Make("test-checker", {kSize});
  const auto current = CodeTextures::CacheEntry("test-checker", {kSize}, 3);
  struct Case {
    const char* what;
    std::string key;  // what the entry found under the current name was made for
    int size;         // the size of its image
    bool damage;      // cut short after it was written
  };
  const Case cases[] = {
      {"an older maker", CodeTextures::CacheEntry("test-checker", {kSize}, 2).key, kSize, false},
      {"another size", CodeTextures::CacheEntry("test-checker", {kSize / 2}, 3).key, kSize / 2, false},
      {"another phrase", CodeTextures::CacheEntry("test-checker", {kSize, "other"}, 3).key, kSize, false},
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
    EXPECT_EQ(CodeTextures::LoadOrMake(cache, "test-checker", {kSize}).rgba, made.rgba);
    // The entry now holds the made texture for the current inputs.
    const auto kept = cache.LoadImage(current.name, current.key, kSize, kSize);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->rgba, made.rgba);
  }
}

// A sparse entry whose header claims a terabyte stopped the program on every
// start (the allocation threw); it is refused by its size and made again.
TEST(CodeTextures, AnEntryClaimingATerabyteIsMadeAgainWithoutAllocatingIt) {
  constexpr int kSize = 64;
  testing_support::TempDir dir;
  engine::ContentCache cache(dir.path);
  const TextureImage made = CodeTextures::LoadOrMake(cache, "test-checker", {kSize});
  const auto entry = CodeTextures::CacheEntry("test-checker", {kSize}, 3);
  testing_support::ClaimContent(cache.EntryPath(entry.name), testing_support::kTerabyte);
  testing_support::LogCapture log;
  EXPECT_EQ(CodeTextures::LoadOrMake(cache, "test-checker", {kSize}).rgba, made.rgba);
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "1099511627776 bytes"));
  EXPECT_EQ(std::filesystem::file_size(cache.EntryPath(entry.name)),
            32 + entry.key.size() + 8 + std::size_t{kSize} * kSize * 4);
}

TEST(CodeTextures, WithoutACacheTexturesAreStillMade) {
  engine::ContentCache none;
  EXPECT_EQ(CodeTextures::LoadOrMake(none, "test-checker", {32}).rgba,
            CodeTextures::Make("test-checker", {32}).rgba);
  EXPECT_TRUE(CodeTextures::LoadOrMake(none, "test-nothing", {32}).empty());
}

}  // namespace
