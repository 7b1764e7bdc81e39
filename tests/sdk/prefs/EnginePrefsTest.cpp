/*
 * The preferences module is tested against the engine's key-value store. Values set through it
 * live in a container in memory, and an important change or a Save writes the whole container as
 * one JSON text under the container's tag in the store. Many tests therefore look at both sides:
 * the getters for what memory holds and the raw entry for what was written. A second module
 * instance made within a test plays the part of a restart, because it knows nothing but the stored
 * text.
 */
#include "zorva/prefs/EnginePrefs.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/KeyValueStore.hpp"
#include "zorva/kernel/SharedTypes.hpp"
#include "zorva/prefs/SerializationTools.hpp"

namespace {

using engine::KeyValueStore;
using engine::LogLevel;
using testing_support::EngineTest;
using testing_support::TempDir;
using zorva::EnginePrefs;
using zorva::IPrefs;
using zorva::IPrefsContainer;
using zorva::LanguageType;

// A game-defined type for the object tests; the defaulted comparison lets them check a whole round
// trip at once.
struct Profile {
  std::string name;
  int level = 0;
  std::vector<float> times;
  friend bool operator==(const Profile&, const Profile&) = default;
};
// Has to be in the same namespace as Profile, because the JSON library finds the generated
// conversion functions through argument-dependent lookup.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Profile, name, level, times)

class EnginePrefsTest : public EngineTest {
 protected:
  KeyValueStore& store() { return KeyValueStore::Current(); }
  // The fallback text tells a missing entry from one that exists but is empty.
  std::string Entry(const std::string& key = "json-data") { return store().GetString(key, "<absent>"); }

  // The module as the game reaches it: through the interface.
  std::shared_ptr<IPrefs> prefs = std::make_shared<EnginePrefs>();
};

TEST_F(EnginePrefsTest, AFreshStoreHasNoKeysAndGetsNoEntryFromReading) {
  EXPECT_FALSE(prefs->HasKey("anything"));
  EXPECT_FALSE(prefs->HasKey(""));
  EXPECT_EQ(prefs->GetInt("coins", 4), 4);
  // A read that falls back to its default must leave the store as it was, without creating an
  // empty container entry.
  EXPECT_FALSE(store().HasKey("json-data"));
}

TEST_F(EnginePrefsTest, AnImportantSetIntWritesAOneMemberObject) {
  // The result tells whether the call led to a write. It is true for an important change, and
  // false for an unimportant one or for a value that is already there.
  EXPECT_TRUE(prefs->SetInt("coins", 12, true));
  EXPECT_EQ(Entry(), R"({"coins":12})");
  const nlohmann::json stored = nlohmann::json::parse(Entry());
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored["coins"], 12);
}

TEST_F(EnginePrefsTest, TheIndexerGivesTheContainerTheModuleForwardsTo) {
  IPrefsContainer& viaIndexer = (*prefs)["json-data"];
  // Addresses are compared because both lookups must give the same object. Two containers for one
  // tag would each keep their own values in memory and overwrite each other's entry.
  EXPECT_EQ(&viaIndexer, &(*prefs)[IPrefs::defaultContainerKey]);
  prefs->SetBool("seen", true, false);
  EXPECT_TRUE(viaIndexer.GetBool("seen", false));
  viaIndexer.SetInt("n", 3, false);
  EXPECT_EQ(prefs->GetInt("n", 0), 3);

  IPrefsContainer& progress = (*prefs)["progress"];
  EXPECT_NE(&progress, &viaIndexer);
  EXPECT_EQ(&progress, &(*prefs)["progress"]);
  progress.SetInt("page", 5, true);
  // Each tag has its own set of keys, so a key set in "progress" is unknown to the default
  // container.
  EXPECT_FALSE(prefs->HasKey("page"));
  EXPECT_EQ(Entry("progress"), R"({"page":5})");
  EXPECT_EQ(Entry(), "<absent>");  // nothing important happened to "json-data"
}

TEST_F(EnginePrefsTest, NonImportantChangesWaitForSaveOrAnImportantChange) {
  EXPECT_FALSE(prefs->SetInt("level", 5, false));
  EXPECT_TRUE(prefs->HasKey("level"));
  EXPECT_EQ(prefs->GetInt("level", 0), 5);
  EXPECT_EQ(Entry(), "<absent>");

  prefs->Save();
  EXPECT_EQ(Entry(), R"({"level":5})");

  EXPECT_FALSE(prefs->SetInt("level", 6, false));
  // The new value is compared with memory, which already holds 6, and not with the store, which
  // still holds 5. Marking the call important therefore does not flush the pending change.
  EXPECT_FALSE(prefs->SetInt("level", 6, true));  // no change: nothing to write, though important
  EXPECT_EQ(Entry(), R"({"level":5})");
  // A write covers the whole container, so the waiting level 6 reaches the store together with the
  // new key.
  EXPECT_TRUE(prefs->SetBool("sound", false, true));  // carries the earlier change along
  EXPECT_EQ(Entry(), R"({"level":6,"sound":false})");
}

TEST_F(EnginePrefsTest, AFloatWithinTheToleranceIsNoChangeAndWritesNothing) {
  // The fixture has already built the module, so seeding the entry here works only because the
  // container reads it on first use. The seeded value differs from 1 by about 0.0000005, which
  // counts as equal.
  store().SetString("json-data", R"({"volume":1.0000005})");
  EXPECT_FALSE(prefs->SetFloat("volume", 1.0f, true));
  EXPECT_EQ(Entry(), R"({"volume":1.0000005})");
  EXPECT_FLOAT_EQ(prefs->GetFloat("volume", 0), 1.0000005f);
  EXPECT_TRUE(prefs->SetFloat("volume", 0.5f, true));
  EXPECT_EQ(Entry(), R"({"volume":0.5})");
}

TEST_F(EnginePrefsTest, TextIsStoredAsBase64AndAnAbsentDefaultIsNotDecoded) {
  // Quotes and multi-byte characters would need care inside a JSON text; encoded as Base64 they
  // become plain ASCII with nothing to escape.
  const std::string name = "Игрок \"№1\" ✓";
  EXPECT_TRUE(prefs->SetString("name", name, true));
  const nlohmann::json stored = nlohmann::json::parse(Entry());
  EXPECT_EQ(stored["name"], zorva::SerializationTools::EncodeBase64(name));
  EXPECT_EQ(prefs->GetString("name", ""), name);
  EXPECT_EQ(EnginePrefs().GetString("name", ""), name);  // read back from the store entry
  EXPECT_EQ(prefs->GetString("absent", "not Base64!"), "not Base64!");
}

TEST_F(EnginePrefsTest, AnEmptyTextIsLoggedAndReadsBackEmpty) {
  EXPECT_TRUE(prefs->SetString("motto", "", true));
  EXPECT_EQ(log_.Texts(LogLevel::Error),
            std::vector<std::string>{"EncodeBase64: Input string is null or empty."});
  EXPECT_EQ(Entry(), R"({"motto":""})");
  // An empty text that was stored counts as a value, so the default is not used.
  EXPECT_EQ(EnginePrefs().GetString("motto", "default"), "");
}

TEST_F(EnginePrefsTest, AStoredTextThatIsNotBase64Raises) {
  store().SetString("json-data", R"({"name":"*not base64*","n":5})");
  // Written as try and catch because the message is checked too: it has to name the offending key,
  // in quotes.
  try {
    prefs->GetString("name", "");
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("\"name\""), std::string::npos) << e.what();
  }
  EXPECT_THROW(prefs->GetString("n", ""), std::invalid_argument);  // "5" is one character: no Base64
  EXPECT_EQ(prefs->GetInt("n", 0), 5);                             // the container stays usable
}

TEST_F(EnginePrefsTest, DeletionsStayInMemoryUntilTheNextWrite) {
  prefs->SetInt("a", 1, true);
  prefs->SetInt("b", 2, true);
  const std::string written = Entry();
  prefs->DeleteAll();
  EXPECT_FALSE(prefs->HasKey("a"));
  EXPECT_EQ(Entry(), written);
  // A new instance still finds b, since DeleteAll touched only the memory of the first one.
  EXPECT_EQ(EnginePrefs().GetInt("b", 0), 2);

  // This write replaces the entry with what memory holds now, and that is when the deleted a and b
  // leave the store.
  prefs->SetInt("c", 3, true);
  EXPECT_EQ(Entry(), R"({"c":3})");
  prefs->DeleteKey("c");
  prefs->Save();
  // Saving an emptied container writes an empty object; the entry itself is not removed.
  EXPECT_EQ(Entry(), "{}");
}

TEST_F(EnginePrefsTest, AnUnreadableEntryGivesAnEmptyContainerAndLeavesOtherEntriesAlone) {
  struct Case {
    const char* text;
    bool logged;
  };
  // An empty text and a JSON null pass silently as no data. The rest are logged: some are
  // malformed, cut off or followed by an extra brace, others are valid JSON but not an object. In
  // the last row a parser that stopped after the first object would wrongly find "a".
  const Case cases[] = {{"", false},  {"null", false},    {"not json", true}, {"[1,2]", true},
                        {"42", true}, {"\"text\"", true}, {"{\"a\":", true},  {"{\"a\":1}}", true}};
  for (const Case& c : cases) {
    store().DeleteAll();
    // Entries of other owners in the same store, checked again at the end of the round to show
    // that replacing the bad text leaves them untouched.
    store().SetInt("SoundEnabled", 1);
    store().SetFloat("sensa", 2.5f);
    store().SetString("json-data", c.text);
    // Lines logged in earlier rounds would otherwise satisfy the check for this row.
    log_.lines.clear();

    EnginePrefs fresh;
    EXPECT_FALSE(fresh.HasKey("a")) << c.text;
    EXPECT_EQ(log_.Contains(LogLevel::Info, "IsValidJSON catched an exception: "), c.logged) << c.text;
    EXPECT_EQ(Entry(), c.text) << "reading must not rewrite the entry";

    EXPECT_TRUE(fresh.SetInt("a", 1, true));
    EXPECT_EQ(Entry(), R"({"a":1})") << c.text;
    EXPECT_EQ(store().GetInt("SoundEnabled", 0), 1);
    EXPECT_EQ(store().GetFloat("sensa", 0), 2.5f);
  }
}

// The escape of a lone surrogate in the stored text once read as bytes that
// are not UTF-8; every later write then gave the store a text it refuses, and
// the player's progress stopped being saved. Read repaired, it saves.
TEST_F(EnginePrefsTest, AStoredLoneSurrogateIsRepairedAndLaterWritesAreSaved) {
  store().SetString("json-data", R"({"name":"\uDC00","level":3})");
  EnginePrefs fresh;
  EXPECT_TRUE(fresh.SetInt("level", 4, true));
  // The three bytes are the UTF-8 form of U+FFFD, the replacement character, which takes the place
  // of the unpaired surrogate.
  EXPECT_EQ(Entry(), "{\"name\":\"\xEF\xBF\xBD\",\"level\":4}");
  EXPECT_FALSE(log_.Contains(LogLevel::Warning, "refusing"));
}

TEST_F(EnginePrefsTest, AnEntryOfAnotherTypeIsTreatedAsMissing) {
  store().SetInt("json-data", 7);
  EXPECT_FALSE(prefs->HasKey("x"));
  prefs->SetInt("x", 1, true);
  // The write turns the integer entry into a text entry under the same key.
  EXPECT_EQ(Entry(), R"({"x":1})");
}

TEST_F(EnginePrefsTest, ObjectsAreStoredAsEmbeddedJson) {
  const Profile profile{"Ann", 3, {12.5f, 9.25f}};
  EXPECT_TRUE(prefs->SetObject("profile", profile, true));
  EXPECT_TRUE(prefs->SetObject("language", LanguageType::Turkish, true));
  EXPECT_TRUE(prefs->SetObject("pages", std::vector<int>{1, 4, 7}, true));
  // The two levels order their keys differently: the container keeps the order in which keys were
  // set, while the members inside the profile come out alphabetically, as the JSON library sorts
  // them by default. The language is stored as its number, 4.
  EXPECT_EQ(Entry(),
            R"({"profile":{"level":3,"name":"Ann","times":[12.5,9.25]},"language":4,"pages":[1,4,7]})");

  EXPECT_FALSE(prefs->SetObject("profile", profile, true)) << "the same object again is no change";
  EXPECT_EQ(prefs->GetObject("profile", Profile{}), profile);

  // Read back from the stored text, as after a restart.
  EnginePrefs reread;
  EXPECT_EQ(reread.GetObject("profile", Profile{}), profile);
  EXPECT_EQ(reread.GetObject("language", LanguageType::English), LanguageType::Turkish);
  EXPECT_EQ(reread.GetObject("pages", std::vector<int>{}), (std::vector<int>{1, 4, 7}));
  EXPECT_EQ(reread.GetObject("absent", LanguageType::Polish), LanguageType::Polish);
  EXPECT_EQ(reread.GetInt("language", 0), 4);
}

TEST_F(EnginePrefsTest, GetObjectReadsEveryKindOfValueAndRaisesWhenItDoesNotConvert) {
  prefs->SetInt("count", 300, false);
  prefs->SetFloat("ratio", 0.1f, false);
  prefs->SetBool("flag", true, false);
  prefs->SetString("name", "Ann", false);
  EXPECT_EQ(prefs->GetObject("count", 0), 300);
  EXPECT_EQ(prefs->GetObject("ratio", 0.0f), 0.1f);
  EXPECT_EQ(prefs->GetObject("flag", false), true);
  EXPECT_EQ(prefs->GetObject("name", std::string()), "QW5u");  // the stored form
  EXPECT_EQ(prefs->GetObject("count", LanguageType::English), static_cast<LanguageType>(300));

  // Two kinds of failure are kept apart. A number that does not fit is out of range, as 300 is
  // above both 127 and 255, while a value of the wrong kind, such as text read as a number, is an
  // invalid argument.
  EXPECT_THROW(prefs->GetObject("count", std::int8_t{0}), std::out_of_range);
  EXPECT_THROW(prefs->GetObject("count", std::uint8_t{0}), std::out_of_range);
  EXPECT_THROW(prefs->GetObject("name", 0), std::invalid_argument);
  EXPECT_THROW(prefs->GetObject("count", Profile{}), std::invalid_argument);
  EXPECT_THROW(prefs->GetObject("count", std::vector<int>{}), std::invalid_argument);
}

TEST_F(EnginePrefsTest, UnsignedSixtyFourBitObjectsKeepEveryDigitThroughTheStore) {
  // This is 2^64 - 1, which neither a signed 64-bit integer nor a double can hold; passing through
  // a double would round it up to 18446744073709551616.
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
  prefs->SetObject("id", kLargest, true);
  EXPECT_EQ(Entry(), R"({"id":18446744073709551615})");
  EnginePrefs reread;
  EXPECT_EQ(reread.GetObject("id", std::uint64_t{0}), kLargest);
  EXPECT_THROW(reread.GetObject("id", std::int64_t{0}), std::out_of_range);
  EXPECT_THROW(reread.GetInt("id", 0), std::out_of_range);
  reread.SetInt("other", 1, true);  // rewritten from what was read: still every digit
  EXPECT_EQ(Entry(), R"({"id":18446744073709551615,"other":1})");
}

// A stored fractional number asked for as an integer is truncated when it
// fits and refused when it does not (the conversion itself would be undefined).
TEST_F(EnginePrefsTest, FractionalObjectsOutsideAnIntegerTypeAreOutOfRange) {
  // The values sit around the limits of the types. 9.3e18 is above the signed 64-bit maximum of
  // about 9.22e18 but below the unsigned one of about 1.84e19. 2147483647.9 fits an int only
  // because the fraction is dropped before the range counts, and for the same reason -0.5 becomes
  // 0 even for an unsigned type.
  store().SetString("json-data",
                    R"({"big":1e+20,"low":-3000000000.5,"half":2.5,"edge":2147483647.9,)"
                    R"("huge":9.3e18,"tiny":-0.5,"list":[1,2.5,1e+42],"map":{"a":1,"b":-1e+42}})");
  EnginePrefs reread;
  EXPECT_THROW(reread.GetObject("big", 0), std::out_of_range);
  EXPECT_THROW(reread.GetObject("big", LanguageType::English), std::out_of_range);
  EXPECT_THROW(reread.GetObject("low", 0), std::out_of_range);
  EXPECT_THROW(reread.GetObject("huge", std::int64_t{0}), std::out_of_range);
  EXPECT_THROW(reread.GetObject("big", std::uint64_t{0}), std::out_of_range);
  EXPECT_EQ(reread.GetObject("half", 0), 2);
  EXPECT_EQ(reread.GetObject("edge", 0), 2147483647);
  EXPECT_EQ(reread.GetObject("huge", std::uint64_t{0}), 9300000000000000000ull);
  EXPECT_EQ(reread.GetObject("tiny", std::uint8_t{7}), 0);
  using Map = std::map<std::string, int>;
  // One element that does not fit refuses the whole list or map; 2.5 alone would just be truncated
  // to 2.
  EXPECT_THROW(reread.GetObject("list", std::vector<int>{}), std::out_of_range);
  EXPECT_THROW(reread.GetObject("map", Map{}), std::out_of_range);
  // The same entries still read in full as doubles, so the refused reads above did no harm to the
  // container.
  EXPECT_EQ(reread.GetObject("list", std::vector<double>{}), (std::vector<double>{1, 2.5, 1e+42}));
  EXPECT_EQ(reread.GetObject("map", std::map<std::string, double>{}),
            (std::map<std::string, double>{{"a", 1}, {"b", -1e+42}}));
}

// Uses no fixture, because the test must end one engine and start another on the same data
// directory. The directory object is declared outside both scopes so that it outlives them.
TEST(EnginePrefsRestart, SavedDataSurvivesARestart) {
  TempDir dir;
  engine::EngineOptions options;
  options.dataDir = dir.path;
  {
    engine::Engine first(options);
    EnginePrefs prefs;
    prefs.SetInt("level", 3, true);
    prefs.SetFloat("volume", 0.35f, true);
    prefs.SetBool("tutorial", true, true);
    prefs.SetString("name", "Ann", true);
    prefs.SetInt("unsaved", 1, false);  // never written: lost with the process
    // The important changes have so far gone to the engine's store; this saves the store itself,
    // and the second engine depends on it.
    ASSERT_TRUE(KeyValueStore::Current().Save());
  }
  {
    engine::Engine second(options);
    EnginePrefs prefs;
    EXPECT_EQ(prefs.GetInt("level", 0), 3);
    EXPECT_EQ(prefs.GetFloat("volume", 0), 0.35f);
    EXPECT_TRUE(prefs.GetBool("tutorial", false));
    EXPECT_EQ(prefs.GetString("name", ""), "Ann");
    EXPECT_FALSE(prefs.HasKey("unsaved"));
    // Read back, the level is a 64-bit integer: the same int counts as a change once.
    EXPECT_TRUE(prefs.SetInt("level", 3, true));
    EXPECT_FALSE(prefs.SetInt("level", 3, true));
    EXPECT_FALSE(prefs.SetFloat("volume", 0.35f, true));
  }
}

}  // namespace
