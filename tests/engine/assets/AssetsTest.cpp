/*
 * Checks how AssetStore turns JSON files into objects of registered asset classes. Each test
 * writes files into a temporary folder, loads them through a store rooted there and inspects the
 * objects or the error. The small classes are registered first, because the "class" value of a
 * file must be a registered name and its other keys must be registered fields. The fixture holds
 * the folder and a store over it; tests that need another root order, or a store that has loaded
 * nothing yet, build their own. A store hands out one shared object per path, which several tests
 * rely on.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/EngineFixture.hpp"
#include "engine/Assets.hpp"
#include "engine/Reflection.hpp"

namespace {

using engine::Asset;
using engine::AssetStore;
using engine::LoadError;
using testing_support::TempDir;

class Mapping : public Asset {
 public:
  std::string name;
  int provider = 0;
};
// Has one field of each shape under test: a plain value, a single asset and a list of assets.
class BootSettings : public Asset {
 public:
  bool editorLogger = false;
  std::shared_ptr<Mapping> mapping;
  std::vector<std::shared_ptr<Mapping>> mappings;
};
// A template the search for custom ones finds through its base class.
class PauseTemplate : public Asset {
 public:
  float volume = 1;
};
class CustomPauseTemplate : public PauseTemplate {
 public:
  bool extra = false;
};

ENGINE_REGISTER_ASSET(Mapping) { type.Field("name", &Mapping::name).Field("provider", &Mapping::provider); }
ENGINE_REGISTER_ASSET(BootSettings) {
  // The string is the key a file must use, and it differs in case from the member it fills.
  type.Field("EditorLogger", &BootSettings::editorLogger)
      .Field("mapping", &BootSettings::mapping)
      .Field("mappings", &BootSettings::mappings);
}
ENGINE_REGISTER_ASSET(PauseTemplate) { type.Field("volume", &PauseTemplate::volume); }
ENGINE_REGISTER_ASSET(CustomPauseTemplate) {
  // Inherits brings in the fields of the base, so a file of this class may set "volume" beside
  // "extra".
  type.Inherits<PauseTemplate>().Field("extra", &CustomPauseTemplate::extra);
}

class AssetsTest : public ::testing::Test {
 protected:
  void Write(const std::string& path, const std::string& text) {
    const auto file = dir.path / (path + ".json");
    // Asset paths may contain folders, as in "SDK/b/Custom", and an ofstream does not create them.
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // test loads it.
    std::ofstream(file) << text;
  }
  TempDir dir;
  // Must stay below dir: members are built in order, and the store needs the path of a folder that
  // already exists.
  AssetStore store{dir.path};
};

TEST_F(AssetsTest, LoadsFieldsAndAssetsReferencedOrInline) {
  Write("SDK/Android", R"({"class": "Mapping", "name": "Android_Generic", "provider": 1})");
  // The second element of "mappings" is written inline and has no "class"; the element type of the
  // field is enough to create it.
  Write("SDK/Settings", R"({"class": "BootSettings", "EditorLogger": true,
      "mapping": {"asset": "SDK/Android"},
      "mappings": [{"asset": "SDK/Android"}, {"name": "Web", "provider": 2}]})");
  auto settings = store.Load<BootSettings>("SDK/Settings");
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->editorLogger);
  EXPECT_EQ(settings->assetPath(), "SDK/Settings");
  ASSERT_NE(settings->mapping, nullptr);
  EXPECT_EQ(settings->mapping->name, "Android_Generic");
  ASSERT_EQ(settings->mappings.size(), 2u);
  // Comparing shared pointers compares addresses, so this proves identity and not just equal
  // contents.
  EXPECT_EQ(settings->mappings[0], settings->mapping) << "one path, one object";
  EXPECT_EQ(settings->mappings[1]->provider, 2);
  EXPECT_EQ(store.Load<BootSettings>("SDK/Settings"), settings);
}

TEST_F(AssetsTest, MissingPathOrOtherClassGivesNull) {
  Write("SDK/Android", R"({"class": "Mapping", "name": "A"})");
  // A missing asset asked for directly is null, while a missing one referenced from a field is a
  // LoadError, as the malformed cases below show.
  EXPECT_EQ(store.Load<Mapping>("SDK/Nothing"), nullptr);
  EXPECT_EQ(store.Load<BootSettings>("SDK/Android"), nullptr);
  // Paths never leave the resource folders.
  Write("../outside", R"({"class": "Mapping"})");
  // The file was written beside the root folder, so null here comes from refusing the path and not
  // from a missing file.
  EXPECT_EQ(store.Load<Mapping>("../outside"), nullptr);
  EXPECT_EQ(store.Load<Mapping>("/etc/passwd"), nullptr);
}

TEST_F(AssetsTest, LoadAllFindsTheClassAndItsSubclassesInPathOrder) {
  Write("SDK/b/Custom", R"({"class": "CustomPauseTemplate", "extra": true, "volume": 0.5})");
  Write("SDK/a", R"({"class": "PauseTemplate", "volume": 0.25})");
  Write("SDK/c", R"({"class": "Mapping"})");
  Write("Other/d", R"({"class": "PauseTemplate"})");
  // SDK/b/Custom was written before SDK/a, so the order of creation would not give the expected
  // result. SDK/c has another class and Other/d lies outside the folder asked for, which leaves
  // two.
  auto all = store.LoadAll<PauseTemplate>("SDK");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_FLOAT_EQ(all[0]->volume, 0.25f);
  auto custom = std::dynamic_pointer_cast<CustomPauseTemplate>(all[1]);
  ASSERT_NE(custom, nullptr);
  EXPECT_TRUE(custom->extra);
  EXPECT_FLOAT_EQ(custom->volume, 0.5f);
  EXPECT_EQ(store.LoadAll<CustomPauseTemplate>("SDK").size(), 1u);
  EXPECT_TRUE(store.LoadAll<PauseTemplate>("Nowhere").empty());
}

TEST_F(AssetsTest, EarlierRootWinsAndLaterRootsAddAssets) {
  TempDir extra;
  // The root given to the constructor comes first, so 0.75 from extra hides 0.25 from dir.
  AssetStore layered{extra.path};
  layered.AddRoot(dir.path);
  Write("SDK/a", R"({"class": "PauseTemplate", "volume": 0.25})");
  std::filesystem::create_directories(extra.path / "SDK");
  std::ofstream(extra.path / "SDK" / "a.json") << R"({"class": "PauseTemplate", "volume": 0.75})";
  EXPECT_FLOAT_EQ(layered.Load<PauseTemplate>("SDK/a")->volume, 0.75f);
  // A path present in both roots counts once.
  EXPECT_EQ(layered.LoadAll<PauseTemplate>("SDK").size(), 1u);
}

TEST_F(AssetsTest, MalformedAssetsNameTheFileAndField) {
  struct Case {
    const char* text;
    // Each of these parts must occur somewhere in the message.
    std::vector<const char*> expected;
  } cases[] = {
      {"{\"class\": \"Settings\",", {"Bad.json: line 1", "JSON"}},
      {R"({"EditorLogger": true})", {"Bad.json", "\"class\""}},
      {R"({"class": "Unknown"})", {"unknown asset class \"Unknown\""}},
      {R"({"class": "BootSettings", "Editor": true})",
       {"BootSettings: unknown field \"Editor\"", "EditorLogger"}},
      {R"({"class": "BootSettings", "EditorLogger": 1})",
       {"field \"EditorLogger\"", "expected true or false"}},
      {R"({"class": "BootSettings", "mapping": {"asset": "SDK/Missing"}})",
       {"field \"mapping\"", "no asset at"}},
      {R"({"class": "BootSettings", "mapping": {"asset": "Bad"}})", {"refers to itself"}},
      {R"({"class": "BootSettings", "mappings": [{"name": 3}]})", {"field \"mappings\"", "field \"name\""}},
  };
  for (const Case& c : cases) {
    Write("Bad", c.text);
    // All cases reuse the path "Bad", so each gets a store that has not loaded it before.
    AssetStore fresh{dir.path};
    try {
      fresh.Load<BootSettings>("Bad");
      // Reached when Load returns without throwing, even if it returned null.
      ADD_FAILURE() << c.text << ": loaded";
    } catch (const LoadError& e) {
      const std::string what = e.what();
      for (const char* part : c.expected)
        EXPECT_NE(what.find(part), std::string::npos) << c.text << " -> " << what;
    }
  }
}

class Phrase : public Asset {
 public:
  std::string text;
};
// ReadOnly marks the class whose objects Reset keeps.
ENGINE_REGISTER_ASSET(Phrase) { type.ReadOnly().Field("text", &Phrase::text); }

// After a reset every asset is made again, with what its file said (changes
// made to the old objects are gone), except those of read-only classes,
// which are the same objects; the store does not read its files again.
TEST_F(AssetsTest, ResetMakesAssetsAgainButReadOnlyOnes) {
  Write("SDK/Android", R"({"class": "Mapping", "name": "Android_Generic", "provider": 1})");
  Write("SDK/Settings", R"({"class": "BootSettings", "mapping": {"asset": "SDK/Android"}})");
  Write("SDK/Custom", R"({"class": "CustomPauseTemplate", "volume": 0.5})");
  Write("Phrases/Hello", R"({"class": "Phrase", "text": "hello"})");
  auto settings = store.Load<BootSettings>("SDK/Settings");
  auto phrase = store.Load<Phrase>("Phrases/Hello");
  // Makes the store load SDK/Custom while its file still exists; the same search is repeated after
  // the files are gone.
  ASSERT_EQ(store.LoadAll<PauseTemplate>("SDK").size(), 1u);
  ASSERT_NE(settings, nullptr);
  ASSERT_NE(phrase, nullptr);
  // Changes the old object, so finding 1 again after the reset shows the value came from the
  // file's contents.
  settings->mapping->provider = 9;
  // With the folders deleted, anything loaded after the reset must come from what the store
  // remembers.
  std::filesystem::remove_all(dir.path / "SDK");
  std::filesystem::remove_all(dir.path / "Phrases");

  store.Reset();
  auto again = store.Load<BootSettings>("SDK/Settings");
  ASSERT_NE(again, nullptr);
  // The old objects are still held by settings, so a new one cannot happen to reuse their address.
  EXPECT_NE(again, settings);
  EXPECT_NE(again->mapping, settings->mapping);
  EXPECT_EQ(again->mapping->provider, 1);
  EXPECT_EQ(again->mapping, store.Load<Mapping>("SDK/Android")) << "one path, one object";
  auto templates = store.LoadAll<PauseTemplate>("SDK");
  ASSERT_EQ(templates.size(), 1u);
  EXPECT_FLOAT_EQ(templates[0]->volume, 0.5f);
  EXPECT_EQ(store.Load<Phrase>("Phrases/Hello"), phrase);
}

}  // namespace
