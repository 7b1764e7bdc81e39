/*
 * Tests a store of int, float and string entries at three levels: the JSON text it is encoded to,
 * the setters and getters with their dirty flag, and the file behind it. The helpers at the top
 * build edge values and compare entries exactly, and the codec and file tests share them. The last
 * test repeatedly starts a separate program that keeps saving, kills it at a random moment and
 * checks that the file holds one complete save. Logging is part of the contract under test: a
 * refused value, an unreadable file and a failed save must each produce exactly one line.
 */
#include "engine/KeyValueStore.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Log.hpp"

// POSIX leaves it to the program to declare this variable. It is handed to posix_spawn so that the
// child gets the same environment as the test.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::LogLevel;
using testing_support::LogCapture;
using testing_support::TempDir;
using Entries = std::map<std::string, KeyValueStore::Value, std::less<>>;

// Throws when the file cannot be opened, so that a missing file is not mistaken for an empty one.
// Binary mode keeps the bytes as they are on disk.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces whatever the file held. The length is passed explicitly, so text with NUL bytes is
// written in full. The parent folder must already exist, otherwise this throws.
void WriteText(const fs::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // The order in which a directory is listed is unspecified. Sorting makes the lists comparable
  // with fixed expectations and is required by the set_difference call further down.
  std::sort(names.begin(), names.end());
  return names;
}

int CountStartingWith(const std::vector<std::string>& names, std::string_view prefix) {
  return static_cast<int>(std::count_if(names.begin(), names.end(),
                                        [&](const std::string& name) { return name.starts_with(prefix); }));
}

std::string Describe(const KeyValueStore::Value& value) {
  if (const int* i = std::get_if<int>(&value)) return "int " + std::to_string(*i);
  if (const float* f = std::get_if<float>(&value)) {
    std::ostringstream text;
    // Nine significant digits are enough to tell any two different floats apart, so a mismatch in
    // the last bit is visible in the message.
    text.precision(9);
    text << "float " << *f << (std::signbit(*f) ? " (negative)" : "");
    return text.str();
  }
  const std::string& s = std::get<std::string>(value);
  // Shows the full size but at most 60 bytes of the text, since the edge values include a string
  // of more than 200000.
  return "string of " + std::to_string(s.size()) + " bytes: " + s.substr(0, 60);
}

// Equal entries, where floats must match bit for bit (so 0 and -0 differ).
::testing::AssertionResult SameEntries(const Entries& actual, const Entries& expected) {
  // With equal sizes, finding every expected key also proves that there are no extra ones, so the
  // loop need not look at the map from the other side.
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure() << actual.size() << " entries, expected " << expected.size();
  for (const auto& [key, value] : expected) {
    const auto it = actual.find(key);
    if (it == actual.end()) return ::testing::AssertionFailure() << "missing entry \"" << key << "\"";
    // The held type is compared before the value, so int 1 and float 1 count as different. It also
    // guards the std::get calls below, which would throw on a type mismatch.
    bool same = it->second.index() == value.index();
    if (same && std::holds_alternative<float>(value)) {
      const float a = std::get<float>(it->second), b = std::get<float>(value);
      same = std::memcmp(&a, &b, sizeof a) == 0;
    } else if (same) {
      same = it->second == value;
    }
    if (!same)
      return ::testing::AssertionFailure()
             << "entry \"" << key << "\" is " << Describe(it->second) << ", expected " << Describe(value);
  }
  return ::testing::AssertionSuccess();
}

// Values at the edges of what each type and the file's escaping must carry.
Entries EdgeEntries() {
  using Limits = std::numeric_limits<float>;
  // The string with a NUL gives its length, 6 + 1 + 5 = 12, because construction from a plain
  // literal would stop at the NUL. 2^24 is the point beyond which floats no longer hold every
  // integer, and the value just above 1 differs from it in the last bit only. Keys are covered as
  // well: one is empty, another has quotes, a line break and non-ASCII letters.
  Entries entries = {
      {"int zero", 0},
      {"int minus one", -1},
      {"int max", std::numeric_limits<int>::max()},
      {"int min", std::numeric_limits<int>::min()},
      {"float 2.5", 2.5f},
      {"float 0.1", 0.1f},
      {"float zero", 0.0f},
      {"float negative zero", -0.0f},
      {"float smallest subnormal", Limits::denorm_min()},
      {"float smallest normal", Limits::min()},
      {"float max", Limits::max()},
      {"float lowest", Limits::lowest()},
      {"float 2^24", 16777216.0f},
      {"float just above 1", std::nextafter(1.0f, 2.0f)},
      {"float pi", 3.14159265f},
      {"float -1e-7", -1e-7f},
      {"text empty", std::string()},
      {"text quotes and backslashes", std::string(R"(say "hi" \ C:\path\ \n not a newline)")},
      {"text line breaks and tabs", std::string("one\ntwo\r\nthree\tfour")},
      {"text control characters", std::string("\x01\x02\x1b[0m\x1f\x7f")},
      {"text with NUL", std::string("before\0after", 12)},
      {"text json", std::string(R"({"nested": {"a": [1, 2.5, "x"]}, "b": null})")},
      {"text accents", std::string("caf\xC3\xA9 \xC3\xBC\xC3\xB1\xC3\xAF")},
      {"text emoji", std::string("\xF0\x9F\x98\x80 \xF0\x9F\x8E\xAE")},
      {"text line separators", std::string("\xE2\x80\xA8 \xE2\x80\xA9")},
      {"text large", std::string(200000, 'x') + "\"end\""},
      {"", std::string("empty key")},
      {"key \"quoted\"\n\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87", 7},
  };
  return entries;
}

// ---------------------------------------------------------------------------

TEST(KeyValueStoreCodec, WritesOneTypedObjectPerKey) {
  const Entries entries = {{"SoundEnabled", 1}, {"sensa", 2.5f}, {"json-data", std::string(R"({"a": 1})")}};
  // Both sides are parsed before comparing, so spacing and the order of keys in the encoded text
  // do not matter.
  const auto written = nlohmann::json::parse(KeyValueStore::Encode(entries));
  const auto expected = nlohmann::json::parse(
      R"({"SoundEnabled": {"int": 1}, "sensa": {"float": 2.5}, "json-data": {"string": "{\"a\": 1}"}})");
  EXPECT_EQ(written, expected) << written.dump();
}

TEST(KeyValueStoreCodec, RoundTripsEdgeValuesExactly) {
  const Entries entries = EdgeEntries();
  EXPECT_TRUE(SameEntries(KeyValueStore::Decode(KeyValueStore::Encode(entries)), entries));
  // An empty store must still encode to a real document, since Decode refuses empty text.
  EXPECT_TRUE(SameEntries(KeyValueStore::Decode(KeyValueStore::Encode({})), {}));
}

TEST(KeyValueStoreCodec, WritesTheShortestFloatText) {
  // The expected texts are the shortest decimals that read back as the same float. Printing 0.1f
  // by way of double would give 0.10000000149011612 instead of 0.1. Whole values such as 16777216
  // carry no fraction, but negative zero does.
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.1f, "0.1"},
      {2.5f, "2.5"},
      {16777216.0f, "16777216"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {-0.0f, "-0.0"},
  };
  for (const auto& c : cases) {
    const std::string text = KeyValueStore::Encode({{"x", c.value}});
    // The closing brace is part of the searched text, so the number has to end there;
    // 0.10000000149011612 would not pass for 0.1.
    EXPECT_NE(text.find(std::string(R"({"float": )") + c.text + "}"), std::string::npos) << text;
  }
}

TEST(KeyValueStoreCodec, ReadsHandWrittenNumbers) {
  const struct {
    const char* member;
    KeyValueStore::Value expected;
  } cases[] = {
      {R"("float": 3)", 3.0f},
      {R"("float": -7)", -7.0f},
      {R"("float": 1E2)", 100.0f},
      {R"("float": 0.1000000000000000055511151231257827)", 0.1f},
      {R"("float": 1e-50)", 0.0f},
      {R"("float": -1e-50)", -0.0f},
      {R"("int": 2147483647)", std::numeric_limits<int>::max()},
      {R"("int": -2147483648)", std::numeric_limits<int>::min()},
      {R"("string": "\u00e9\ud83d\ude00\/")", std::string("\xC3\xA9\xF0\x9F\x98\x80/")},
  };
  for (const auto& c : cases) {
    // The leading space and the trailing newline check that whitespace around the document is
    // accepted.
    const std::string text = std::string(R"( {"x": {)") + c.member + "}}\n";
    EXPECT_TRUE(SameEntries(KeyValueStore::Decode(text), {{"x", c.expected}})) << text;
  }
}

TEST(KeyValueStoreCodec, RejectsMalformedTextNamingTheProblem) {
  // Each complaint is a part of the message, which names the entry where there is one. Integers
  // one past either 32-bit limit are refused rather than wrapped, and 1e39 lies above the largest
  // float, about 3.4e38. A repeated key is an error here, whereas nlohmann's plain parse would
  // keep one of the two values.
  const struct {
    const char* text;
    const char* complaint;
  } cases[] = {
      {"", "empty"},
      {"  \n", "empty"},
      {"not json", "not valid JSON"},
      {R"({"x": {"int": 1})", "not valid JSON"},
      {R"({"x": {"int": 1}} trailing)", "not valid JSON"},
      {"[1, 2]", "an array, not an object"},
      {"42", "a number, not an object"},
      {R"({"x": 1})", R"(entry "x": expected {"int": ...}, {"float": ...} or {"string": ...})"},
      {R"({"x": [1]})", R"(entry "x": expected {"int")"},
      {R"({"x": {}})", R"(entry "x": expected {"int")"},
      {R"({"x": {"int": 1, "float": 2}})", R"(entry "x": expected {"int")"},
      {R"({"x": {"bool": true}})", R"(entry "x": unknown type "bool")"},
      {R"({"x": {"int": 2147483648}})", R"(entry "x": int value 2147483648 is out of the 32-bit range)"},
      {R"({"x": {"int": -2147483649}})", R"(entry "x": int value -2147483649 is out of the 32-bit range)"},
      {R"({"x": {"int": 1.5}})", R"(entry "x": int value 1.5 is not an integer)"},
      {R"({"x": {"int": "1"}})", R"(entry "x": expected an integer for "int", found a text)"},
      {R"({"x": {"float": null}})", R"(entry "x": expected a number for "float", found null)"},
      {R"({"x": {"float": 1e39}})", R"(entry "x": float value 1e39 is out of the 32-bit float range)"},
      {R"({"x": {"string": 5}})", R"(entry "x": expected a text for "string", found a number)"},
      {R"({"x": {"string": {"a": 1}}})", R"(entry "x": expected a text for "string", found an object)"},
      {R"({"x": {"int": 1}, "x": {"int": 2}})", R"(entry "x" appears twice)"},
      {"{\"x\": {\"string\": \"\xFF\"}}", "not valid JSON"},
  };
  for (const auto& c : cases) {
    try {
      // Only std::runtime_error is caught. nlohmann's exceptions derive directly from
      // std::exception, so one that leaked out of Decode unconverted would fail the test.
      KeyValueStore::Decode(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.complaint), std::string::npos)
          << "for " << c.text << "\nmessage: " << e.what();
    }
  }
}

// ---------------------------------------------------------------------------

TEST(KeyValueStore, GettersFallBackToTheDefaultForMissingOrOtherTypes) {
  KeyValueStore store;
  store.SetInt("i", 5);
  store.SetFloat("f", 1.5f);
  store.SetString("s", "text");

  EXPECT_EQ(store.GetInt("i", -1), 5);
  EXPECT_EQ(store.GetFloat("f", -1), 1.5f);
  EXPECT_EQ(store.GetString("s", "default"), "text");
  // An entry of another type is treated like a missing one, with no conversion: GetFloat on the
  // int 5 returns the default -1, not 5.
  for (const char* key : {"f", "s", "missing"}) EXPECT_EQ(store.GetInt(key, -1), -1) << key;
  for (const char* key : {"i", "s", "missing"}) EXPECT_EQ(store.GetFloat(key, -1), -1) << key;
  for (const char* key : {"i", "f", "missing"}) EXPECT_EQ(store.GetString(key, "default"), "default") << key;
  EXPECT_TRUE(store.HasKey("s"));
  EXPECT_FALSE(store.HasKey("missing"));
  EXPECT_TRUE(store.Save()) << "a store without a file has nothing to fail at";
}

TEST(KeyValueStore, IsDirtyOnlyWhenEntriesChange) {
  // Setting a value equal to the stored one must leave the store clean. Equality includes the type
  // and the sign of zero: float 1 over int 1 and -0 over 0 both count as changes. Deleting a
  // missing key or only looking up entries changes nothing.
  const struct {
    const char* change;
    std::function<void(KeyValueStore&)> apply;
    bool dirty;
  } cases[] = {
      {"new key", [](KeyValueStore& s) { s.SetInt("new", 1); }, true},
      {"same int", [](KeyValueStore& s) { s.SetInt("i", 1); }, false},
      {"same float", [](KeyValueStore& s) { s.SetFloat("f", 1.5f); }, false},
      {"same text", [](KeyValueStore& s) { s.SetString("s", "a"); }, false},
      {"other int", [](KeyValueStore& s) { s.SetInt("i", 2); }, true},
      {"other float", [](KeyValueStore& s) { s.SetFloat("f", 2.5f); }, true},
      {"negative zero over zero", [](KeyValueStore& s) { s.SetFloat("zero", -0.0f); }, true},
      {"other text", [](KeyValueStore& s) { s.SetString("s", "b"); }, true},
      {"same number as another type", [](KeyValueStore& s) { s.SetFloat("i", 1.0f); }, true},
      {"delete a key", [](KeyValueStore& s) { s.DeleteKey("s"); }, true},
      {"delete a missing key", [](KeyValueStore& s) { s.DeleteKey("missing"); }, false},
      {"delete all", [](KeyValueStore& s) { s.DeleteAll(); }, true},
      {"look up", [](KeyValueStore& s) { (void)s.HasKey("i"), (void)s.GetInt("missing"); }, false},
  };
  TempDir dir;
  const Entries saved = {{"i", 1}, {"f", 1.5f}, {"zero", 0.0f}, {"s", std::string("a")}};
  WriteText(dir.path / "prefs.json", KeyValueStore::Encode(saved));
  for (const auto& c : cases) {
    // Each case opens its own store from the same file. The two asserts confirm the starting
    // point, so a case that altered the file would be noticed at the next one.
    KeyValueStore store(dir.path / "prefs.json");
    ASSERT_TRUE(SameEntries(store.entries(), saved));
    ASSERT_FALSE(store.dirty());
    c.apply(store);
    EXPECT_EQ(store.dirty(), c.dirty) << c.change;
  }

  KeyValueStore empty;
  empty.DeleteAll();
  EXPECT_FALSE(empty.dirty()) << "delete all of an empty store";
}

TEST(KeyValueStore, RefusesValuesAFileCannotHoldAndKeepsTheOldOnes) {
  // JSON has no notation for NaN or infinity, and its text must be valid UTF-8. Among the byte
  // sequences, \xC0\xAF spells a slash in two bytes where one is required, \xED\xA0\x80 would be
  // the surrogate U+D800, and \xF4\x90\x80\x80 would be U+110000, one past the last code point.
  const struct {
    const char* attempt;
    std::function<void(KeyValueStore&)> apply;
  } cases[] = {
      {"NaN", [](KeyValueStore& s) { s.SetFloat("f", std::numeric_limits<float>::quiet_NaN()); }},
      {"infinity", [](KeyValueStore& s) { s.SetFloat("f", std::numeric_limits<float>::infinity()); }},
      {"minus infinity", [](KeyValueStore& s) { s.SetFloat("f", -std::numeric_limits<float>::infinity()); }},
      {"stray byte", [](KeyValueStore& s) { s.SetString("s", "ok\xFF"); }},
      {"truncated sequence", [](KeyValueStore& s) { s.SetString("s", "caf\xC3"); }},
      {"overlong slash", [](KeyValueStore& s) { s.SetString("s", "\xC0\xAF"); }},
      {"surrogate", [](KeyValueStore& s) { s.SetString("s", "\xED\xA0\x80"); }},
      {"beyond U+10FFFF", [](KeyValueStore& s) { s.SetString("s", "\xF4\x90\x80\x80"); }},
      {"key not UTF-8", [](KeyValueStore& s) { s.SetInt("bad\xFF", 1); }},
  };
  for (const auto& c : cases) {
    KeyValueStore store;
    store.SetFloat("f", 1.5f);
    store.SetString("s", "old");
    const Entries before = store.entries();
    // Created after the two valid sets, so the line count below covers the refused attempt alone.
    LogCapture log;
    c.apply(store);
    EXPECT_TRUE(SameEntries(store.entries(), before)) << c.attempt;
    ASSERT_EQ(log.lines.size(), 1u) << c.attempt;
    EXPECT_EQ(log.lines[0].level, LogLevel::Warning) << c.attempt;
    EXPECT_NE(log.lines[0].text.find("refusing"), std::string::npos) << log.lines[0].text;
    // What remains in the store must still be encodable. A single bad value let in here would
    // otherwise surface only at the next save and take the good entries down with it.
    EXPECT_NO_THROW(KeyValueStore::Encode(store.entries())) << c.attempt;
  }
}

// ---------------------------------------------------------------------------

TEST(KeyValueStoreFile, SaveThenReopenRestoresEveryEntry) {
  TempDir dir;
  // None of these folders exist, so Save has to create the whole chain.
  const fs::path file = dir.path / "not/yet/made/prefs.json";
  const Entries entries = EdgeEntries();
  {
    // The inner scope ends this store before the file is opened again, so the reopened one can get
    // its entries only from disk.
    KeyValueStore store(file);
    for (const auto& [key, value] : entries) {
      std::visit(
          [&, &key = key](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The branches must be if constexpr: the lambda is compiled once per type the value
            // can hold, and with plain ifs SetInt would also have to accept a string.
            if constexpr (std::is_same_v<T, int>) store.SetInt(key, v);
            if constexpr (std::is_same_v<T, float>) store.SetFloat(key, v);
            if constexpr (std::is_same_v<T, std::string>) store.SetString(key, v);
          },
          value);
    }
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.dirty());
  }
  KeyValueStore reopened(file);
  EXPECT_TRUE(SameEntries(reopened.entries(), entries));
  // Nothing but the final file may remain, so temporary files have to be gone after a successful
  // save.
  EXPECT_EQ(NamesIn(file.parent_path()), std::vector<std::string>{"prefs.json"});
}

TEST(KeyValueStoreFile, SavesOnlyWhenDirty) {
  TempDir dir;
  const fs::path file = dir.path / "prefs.json";
  KeyValueStore store(file);
  // A new store over a missing file is clean, so Save reports success without touching the disk.
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(fs::exists(file)) << "nothing to save yet";

  store.SetInt("level", 3);
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(SameEntries(KeyValueStore::Decode(ReadText(file)), {{"level", 3}}));

  // With the file gone, only a save that writes brings it back.
  fs::remove(file);
  // Writing 3 over 3 leaves the store clean. Save therefore returns true even though the file is
  // missing, because it goes by the dirty flag and not by what is on disk.
  store.SetInt("level", 3);
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(fs::exists(file)) << "saved although nothing changed";

  store.SetInt("level", 4);
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(SameEntries(KeyValueStore::Decode(ReadText(file)), {{"level", 4}}));
}

TEST(KeyValueStoreFile, MissingFileStartsEmptyWithoutComplaint) {
  TempDir dir;
  LogCapture log;
  KeyValueStore store(dir.path / "absent" / "prefs.json");
  EXPECT_TRUE(store.entries().empty());
  EXPECT_FALSE(store.dirty());
  // The streamed message is evaluated only when the check fails, so lines[0] is not touched while
  // the list is empty.
  EXPECT_TRUE(log.lines.empty()) << log.lines[0].text;
  EXPECT_FALSE(fs::exists(dir.path / "absent")) << "opening must not create the folder";
}

TEST(KeyValueStoreFile, UnreadableFileIsMovedAsideWithAWarning) {
  // Each reason must appear in the logged warning. The cut short case keeps the first 20
  // characters of a valid document. In the last case the JSON is 15 characters long, so the NUL is
  // at column 16 and the four letters after it make 20; the explicit length keeps the part behind
  // the NUL.
  const struct {
    const char* name;
    std::string contents;
    const char* reason;
  } cases[] = {
      {"empty file", "", "empty"},
      {"not JSON", "SoundEnabled=1\n", "not valid JSON"},
      {"cut short", KeyValueStore::Encode({{"a", 1}, {"b", 2}}).substr(0, 20), "not valid JSON"},
      {"array at the top", R"([{"a": {"int": 1}}])", "an array, not an object"},
      {"entry of unknown type", R"({"a": {"int": 1}, "b": {"double": 2.5}})", R"(unknown type "double")"},
      {"int out of range", R"({"a": {"int": 4294967296}})", "out of the 32-bit range"},
      {"a NUL byte after the entries",
       std::string(R"({"a":{"int":1}})"
                   "\0junk",
                   20),
       "not valid JSON: line 1, column 16: a NUL byte"},
  };
  // All in one folder, moments apart: later files must get fresh names
  // instead of replacing the ones set aside before.
  TempDir dir;
  const fs::path file = dir.path / "prefs.json";
  // The number at the end is optional, leaving room for names that would otherwise clash with one
  // set aside earlier.
  const std::regex asideName(R"(prefs\.json\.corrupt-\d{8}-\d{6}(-\d+)?)");
  std::vector<std::string> before = NamesIn(dir.path);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(file, c.contents);
    LogCapture log;
    KeyValueStore store(file);
    EXPECT_TRUE(store.entries().empty());
    EXPECT_FALSE(store.dirty());
    EXPECT_FALSE(fs::exists(file));

    std::vector<std::string> after = NamesIn(dir.path);
    std::vector<std::string> added;
    // Both lists are sorted, as set_difference requires. Exactly one new name is expected per
    // case: had the store reused an earlier name, added would be empty and the older file lost.
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(std::regex_match(added[0], asideName)) << added[0];
    // The set-aside copy must match byte for byte, so that whatever the user had can still be
    // recovered by hand.
    EXPECT_EQ(ReadText(dir.path / added[0]), c.contents);

    ASSERT_EQ(log.lines.size(), 1u);
    const auto& [level, line] = log.lines[0];
    EXPECT_EQ(level, LogLevel::Warning);
    for (const std::string& part : {file.string(), (dir.path / added[0]).string(), std::string(c.reason)})
      EXPECT_NE(line.find(part), std::string::npos) << "\"" << part << "\" not in: " << line;
    // The next case compares against the folder as it is now, so earlier set-aside files do not
    // count as new.
    before = std::move(after);
  }
}

TEST(KeyValueStoreFile, LeftoverTemporaryFilesAreRemovedAtOpen) {
  TempDir dir;
  WriteText(dir.path / "prefs.json", KeyValueStore::Encode({{"kept", 1}}));
  // The contents of such a leftover do not matter: this one is cut off and the next is empty, and
  // both are deleted without being read as entries. The file belonging to other.json has to
  // survive, as it may be in use by another store.
  WriteText(dir.path / "prefs.json.tmp-4242-0", R"({"half": {"int")");
  WriteText(dir.path / "prefs.json.tmp-4242-1", "");
  WriteText(dir.path / "other.json.tmp-4242-0", "not ours");
  KeyValueStore store(dir.path / "prefs.json");
  EXPECT_TRUE(SameEntries(store.entries(), {{"kept", 1}}));
  EXPECT_EQ(NamesIn(dir.path), (std::vector<std::string>{"other.json.tmp-4242-0", "prefs.json"}));
}

TEST(KeyValueStoreFile, FailedSaveKeepsTheEntriesAndLogsTheReason) {
  // Each row blocks the save in its own way, names the system error expected in the log, and knows
  // how to lift the obstacle again. In the second row the target path is itself a folder, and a
  // regular file cannot replace a folder, which the system reports as EISDIR.
  const struct {
    const char* obstacle;
    std::function<fs::path(const fs::path& folder)> prepare;  // returns the store's file
    std::function<void(const fs::path& file)> obstruct;       // after the store opened
    std::function<void(const fs::path& file)> clear;
    int error;
  } cases[] = {
      {"folder is a regular file",
       [](const fs::path& folder) {
         // A regular file sits where the path needs a folder, so nothing can be created below it
         // and the system answers ENOTDIR.
         WriteText(folder / "data", "a file where the folder should be");
         return folder / "data" / "prefs.json";
       },
       [](const fs::path&) {}, [](const fs::path& file) { fs::remove(file.parent_path()); }, ENOTDIR},
      {"file is a folder", [](const fs::path& folder) { return folder / "prefs.json"; },
       [](const fs::path& file) { fs::create_directories(file / "inside"); },
       [](const fs::path& file) { fs::remove_all(file); }, EISDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.obstacle);
    TempDir dir;
    const fs::path file = c.prepare(dir.path);
    KeyValueStore store(file);
    c.obstruct(file);
    store.SetInt("score", 10);
    store.SetString("name", "ada");
    const Entries entries = store.entries();

    LogCapture log;
    EXPECT_FALSE(store.Save());
    // Staying dirty after a failure is what makes the second Save further down write at all; a
    // clean store would skip it.
    EXPECT_TRUE(store.dirty());
    EXPECT_TRUE(SameEntries(store.entries(), entries));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    // The text is taken from the system category at run time, so the check does not depend on how
    // a platform words its errors.
    const std::string reason = std::error_code(c.error, std::system_category()).message();
    for (const std::string& part : {file.string(), reason})
      EXPECT_NE(log.lines[0].text.find(part), std::string::npos)
          << "\"" << part << "\" not in: " << log.lines[0].text;
    EXPECT_EQ(CountStartingWith(NamesIn(dir.path), "prefs.json.tmp"), 0) << "temporary file left behind";

    c.clear(file);
    EXPECT_TRUE(store.Save()) << "the next save tries again";
    EXPECT_FALSE(store.dirty());
    EXPECT_TRUE(SameEntries(KeyValueStore::Decode(ReadText(file)), entries));
  }
}

// ---------------------------------------------------------------------------

// Keep in step with the copy in tests/support/store_crash_child.cpp.
std::string PayloadFor(int n) {
  // The counter is repeated in every line, so text from two different saves cannot pass for one.
  // The quotes, backslashes, accent and line break also put the escaping to work.
  const std::string line = "save " + std::to_string(n) + ": \"quoted\", \\slashed\\, caf\xC3\xA9\n";
  // Whole lines are added until the size reaches 48 * 1024 = 49152 bytes, so the result overshoots
  // by less than one line. The child must build the identical text, or every comparison in the
  // test would fail.
  std::string payload;
  while (payload.size() < 48 * 1024) payload += line;
  return payload;
}

// The crash child, started saving into `file`; killed when it goes out of scope.
class SavingChild {
 public:
  explicit SavingChild(const fs::path& file) {
    int fds[2];
    // Both ends close on exec, so the child keeps only the copy that adddup2 makes as its standard
    // output. The parent closes its own write end after the spawn. Once the child dies no writer
    // is left, and a read then returns end of file instead of blocking.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::system_category(), "pipe");
    readFd_ = fds[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::string program = std::string(VRAKEL_BIN_DIR) + "/store_crash_child";
    std::string path = file.string();
    // posix_spawn wants mutable char pointers, hence data() on named strings, which must live
    // until the call returns.
    char* argv[] = {program.data(), path.data(), nullptr};
    const int err = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // posix_spawn returns its error number rather than setting errno, so err is what goes into the
    // exception.
    if (err != 0) throw std::system_error(err, std::system_category(), "starting " + program);
  }
  ~SavingChild() {
    // Kill sets pid_ to -1 once the child is reaped, and this check must respect that: kill with
    // -1 addresses every process the user may signal.
    if (pid_ > 0) Kill();
    ::close(readFd_);
  }
  // A copy would kill and reap the same child and close the same descriptor a second time.
  SavingChild(const SavingChild&) = delete;
  SavingChild& operator=(const SavingChild&) = delete;

  // True once the child reports its first save; false if it died first.
  bool WaitUntilSaving() {
    pollfd p{readFd_, POLLIN, 0};
    char byte;
    // Waits at most 10000 milliseconds. poll also returns 1 when the child has closed its end, but
    // read then yields 0 bytes, so a child that died early gives false, as does a timeout.
    return ::poll(&p, 1, 10000) == 1 && ::read(readFd_, &byte, 1) == 1;
  }

  // Kills it; true when it was still running (had not given up by itself).
  bool Kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    // waitpid is repeated when a signal interrupts it. Returning only after the child is reaped
    // matters to the caller, which reads the file next and must not race with a process still
    // writing it.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    // A child that had already exited is unaffected by the signal, and its status reports a normal
    // exit, so the result is false.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_ = -1;
  int readFd_ = -1;
};

TEST(KeyValueStoreDurability, KilledMidSaveLeavesOldOrNewFile) {
  constexpr int kKills = 200;
  TempDir dir;
  const fs::path file = dir.path / "prefs.json";
  const unsigned seed = std::random_device{}();
  // Puts the seed into every failure message, so the same sequence of pauses can be drawn again.
  SCOPED_TRACE("random seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Pauses of 0 to 5 milliseconds spread the kills over different phases of a save.
  std::uniform_int_distribution<int> pauseMicroseconds(0, 5000);

  int lastCounter = 0;
  int killsDuringASave = 0;  // a temporary file was left: the kill came before its rename
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    {
      SavingChild child(file);
      // Waiting for the first save guarantees that there is a file to check. If an ASSERT leaves
      // the test here, the destructor still kills the child.
      ASSERT_TRUE(child.WaitUntilSaving()) << "the child died before its first save";
      std::this_thread::sleep_for(std::chrono::microseconds(pauseMicroseconds(random)));
      ASSERT_TRUE(child.Kill()) << "the child stopped saving by itself";
    }

    Entries entries;
    ASSERT_NO_THROW(entries = KeyValueStore::Decode(ReadText(file))) << "torn file";
    // Stays null when the entry is missing or is not an int; contains guards the call to at, which
    // would throw.
    const auto* counter = entries.contains("counter") ? std::get_if<int>(&entries.at("counter")) : nullptr;
    ASSERT_NE(counter, nullptr);
    // All three entries are derived from the counter, so they agree only if they come from the
    // same save. A counter of 7, for example, needs a half of 3.5 and a payload of "save 7" lines.
    EXPECT_TRUE(SameEntries(entries, {{"counter", *counter},
                                      {"half", static_cast<float>(*counter) / 2},
                                      {"payload", PayloadFor(*counter)}}))
        << "a file mixing two saves, counter " << *counter;
    // Each child starts from the file it finds and saves at least once.
    ASSERT_GT(*counter, lastCounter) << "the file went back to an older save";
    lastCounter = *counter;

    const std::vector<std::string> names = NamesIn(dir.path);
    // The comparison adds 1 at most, so this counts kills and not files. Opening a store removes
    // older leftovers, so a temporary file seen here comes from the latest kill.
    killsDuringASave += CountStartingWith(names, "prefs.json.tmp") > 0;
    ASSERT_EQ(CountStartingWith(names, "prefs.json.corrupt"), 0) << "a child found the file unreadable";
  }
  std::cout << "[ info     ] " << kKills << " kills, " << killsDuringASave << " of them mid-save, "
            << lastCounter << " saves\n";
  EXPECT_GT(killsDuringASave, 0) << "no kill landed during a save; the test proved nothing";

  // The last kill may have left a temporary file as well. This open has to clear it away and still
  // find the last complete save.
  KeyValueStore reopened(file);
  EXPECT_EQ(reopened.GetInt("counter"), lastCounter);
  EXPECT_EQ(NamesIn(dir.path), std::vector<std::string>{"prefs.json"}) << "leftovers survived the open";
}

}  // namespace
