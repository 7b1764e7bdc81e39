// Localization: the game's phrases by name in the current language.
//
// The table is a JSON file in the game's assets:
//   {"languages": ["English", "Russian", "Turkish"],
//    "phrases": {"Take": {"English": "Taken", "Russian": "...", "Turkish": "..."}}}
// Get() gives the phrase in the current language with no fallback: a phrase
// or language without text gives the empty text (logged once at warning level).
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Localization {
 public:
  // The current engine's table.
  static Localization& Current();

  // Replaces the table with the file's; throws LoadError naming the file and
  // what is wrong.
  void Load(const std::filesystem::path& file);
  void LoadFromText(std::string_view text, std::string_view sourceName);

  std::string Get(std::string_view phrase) const;
  bool HasPhrase(std::string_view phrase) const;

  const std::string& language() const { return language_; }
  // Sets the current language for every text; an unknown language is logged
  // at warning level and still set (its phrases read empty).
  void SetLanguage(std::string language);
  const std::vector<std::string>& languages() const { return languages_; }

 private:
  std::vector<std::string> languages_;
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> phrases_;
  std::string language_ = "English";
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
