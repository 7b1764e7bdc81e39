// Container tags and keys come from game code and from a hosting page; with
// path characters in them they are still only names inside the one store
// file, never paths on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/KeyValueStore.hpp"
#include "zorva/prefs/EnginePrefs.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The folder tree below `root`, as relative paths.
std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    out.push_back(fs::relative(entry.path(), root));
  std::sort(out.begin(), out.end());
  return out;
}

class PrefsNamesTest : public ::testing::Test {
 protected:
  TempDir root;
  fs::path data = root.path / "data";
};

TEST_F(PrefsNamesTest, TagsAndKeysWithPathCharactersStayNamesInTheStoreFile) {
  const std::vector<std::string> names = {"../../escaped", "/etc/passwd", "a/b\\c", "..", "~/home"};
  {
    engine::EngineOptions options;
    options.dataDir = data;
    engine::Engine engine(options);
    zorva::EnginePrefs prefs;
    for (const std::string& name : names) {
      prefs[name].SetInt(name, 7, true);
      prefs.SetString(name, "kept", true);
    }
    prefs.Save();
    engine.Shutdown();
  }
  EXPECT_EQ(Tree(root.path), (std::vector<std::string>{"data", "data/prefs.json"}));

  engine::KeyValueStore stored(data / "prefs.json");
  engine::EngineOptions options;
  options.dataDir = data;
  engine::Engine engine(options);
  zorva::EnginePrefs prefs;
  for (const std::string& name : names) {
    EXPECT_TRUE(stored.HasKey(name)) << name;
    EXPECT_EQ(prefs[name].GetInt(name, 0), 7) << name;
    EXPECT_EQ(prefs.GetString(name, ""), "kept") << name;
  }
}

}  // namespace
