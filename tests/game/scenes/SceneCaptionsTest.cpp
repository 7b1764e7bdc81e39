// Every caption the game's scenes show has a text in each of the game's
// languages, so a caption added later cannot be forgotten; and the caption
// tables load together, naming only languages the game has.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Localization.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path kAssets = fs::path(VRAKEL_SOURCE_DIR) / "game" / "assets";

// Captions that read the same in every language: the game's name, and the
// pause sign drawn as two letters.
const std::set<std::string> kSameInEveryLanguage = {"Vrakel", "II"};

Json Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Json::parse(in);
}

// Whether `text` has a letter: "0%", "+" and "II" are not words to translate.
bool HasLetter(const std::string& text) {
  for (unsigned char c : text)
    if (std::isalpha(c) || c >= 0x80) return true;
  return false;
}

// The "text" of every component in the tree, with where it was found.
void CollectCaptions(const Json& node, const std::string& where, std::map<std::string, std::string>& out) {
  if (node.is_object()) {
    const auto text = node.find("text");
    if (node.contains("type") && text != node.end() && text->is_string()) {
      const std::string caption = text->get<std::string>();
      if (HasLetter(caption) && !kSameInEveryLanguage.contains(caption)) out.emplace(caption, where);
    }
    for (const auto& [key, value] : node.items()) CollectCaptions(value, where, out);
  } else if (node.is_array()) {
    for (const Json& value : node) CollectCaptions(value, where, out);
  }
}

TEST(SceneCaptions, EveryCaptionOfEverySceneHasATextInEachLanguage) {
  // The tables must load as the game loads them: one caption given two
  // different texts by two files is refused.
  engine::Localization table;
  table.Load(kAssets / "Localization" / "Phrases.json");
  ASSERT_NO_THROW(table.LoadCaptions(kAssets / "Localization" / "Interface"));

  std::vector<std::string> languages;
  for (const std::string& language : table.languages())
    if (language != "English") languages.push_back(language);
  ASSERT_FALSE(languages.empty());

  std::map<std::string, std::set<std::string>> texts;  // caption -> languages with a text
  for (const auto& entry : fs::directory_iterator(kAssets / "Localization" / "Interface")) {
    if (entry.path().extension() != ".json") continue;
    const Json file = Read(entry.path());
    for (const auto& [caption, byLanguage] : file.items())
      for (const auto& [language, text] : byLanguage.items()) {
        EXPECT_TRUE(std::find(table.languages().begin(), table.languages().end(), language) !=
                    table.languages().end())
            << entry.path().filename().string() << ": \"" << caption << "\" names the language " << language
            << ", which the phrase table does not list";
        texts[caption].insert(language);
      }
  }

  std::map<std::string, std::string> captions;  // caption -> the scene it is in
  // Scene parts (scenes/parts/) hold captions too: the Settings panel is one.
  for (const auto& entry : fs::recursive_directory_iterator(kAssets / "scenes"))
    if (entry.path().extension() == ".json")
      CollectCaptions(Read(entry.path()), entry.path().filename().string(), captions);
  ASSERT_GT(captions.size(), 20u) << "the scenes' captions were not found";
  for (const auto& [caption, scene] : captions)
    for (const std::string& language : languages)
      EXPECT_TRUE(texts[caption].contains(language))
          << scene << ": the caption \"" << caption << "\" has no " << language << " text in "
          << "game/assets/Localization/Interface/";
}

}  // namespace
