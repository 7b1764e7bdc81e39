// The game's shipped tables: every phrase and every caption in each of the
// SDK's fifteen languages, and what a translation must carry over from the
// English (the countdown's "[...]", "{key}"-style marks, the names of keys
// and of the game, counts, line breaks, the brackets of a sound's line).
// Also that every English text the game shows has its row.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../game/src/controls/KeyCaptions.hpp"
#include "engine/ActionMap.hpp"
#include "engine/Input.hpp"
#include "engine/Localization.hpp"
#include "zorva/kernel/Enums.hpp"
#include "zorva/kernel/SharedTypes.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path kTables = fs::path(VRAKEL_SOURCE_DIR) / "game" / "assets" / "Localization";

Json Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return Json::parse(text.str());
}

// The fifteen languages by the SDK's names, in its order.
std::vector<std::string> SdkLanguages() {
  std::vector<std::string> names;
  for (int i = 0; i <= static_cast<int>(zorva::LanguageType::French); ++i)
    names.push_back(zorva::EnumName(static_cast<zorva::LanguageType>(i)));
  return names;
}

// What a translation of `english` must keep, counted: each mark in braces,
// each "[...]", each word that names a key or the game, each number, each
// line break. Words are runs of ASCII letters and digits, so "Eキー" and
// "左Shift" still show their key; a key may go by the name its country's
// keyboards print on it (German "Strg", French "Maj").
std::multiset<std::string> Kept(const std::string& text) {
  static const std::set<std::string> names = {"Esc", "Shift", "Ctrl",   "E",
                                              "F11", "F12",   "Vrakel", "ZorvaSDK"};
  std::multiset<std::string> kept;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == '{') {
      const std::size_t end = text.find('}', at);
      if (end == std::string::npos) {
        kept.insert("{ without }");
        break;
      }
      kept.insert(text.substr(at, end + 1 - at));
      at = end + 1;
    } else if (text.compare(at, 5, "[...]") == 0) {
      kept.insert("[...]");
      at += 5;
    } else if (c == '\n') {
      kept.insert("line break");
      ++at;
    } else if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      std::size_t end = at;
      while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end])) != 0) ++end;
      const std::string word = text.substr(at, end - at);
      const bool number = word.find_first_not_of("0123456789") == std::string::npos;
      if (word == "Strg") kept.insert("Ctrl");
      if (word == "Maj") kept.insert("Shift");
      if (number || names.contains(word)) kept.insert(word);
      at = end;
    } else {
      ++at;
    }
  }
  return kept;
}

std::string Listed(const std::multiset<std::string>& kept) {
  std::string list;
  for (const std::string& k : kept) list += (list.empty() ? "" : ", ") + k;
  return "{" + list + "}";
}

// `translated` keeps what `english` needs kept, and a sound's "[...]" line
// stays one.
void ExpectKept(const std::string& where, const std::string& english, const std::string& translated) {
  EXPECT_FALSE(translated.empty()) << where;
  EXPECT_EQ(Listed(Kept(translated)), Listed(Kept(english))) << where << ": \"" << translated << "\"";
  const bool bracketed = english.front() == '[' && english.back() == ']';
  if (bracketed && english != "[...]")
    EXPECT_TRUE(translated.front() == '[' && translated.back() == ']')
        << where << ": \"" << translated << "\"";
}

TEST(TranslationTables, EveryPhraseHasAllFifteenLanguagesAndKeepsItsMarks) {
  const Json table = Read(kTables / "Phrases.json");
  const std::vector<std::string> languages = SdkLanguages();
  EXPECT_EQ(table.at("languages").get<std::vector<std::string>>(), languages)
      << "the Language tab steps through them in this order";
  int phrases = 0;
  for (const auto& [phrase, texts] : table.at("phrases").items()) {
    ++phrases;
    const std::string english = texts.value("English", "");
    ASSERT_FALSE(english.empty()) << phrase;
    for (const std::string& language : languages) {
      if (!texts.contains(language)) {
        ADD_FAILURE() << "phrase " << phrase << " has no " << language << " text";
        continue;
      }
      ExpectKept("phrase " + phrase + " in " + language, english, texts.at(language).get<std::string>());
    }
    EXPECT_EQ(texts.size(), languages.size()) << phrase << ": a text in a language not listed";
  }
  EXPECT_EQ(phrases, 12) << "Take, Iz, Pages, Battery and the eight pages";
}

TEST(TranslationTables, EveryCaptionHasAllFifteenLanguagesAndKeepsItsMarks) {
  std::vector<std::string> others = SdkLanguages();
  others.erase(others.begin());  // a caption's English is its key
  std::map<std::string, Json> captions;
  for (const auto& entry : fs::directory_iterator(kTables / "Interface")) {
    const Json table = Read(entry.path());
    for (const auto& [english, texts] : table.items()) {
      captions[english] = texts;
      const std::string where = entry.path().filename().string() + ": \"" + english + "\"";
      for (const std::string& language : others) {
        if (!texts.contains(language)) {
          ADD_FAILURE() << where << " has no " << language << " text";
          continue;
        }
        ExpectKept(where + " in " + language, english, texts.at(language).get<std::string>());
      }
      EXPECT_EQ(texts.size(), others.size()) << where << ": a text in a language the SDK does not have";
    }
  }
  // The tables load as the game loads them (one caption in two files must
  // read the same in both).
  engine::Localization loaded;
  EXPECT_NO_THROW(loaded.LoadCaptions(kTables / "Interface"));

  // The texts the game builds in code, and the page's own two.
  std::vector<std::string> shown = {"Press a key",
                                    "Reset to defaults",
                                    "Every action is back on its usual key.",
                                    "Press a key for “{action}”, or Esc to cancel.",
                                    "“{action}” is now on {key}.",
                                    "Loading…",
                                    "Click to start"};
  for (const engine::ActionInfo& action : engine::RegisteredActions()) shown.emplace_back(action.caption);
  for (engine::Key key :
       {engine::Key::Space, engine::Key::Enter, engine::Key::LeftShift, engine::Key::LeftControl,
        engine::Key::Up, engine::Key::F11, engine::Key::F12, engine::Key::Count})
    if (auto why = engine::ActionMap::Reserved(key); !why.empty())
      shown.emplace_back(why);
    else
      shown.emplace_back(game::KeyCaption(key));
  for (const std::string& text : shown)
    EXPECT_TRUE(captions.contains(text)) << "\"" << text << "\" has no row";
}

}  // namespace
