/*
 * Turns JSON text into bundles and checks three things: the assets and base64 files that come out,
 * the error each malformed document gives, and what is left after an unload. Two asset classes
 * registered here give the loader something to build, and a small encoder supplies the file data.
 * The fixture writes one resource under a temporary directory before a test loads anything, so a
 * reference such as Doors/Base can be resolved through its store. Its tests pass that store
 * explicitly, while the last test starts an engine and passes none.
 */
#include "engine/AssetBundle.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "common/EngineFixture.hpp"
#include "engine/Assets.hpp"
#include "engine/Engine.hpp"
#include "engine/Reflection.hpp"

namespace {

using engine::AssetBundle;
using engine::LoadError;
using testing_support::TempDir;

// Has a number, a string, a list and a link to another door, so one class covers each kind of
// field these documents use. The link may be written as a nested object or as a reference to a
// resource.
class BundleDoor : public engine::Asset {
 public:
  float speed = 1.0f;
  std::string label;
  std::vector<int> steps;
  std::shared_ptr<BundleDoor> next;
};
// The names given here are the keys a document may use. A key that is not registered, such as
// "colour", makes the load fail.
ENGINE_REGISTER_ASSET(BundleDoor) {
  type.Field("speed", &BundleDoor::speed)
      .Field("label", &BundleDoor::label)
      .Field("steps", &BundleDoor::steps)
      .Field("next", &BundleDoor::next);
}
// Has no fields. It is there so that a name can be asked for as the wrong class.
class BundleLamp : public engine::Asset {};
ENGINE_REGISTER_ASSET(BundleLamp) {}

// Standard padded base64, written independently of the reader under test.
std::string Base64(const std::vector<std::uint8_t>& bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Real bytes in this group: 3, except in the last group, which may have 1 or 2. Empty input
    // never enters the loop and gives an empty string.
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    // Absent bytes count as zero, so the group is 24 bits wide whatever n is and the shifts below
    // hold.
    for (std::size_t k = 0; k < 3; ++k) group = (group << 8) | (k < n ? bytes[i + k] : 0);
    // n bytes fill n + 1 characters and the rest is padding. Bytes 1, 2 make the group 0x010200,
    // whose first three sextets are 0, 16 and 8, giving "AQI=".
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? alphabet[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

class AssetBundleTest : public ::testing::Test {
 protected:
  AssetBundleTest() : store(root.path) {
    // The directory has to exist first, as an ofstream does not create it. The temporary stream
    // closes at the end of its statement, so the file is complete before a test reads it.
    std::filesystem::create_directories(root.path / "Doors");
    std::ofstream(root.path / "Doors" / "Base.json")
        << R"({"class": "BundleDoor", "label": "from resources"})";
  }

  std::shared_ptr<AssetBundle> Load(const std::string& document) {
    return AssetBundle::LoadFromMemory(document, "test-bundle", store);
  }
  // The error text of a document that must fail.
  std::string ErrorOf(const std::string& document) {
    // Only LoadError counts as a refusal. Another exception type escapes and fails the test.
    try {
      Load(document);
    } catch (const LoadError& e) {
      return e.what();
    }
    // Records the failure without stopping, so the remaining cases in a table still run. The empty
    // text then fails the caller's own checks too.
    ADD_FAILURE() << "accepted: " << document;
    return {};
  }

  // Declared before the store because the store is built from its path. Members are destroyed in
  // reverse, so the directory also outlives the store.
  TempDir root;
  engine::AssetStore store;
};

TEST_F(AssetBundleTest, BuildsAssetsAndDecodesFiles) {
  std::vector<std::vector<std::uint8_t>> files;
  std::string filesJson;
  for (std::size_t size = 0; size < 8; ++size) {  // every padding case
    std::vector<std::uint8_t> bytes;
    // Runs 251, 214, 177 and so on down to 29 for the seventh byte, so no value wraps and several
    // have the top bit set.
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(251 - 37 * i));
    // Size 0 adds "f0" with empty text: an empty file is a file, and must load as an empty vector
    // and not as null.
    filesJson +=
        (size ? ", " : "") + std::string("\"f") + std::to_string(size) + "\": \"" + Base64(bytes) + "\"";
    files.push_back(bytes);
  }
  const auto bundle = Load(R"({"format": "vrakel-bundle", "version": 1,
      "assets": {
        "front": {"class": "BundleDoor", "speed": 2.5, "label": "front", "steps": [1, 2],
                  "next": {"class": "BundleDoor", "label": "inner"}},
        "cellar": {"class": "BundleDoor", "next": {"asset": "Doors/Base"}},
        "lamp": {"class": "BundleLamp"}},
      "files": {)" + filesJson +
                           "}}");

  EXPECT_EQ(bundle->name(), "test-bundle");
  // The names come back sorted, not in the document's order, which starts with "front".
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"cellar", "front", "lamp"}));
  const auto front = bundle->LoadAsset<BundleDoor>("front");
  ASSERT_NE(front, nullptr);
  EXPECT_FLOAT_EQ(front->speed, 2.5f);
  EXPECT_EQ(front->steps, (std::vector<int>{1, 2}));
  ASSERT_NE(front->next, nullptr);
  EXPECT_EQ(front->next->label, "inner");
  EXPECT_EQ(bundle->LoadAsset<BundleDoor>("front"), front);  // one instance
  EXPECT_EQ(bundle->LoadAsset<BundleDoor>("cellar")->next->label, "from resources");
  EXPECT_EQ(bundle->LoadAsset<BundleDoor>("lamp"), nullptr);  // another class
  EXPECT_NE(bundle->LoadAsset<BundleLamp>("lamp"), nullptr);
  EXPECT_EQ(bundle->LoadAssetAny("nothing"), nullptr);

  for (std::size_t size = 0; size < files.size(); ++size) {
    const auto bytes = bundle->LoadFile("f" + std::to_string(size));
    ASSERT_NE(bytes, nullptr) << size;
    EXPECT_EQ(*bytes, files[size]) << size;
  }
  EXPECT_EQ(bundle->LoadFile("front"), nullptr);  // asset names are not file names
}

TEST_F(AssetBundleTest, MalformedBundlesNameTheirFault) {
  // A valid opening, so a case built on it can fail only in what follows.
  const std::string head = R"({"format": "vrakel-bundle", "version": 1, )";
  std::string deep = R"({"class": "BundleDoor"})";
  // Each round wraps the document so far in another door, ending with 101 nested objects, more
  // than the loader accepts.
  for (int i = 0; i < 100; ++i) deep = R"({"class": "BundleDoor", "next": )" + deep + "}";
  // Pairs of a document and a piece of the message it must cause. Character positions in base64
  // faults count from zero: in "ab==abcd" the padding at 2 is refused because another group
  // follows it.
  const std::pair<std::string, std::string> cases[] = {
      {"{", "line 1"},
      {"[]", "a JSON object"},
      {R"({"version": 1})", "\"format\" must be \"vrakel-bundle\", and is missing"},
      {R"({"format": "zip", "version": 1})", "not \"zip\""},
      {R"({"format": "vrakel-bundle"})", "\"version\" must be 1, and is missing"},
      {R"({"format": "vrakel-bundle", "version": 2})", "\"version\" must be 1, not 2"},
      {R"({"format": "vrakel-bundle", "version": "1"})", "\"version\" must be 1"},
      {head + R"("script": "rm -rf /"})", "unknown member \"script\""},
      {head + R"("assets": []})", "\"assets\" must be an object"},
      {head + R"("assets": {"": {"class": "BundleDoor"}}})", "an asset name is empty"},
      {head + R"("assets": {"a": {"speed": 1}}})", "assets.\"a\": an asset is an object whose \"class\""},
      {head + R"("assets": {"a": {"class": "Nope"}}})", "assets.\"a\": unknown asset class \"Nope\""},
      {head + R"("assets": {"a": {"class": "EventSystem"}}})", "unknown asset class \"EventSystem\""},
      {head + R"("assets": {"a": {"class": "BundleDoor", "speed": "fast"}}})",
       "assets.\"a\": BundleDoor, field \"speed\""},
      {head + R"("assets": {"a": {"class": "BundleDoor", "colour": 1}}})", "unknown field \"colour\""},
      {head + R"("assets": {"a": {"class": "BundleDoor", "next": {"asset": "../../etc/passwd"}}}})",
       "no asset at"},
      {head + R"("assets": {"a": )" + deep + "}}", "nests deeper than"},
      {head + R"("files": "abc"})", "\"files\" must be an object"},
      {head + R"("files": {"x": 12}})", "files.\"x\": expected base64 text"},
      {head + R"("files": {"x": "abc"}})", "groups of 4"},
      {head + R"("files": {"x": "ab$d"}})", "character 2 is not base64"},
      {head + R"("files": {"x": "a=cd"}})", "character 1 is not base64"},
      {head + R"("files": {"x": "ab==abcd"}})", "character 2 is not base64"},
      {head + R"("files": {"": ""}})", "a file name is empty"},
  };
  for (const auto& [document, fault] : cases) {
    const std::string error = ErrorOf(document);
    // The message must begin with the name given to Load, so a reader can tell which bundle is at
    // fault.
    EXPECT_EQ(error.rfind("test-bundle: ", 0), 0u) << error;
    EXPECT_NE(error.find(fault), std::string::npos) << "wanted \"" << fault << "\" in: " << error;
  }
}

TEST_F(AssetBundleTest, UnloadEmptiesTheBundleButLeavesTakenAssetsToTheirHolders) {
  // The flag makes no difference to what is checked here: either way the bundle is empty and
  // assets already taken stay usable.
  for (bool unloadAllObjects : {false, true}) {
    const auto bundle = Load(R"({"format": "vrakel-bundle", "version": 1,
        "assets": {"a": {"class": "BundleDoor", "label": "kept"}}, "files": {"f": "AQI="}})");
    // Both are taken before the unload, since afterwards the bundle answers null for the same
    // names.
    const auto taken = bundle->LoadAsset<BundleDoor>("a");
    const auto file = bundle->LoadFile("f");
    bundle->Unload(unloadAllObjects);
    EXPECT_TRUE(bundle->unloaded());
    EXPECT_EQ(bundle->LoadAsset<BundleDoor>("a"), nullptr) << unloadAllObjects;
    EXPECT_EQ(bundle->LoadFile("f"), nullptr) << unloadAllObjects;
    EXPECT_TRUE(bundle->GetAllAssetNames().empty());
    EXPECT_TRUE(bundle->GetAllFileNames().empty());
    EXPECT_EQ(taken->label, "kept");
    EXPECT_EQ(*file, (std::vector<std::uint8_t>{1, 2}));
    // A count of 1 means this variable is the sole owner, so the bundle has let go of its
    // reference.
    EXPECT_EQ(taken.use_count(), 1) << "the bundle still holds the asset";
  }
}

TEST(AssetBundleEngine, LoadsIntoTheRunningEnginesStoreByDefault) {
  TempDir assets;
  // The engine is given the directory above Resources, whereas the fixture's store is rooted
  // directly at the folder that holds Doors.
  std::filesystem::create_directories(assets.path / "Resources" / "Doors");
  std::ofstream(assets.path / "Resources" / "Doors" / "Base.json")
      << R"({"class": "BundleDoor", "label": "engine resource"})";
  engine::EngineOptions options;
  options.assetsDir = assets.path;
  // Has to be running before the load below, which names no store and so relies on the engine's.
  engine::Engine engine(options);
  const auto bundle = AssetBundle::LoadFromMemory(
      R"({"format": "vrakel-bundle", "version": 1, "assets": {"a": {"class": "BundleDoor", "next": {"asset": "Doors/Base"}}}})",
      "from-engine");
  // The referenced resource is the engine's cached one.
  EXPECT_EQ(bundle->LoadAsset<BundleDoor>("a")->next, engine::Assets::Load<BundleDoor>("Doors/Base"));
}

}  // namespace
