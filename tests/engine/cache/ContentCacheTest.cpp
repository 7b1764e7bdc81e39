/*
 * Checks the on-disk content cache from the outside: entries are stored under a name and a key,
 * then loaded, damaged, replaced or blocked, and the results compared. Most tests follow one path:
 * Store writes an entry, the test alters the file or its surroundings, Load must refuse it, and
 * LoadOrMake must call the maker and leave a good entry behind. The count in `made` tells a loaded
 * result from a fresh one, since both can hold the same bytes. Tests that touch the disk work in a
 * TempDir of their own, so no entry passes from one to another. Two tests go below the cache, to
 * the creation of temporary files and to the hash.
 */
#include "engine/ContentCache.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

#include "cache/TemporaryFile.hpp"
#include "common/CacheEntries.hpp"
#include "common/EngineFixture.hpp"

namespace {

namespace fs = std::filesystem;
using engine::ContentCache;
using testing_support::LogCapture;
using testing_support::TempDir;

// What the entries here may hold at most.
constexpr std::size_t kLimit = 1 << 20;

// The braces pick the vector's iterator-range constructor, and the length comes from the view, so
// zero bytes inside the text are kept.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The empty braces are the end-of-stream iterator. Binary mode keeps the bytes exact, and a file
// that can't be opened reads as an empty string.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
// The stream is a temporary, so it is flushed and closed by the end of the statement, and a read
// that follows sees the whole text.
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
  // Each call builds its own cache object, so only the folder can carry the content from the first
  // call to the second.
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
  // Only the key differs from the stored entry, the name stays "noise". The prefix case would pass
  // a comparison that stopped at the shorter key's length, and the empty key one that took no key
  // to mean no check.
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
  // The maker uses the comma operator to count the call and then return the bytes.
  const auto fresh =
      cache.LoadOrMake("noise", "noise v2 size 64", kLimit, [&] { return ++made, Bytes("new"); });
  EXPECT_EQ(fresh, Bytes("new"));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(cache.Load("noise", "noise v2 size 64", kLimit), Bytes("new"));
  // A name holds one entry at a time: storing under the v2 key gives up the v1 content, so two
  // keys used in turn under one name would be remade at each change.
  EXPECT_FALSE(cache.Load("noise", "noise v1 size 64", kLimit)) << "the new entry replaced the stale one";
}

TEST(ContentCache, ADamagedEntryIsNeverTrustedAndIsRebuilt) {
  const std::string key = "page v3 512x512";
  const std::string content(4096, 'p');
  struct Case {
    const char* what;
    // Edits the whole entry file, held in memory as a string, before it is written back.
    std::function<void(std::string&)> damage;
  };
  // The offsets follow the entry's layout: a 32-byte header with the format at 8, the content
  // length at 16 and the checksum at 24, then the key, then the content. So 32 + 3 is the key's
  // fourth character, and 100 bytes from the end falls within the 4096 of content. With the length
  // stored low byte first, 4096 becomes 0x7f00000010ff, about 127 TiB. A change of layout must
  // move these offsets too.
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

    // A refused Load returns nothing and leaves the making to LoadOrMake, which must find the
    // entry unusable as well, or `made` would stay 0.
    EXPECT_FALSE(cache.Load("page", key, kLimit));
    int made = 0;
    EXPECT_EQ(cache.LoadOrMake("page", key, kLimit, [&] { return ++made, Bytes(content); }), Bytes(content));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(cache.Load("page", key, kLimit), Bytes(content)) << "the rebuilt entry is good again";
  }
}

// Each bad entry is refused before anything is made from it, named in one
// warning, and replaced by what is made afresh.
TEST(ContentCache, AnEntryTooLargeForItsKindIsRefusedBeforeAnythingIsAllocated) {
  struct Case {
    const char* what;
    std::uint64_t claimed;  // the content length the header claims (0: as stored)
    std::size_t stored;     // bytes really stored
    std::size_t limit;
    const char* warning;  // what the warning says, or null for none
  };
  // The limit is inclusive and counts content only: 17 bytes against 16 are refused, 16 against 16
  // are loaded without a warning. The key's byte and the header are not counted.
  const Case cases[] = {
      {"a sparse file claiming a terabyte", testing_support::kTerabyte, 16, kLimit, "1099511627776 bytes"},
      {"a well-kept entry one byte over the limit", 0, 17, 16, "17 bytes of content, more than the 16"},
      {"a well-kept entry at the limit", 0, 16, 16, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ContentCache cache(dir.path);
    const std::vector<std::uint8_t> content(c.stored, 0x42);
    ASSERT_TRUE(cache.Store("texture", "k", content));
    if (c.claimed != 0) testing_support::ClaimContent(cache.EntryPath("texture"), c.claimed);
    // Capturing starts after the store, so the lines counted below come from loading.
    LogCapture log;
    const auto loaded = cache.Load("texture", "k", c.limit);
    if (c.warning == nullptr) {
      EXPECT_EQ(loaded, content);
      EXPECT_TRUE(log.lines.empty());
      continue;
    }
    EXPECT_FALSE(loaded);
    const auto warnings = log.Texts(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"texture\""), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
    const std::vector<std::uint8_t> small(8, 0x17);
    // The replacement is 8 bytes so that it fits the smaller limit of 16 as well, and the Load
    // after it can succeed.
    EXPECT_EQ(cache.LoadOrMake("texture", "k", c.limit, [&] { return small; }), small);
    EXPECT_EQ(cache.Load("texture", "k", c.limit), small) << "the made entry replaced it";
    // Both the Load and the LoadOrMake above met the bad entry, yet the count must still be one.
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u) << "one warning for one bad entry";
  }
}

// Anything but a regular file at an entry's name is left unread (a pipe would
// block the reader for good, a link could show any file) and replaced.
TEST(ContentCache, OnlyARegularFileIsReadAsAnEntry) {
  struct Case {
    const char* what;
    // Returns void because ASSERT_EQ may be used only in such a function. A failed assertion there
    // leaves the lambda, not the test.
    std::function<void(const fs::path& entry, const fs::path& elsewhere)> plant;
    const char* warning;
  };
  const Case cases[] = {
      {"a link to a good entry elsewhere",
       [](const fs::path& entry, const fs::path& elsewhere) { fs::create_symlink(elsewhere, entry); },
       "is a link"},
      {"a named pipe",
       [](const fs::path& entry, const fs::path&) { ASSERT_EQ(::mkfifo(entry.c_str(), 0644), 0); },
       "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ContentCache cache(dir.path / "cache");
    // A good entry for the same key, kept outside the folder.
    ContentCache other(dir.path / "other");
    // The entry linked to is valid for the same name and key, so its content gives no ground for
    // refusal: only the link itself does.
    ASSERT_TRUE(other.Store("navmesh", "k", Bytes("planted")));
    ASSERT_TRUE(cache.Store("unrelated", "k", Bytes("x")));  // makes the folder
    c.plant(cache.EntryPath("navmesh"), other.EntryPath("navmesh"));
    LogCapture log;
    EXPECT_FALSE(cache.Load("navmesh", "k", kLimit));
    ASSERT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
    EXPECT_NE(log.Texts(engine::LogLevel::Warning)[0].find(c.warning), std::string::npos);
    EXPECT_EQ(cache.LoadOrMake("navmesh", "k", kLimit, [] { return Bytes("made"); }), Bytes("made"));
    // symlink_status looks at the name itself. A plain status would follow a link that was still
    // there and report the regular file behind it.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(cache.EntryPath("navmesh"))));
    EXPECT_EQ(other.Load("navmesh", "k", kLimit), Bytes("planted")) << "the file linked to is untouched";
  }
}

// Whatever was planted at a temporary file's name (a link to another file, a
// link to where no file is yet, a hard link to another file, a folder) is
// passed over for a fresh name and left as it was.
TEST(ContentCache, ATemporaryFileIsNeverOpenedThroughWhatWasPlantedAtItsName) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& at, const fs::path& victim)> plant;
  };
  const Case cases[] = {
      {"a link to a file",
       [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim, at); }},
      {"a link to no file yet",
       [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim.string() + "-new", at); }},
      {"a hard link to a file",
       [](const fs::path& at, const fs::path& victim) { fs::create_hard_link(victim, at); }},
      {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path victim = dir.path / "victim";
    WriteAll(victim, "precious");
    c.plant(dir.path / "entry.tmp-planted", victim);
    // Names are handed out in order: "planted" collides, "fresh" is free. The list has to cover
    // each call, as front() on an empty vector is undefined.
    std::vector<std::string> suffixes = {"planted", "fresh"};
    fs::path path;
    const int fd = engine::cache::CreateTemporary(dir.path, "entry", path, [&] {
      std::string next = suffixes.front();
      suffixes.erase(suffixes.begin());
      return next;
    });
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_EQ(path, dir.path / "entry.tmp-fresh");
    // Writing through the descriptor shows which file was really opened; the returned path alone
    // would not prove it.
    EXPECT_EQ(::write(fd, "junk", 4), 4);
    ::close(fd);
    EXPECT_EQ(ReadAll(victim), "precious");
    // Matters for the link to no file yet: an open that followed it would create the target
    // instead of failing.
    EXPECT_FALSE(fs::exists(victim.string() + "-new"));
    EXPECT_EQ(ReadAll(dir.path / "entry.tmp-fresh"), "junk");
  }
  // A name taken every time is given up on, not looped over.
  TempDir dir;
  fs::create_directory(dir.path / "entry.tmp-taken");
  fs::path path;
  // This source of names repeats itself, so the call can end only by a bound on its tries. The
  // caller learns the reason from errno.
  EXPECT_EQ(engine::cache::CreateTemporary(dir.path, "entry", path, [] { return "taken"; }), -1);
  EXPECT_EQ(errno, EEXIST);
}

// Through Store: links planted at the names a writer of this process could
// once have guessed (its process id and a count) do not redirect its writes.
TEST(ContentCache, StoreDoesNotWriteThroughLinksPlantedInTheFolder) {
  TempDir dir;
  const fs::path victim = dir.path / "victim";
  WriteAll(victim, "precious");
  ContentCache cache(dir.path / "cache");
  // The first store also creates the folder, which has to exist before links can be put in it.
  ASSERT_TRUE(cache.Store("page", "k", Bytes("first")));
  for (int i = 0; i < 1000; ++i)
    fs::create_symlink(
        victim,
        dir.path / "cache" / ("entry-page.bin.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(i)));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(cache.Store("page", "k", Bytes("again")));
  EXPECT_EQ(ReadAll(victim), "precious");
  EXPECT_EQ(cache.Load("page", "k", kLimit), Bytes("again"));
  // Nothing of the writes is left beside the entry, the links as they were.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path / "cache"), fs::directory_iterator()), 1 + 1000);
}

// The checksum is XXH64: the reference library's hashes, through every path
// of the algorithm (no stripe of 32 bytes, stripes, and tails of 8, 4 and 1).
TEST(ContentCache, TheChecksumIsXxHash64) {
  // Comes to 4 * 256 + 5 = 1029 bytes: 32 stripes of 32, then a tail of 5, taken as one step of 4
  // and one of 1. The 31-byte text below stays just short of a stripe and has a tail of three 8s,
  // one 4 and three 1s.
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
  // A load from a folder that isn't there is a plain miss.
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
  // Nothing could be kept, so the maker runs on each of the three calls, and its result is still
  // returned.
  EXPECT_EQ(made, 3);
  EXPECT_FALSE(cache.Store("other", "k", Bytes("x")));
  const auto warnings = log.Texts(engine::LogLevel::Warning);
  // Four failed writes, three by LoadOrMake and one by Store under another name, share a single
  // warning: it is about the folder, not the entry.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find((dir.path / "blocked" / "vrakel").string()), std::string::npos) << warnings[0];
}

// A default-constructed cache is switched off: storing reports failure and loading finds nothing,
// so callers need no separate case for it.
TEST(ContentCache, WithoutAFolderNothingIsKept) {
  ContentCache cache;
  EXPECT_FALSE(cache.enabled());
  EXPECT_FALSE(cache.Store("a", "k", Bytes("x")));
  EXPECT_FALSE(cache.Load("a", "k", kLimit));
}

TEST(ContentCache, EntryNamesStayInsideTheFolder) {
  TempDir dir;
  ContentCache cache(dir.path / "cache");
  // Joining an absolute path with the / operator drops the folder in front, so "/etc/passwd" has
  // to be changed before it is joined. The round trip shows that each altered name, ".." included,
  // still works as a file.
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
  // 3 x 2 pixels of four bytes make 24 values, from 0 to 161, all different, so a shifted or
  // swapped byte would show.
  for (int i = 0; i < 3 * 2 * 4; ++i) image.rgba.push_back(static_cast<std::uint8_t>(i * 7));
  ASSERT_TRUE(cache.StoreImage("bark", "bark v1 3x2", image));
  const auto loaded = cache.LoadImage("bark", "bark v1 3x2", 3, 2);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->width, 3);
  EXPECT_EQ(loaded->height, 2);
  EXPECT_EQ(loaded->rgba, image.rgba);

  // A 4 x 4 image needs 64 bytes and gets 24, so it is refused before it can be stored.
  EXPECT_FALSE(cache.StoreImage("bark", "bad", ContentCache::Image{4, 4, image.rgba})) << "pixels missing";
  // Well stored bytes that are no image of the size they claim.
  ASSERT_TRUE(
      cache.Store("bark", "bark v1 3x2", Bytes(std::string_view("\x03\0\0\0\x02\0\0\0 too few", 16))));
  // Name, key and checksum are all in order here, so the refusal must come from the size: eight
  // bytes give 3 and 2, and only 8 bytes of pixels follow where 24 are needed. The explicit length
  // of 16 keeps the zero bytes from ending the text early.
  EXPECT_FALSE(cache.LoadImage("bark", "bark v1 3x2", 3, 2));
}

}  // namespace
