// Localization: the game's phrases by name in the current language.
//
// The table is a JSON file in the game's assets:
//   {"languages": ["English", "Russian", "Turkish"],
//    "phrases": {"Take": {"English": "Taken", "Russian": "...", "Turkish": "..."}}}
// Get() gives the phrase in the current language with no fallback: a phrase
// or language without text gives the empty text (logged once at warning level).
// An optional "textScale" object gives a language's interface texts a size of
// their own, as a factor ({"Hindi": 1.3}): a script whose fallback face draws
// small in the base face's line (Devanagari, CJK) is drawn larger, with its
// line height growing alike; every other language has 1.
//
// Interface captions (button and label texts) are written in English in scene
// data and code, and translated by caption tables keyed by that English text,
// one file a topic in a folder:
//   {"Play": {"Russian": "...", "Turkish": "..."}}
// Translate() gives the current language's text, or the English caption itself
// when there is none, so an untranslated caption still reads. Text and Button
// widgets translate their caption each time they draw, so a change of
// language shows at once; texts that code composes from phrases listen for
// the change (AddListener) and compose them again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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

  // Adds every *.json caption table in `folder`, in name order; throws
  // LoadError naming the file and what is wrong (a caption two files give
  // different texts is an error), leaving the captions as they were.
  void LoadCaptions(const std::filesystem::path& folder);
  void LoadCaptionsFromText(std::string_view text, std::string_view sourceName);
  std::string Translate(std::string_view english) const;
  bool HasCaption(std::string_view english) const { return captions_.contains(english); }

  std::string Get(std::string_view phrase) const;
  bool HasPhrase(std::string_view phrase) const;

  const std::string& language() const { return language_; }
  // Sets the current language for every text; an unknown language is logged
  // at warning level and still set (its phrases read empty). Listeners hear
  // a change only, after it is made.
  void SetLanguage(std::string language);
  const std::vector<std::string>& languages() const { return languages_; }
  // The current language's "textScale", or another's (1 when the table gives none).
  float textScale() const { return textScale(language_); }
  float textScale(std::string_view language) const;

  // Called after every change of the current language; the id removes it
  // again (0, for an empty function, is none). A listener may add or remove
  // listeners while it is called: one removed then is not called afterwards.
  std::uint64_t AddListener(std::function<void()> listener);
  void RemoveListener(std::uint64_t id);

 private:
  std::vector<std::string> languages_;
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> phrases_;
  // English caption -> language -> text, and the file each caption came from.
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> captions_;
  std::map<std::string, std::string, std::less<>> captionSources_;
  std::map<std::string, float, std::less<>> textScales_;
  std::string language_ = "English";
  mutable std::set<std::string, std::less<>> warned_;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> listeners_;
  std::uint64_t lastListener_ = 0;
};

}  // namespace engine
