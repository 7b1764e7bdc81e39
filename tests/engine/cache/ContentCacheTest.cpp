#include "engine/ContentCache.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "common/EngineFixture.hpp"

namespace {

namespace fs = std::filesystem;
using engine::ContentCache;
using testing_support::LogCapture;
using testing_support::TempDir;

// What the entries here may hold at most.
constexpr std::size_t kLimit = 1 << 20;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void WriteAll(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

TEST(ContentCache, KeepsWhatWasStoredAcrossInstancesAndMakesItOnlyOnce) {
  TempDir dir;
  int made = 0;
  auto make = [&] {
    ++made;
    return Bytes("forty-two");
  };
  EXPECT_EQ(ContentCache(dir.path).LoadOrMake("noise", "noise v1 64x64", kLimit, make), Bytes("forty-two"));
  EXPECT_EQ(ContentCache(dir.path).LoadOrMake("noise", "noise v1 64x64", kLimit, make), Bytes("forty-two"));
  EXPECT_EQ(made, 1) << "the second start loads what the first one made";
  // No temporary files are left behind beside the entry.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(ContentCache, AnEntryMadeFromOtherInputsIsMadeAfresh) {
  TempDir dir;
  ContentCache cache(dir.path);
  ASSERT_TRUE(cache.Store("noise", "noise v1 size 64", Bytes("old")));
  struct Case {
    const char* what;
    const char* key;
  };
  const Case cases[] = {
      {"the generator's version changed", "noise v2 size 64"},
      {"the size changed", "noise v1 size 128"},
      {"a key that is a prefix of the stored one", "noise v1 size 6"},
      {"no key", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(cache.Load("noise", c.key, kLimit));
  }
  int made = 0;
  const auto fresh =
      cache.LoadOrMake("noise", "noise v2 size 64", kLimit, [&] { return ++made, Bytes("new"); });
  EXPECT_EQ(fresh, Bytes("new"));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(cache.Load("noise", "noise v2 size 64", kLimit), Bytes("new"));
  EXPECT_FALSE(cache.Load("noise", "noise v1 size 64", kLimit)) << "the new entry replaced the stale one";
}

TEST(ContentCache, ADamagedEntryIsNeverTrustedAndIsRebuilt) {
  const std::string key = "page v3 512x512";
  const std::string content(4096, 'p');
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"one byte of the content flipped", [](std::string& f) { f[f.size() - 100] ^= 0x01; }},
      {"one byte of the key flipped", [&](std::string& f) { f[32 + 3] ^= 0x20; }},
      {"the checksum flipped", [](std::string& f) { f[24] ^= 0x80; }},
      {"cut short", [](std::string& f) { f.resize(f.size() / 2); }},
      {"cut inside the header", [](std::string& f) { f.resize(10); }},
      {"bytes added at the end", [](std::string& f) { f += "extra"; }},
      {"empty", [](std::string& f) { f.clear(); }},
      {"the header claims more content than there is",
       [](std::string& f) { f[16] = static_cast<char>(0xff), f[21] = static_cast<char>(0x7f); }},
      {"another format", [](std::string& f) { f[8] = 9; }},
      {"not an entry at all", [](std::string& f) { f = "{\"hello\": 1}"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ContentCache cache(dir.path);
    ASSERT_TRUE(cache.Store("page", key, Bytes(content)));
    std::string file = ReadAll(cache.EntryPath("page"));
    c.damage(file);
    WriteAll(cache.EntryPath("page"), file);

    EXPECT_FALSE(cache.Load("page", key, kLimit));
    int made = 0;
    EXPECT_EQ(cache.LoadOrMake("page", key, kLimit, [&] { return ++made, Bytes(content); }), Bytes(content));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(cache.Load("page", key, kLimit), Bytes(content)) << "the rebuilt entry is good again";
  }
}

// The checksum is XXH64: the reference library's hashes, through every path
// of the algorithm (no stripe of 32 bytes, stripes, and tails of 8, 4 and 1).
TEST(ContentCache, TheChecksumIsXxHash64) {
  std::string long_;
  for (int i = 0; i < 4; ++i)
    for (int b = 0; b < 256; ++b) long_ += static_cast<char>(b);
  long_ += "tail!";
  struct Case {
    std::string text;
    std::uint64_t seed;
    std::uint64_t hash;
  };
  const Case cases[] = {
      {"", 0, 0xef46db3751d8e999ull},
      {"a", 0, 0xd24ec4f1a98c6e5bull},
      {"abc", 0, 0x44bc2cf5ad770999ull},
      {"vrakel", 7, 0xac85df611291fe99ull},
      {"scene texture ground v1 256x256", 12345, 0xa3bf8e510ea19955ull},
      {long_, 0, 0x92fd9dccca84e2ebull},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::ContentHash(c.text, c.seed), c.hash) << c.text.size();
}

TEST(ContentCache, AMissingFolderIsCreatedOnTheFirstStore) {
  TempDir dir;
  ContentCache cache(dir.path / "not" / "there" / "yet");
  EXPECT_FALSE(cache.Load("navmesh", "k", kLimit));
  EXPECT_TRUE(cache.Store("navmesh", "k", Bytes("mesh")));
  EXPECT_EQ(cache.Load("navmesh", "k", kLimit), Bytes("mesh"));
}

TEST(ContentCache, AFolderThatCannotBeWrittenLeavesTheCallerRunningAndWarnsOnce) {
  TempDir dir;
  // A file where the folder should be: no one (root included) can make it.
  WriteAll(dir.path / "blocked", "a file");
  LogCapture log;
  ContentCache cache(dir.path / "blocked" / "vrakel");
  int made = 0;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(cache.LoadOrMake("shader", "k", kLimit, [&] { return ++made, Bytes("binary"); }),
              Bytes("binary"));
  EXPECT_EQ(made, 3);
  EXPECT_FALSE(cache.Store("other", "k", Bytes("x")));
  const auto warnings = log.Texts(engine::LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find((dir.path / "blocked" / "vrakel").string()), std::string::npos) << warnings[0];
}

TEST(ContentCache, WithoutAFolderNothingIsKept) {
  ContentCache cache;
  EXPECT_FALSE(cache.enabled());
  EXPECT_FALSE(cache.Store("a", "k", Bytes("x")));
  EXPECT_FALSE(cache.Load("a", "k", kLimit));
}

TEST(ContentCache, EntryNamesStayInsideTheFolder) {
  TempDir dir;
  ContentCache cache(dir.path / "cache");
  for (const char* name : {"../escape", "/etc/passwd", "a/b", ".."}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(cache.EntryPath(name).parent_path(), dir.path / "cache");
    EXPECT_TRUE(cache.Store(name, "k", Bytes(name)));
    EXPECT_EQ(cache.Load(name, "k", kLimit), Bytes(name));
  }
  EXPECT_FALSE(fs::exists(dir.path / "escape"));
}

TEST(ContentCache, ImagesKeepTheirSizeAndAWrongSizeCountsAsDamage) {
  TempDir dir;
  ContentCache cache(dir.path);
  ContentCache::Image image{3, 2, {}};
  for (int i = 0; i < 3 * 2 * 4; ++i) image.rgba.push_back(static_cast<std::uint8_t>(i * 7));
  ASSERT_TRUE(cache.StoreImage("bark", "bark v1 3x2", image));
  const auto loaded = cache.LoadImage("bark", "bark v1 3x2", 3, 2);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->width, 3);
  EXPECT_EQ(loaded->height, 2);
  EXPECT_EQ(loaded->rgba, image.rgba);

  EXPECT_FALSE(cache.StoreImage("bark", "bad", ContentCache::Image{4, 4, image.rgba})) << "pixels missing";
  // Well stored bytes that are no image of the size they claim.
  ASSERT_TRUE(
      cache.Store("bark", "bark v1 3x2", Bytes(std::string_view("\x03\0\0\0\x02\0\0\0 too few", 16))));
  EXPECT_FALSE(cache.LoadImage("bark", "bark v1 3x2", 3, 2));
}

}  // namespace
