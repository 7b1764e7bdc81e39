// LanguageChoice: the language of the game's texts, chosen in Settings.
//
// On a button: each click steps to the next of the game's languages (those
// the phrase table lists, in its order, after the last the first again), and
// the button's caption names the language in use in its own words
// ("Русский"). A choice goes to the SDK's language module, which keeps it in
// the saved data and tells the SDK's own texts, and to the engine's
// localization at once, so every caption on screen changes in the same
// frame. The start-up scene reads the kept choice at the next start.
//
// Scene data:
//   button   the button it sits on (default: the Button on its own object)
//
// LanguageList: the Language tab's list, one button a language of the phrase
// table, in its order, each named in its own words ("Deutsch", "日本語"),
// laid in `columns` columns that fill row by row from the top of the
// widget's rectangle, each at its own script's size (the phrase table's
// textScale). Pressing one chooses that language as a LanguageChoice
// does; the language in use has its button lit. The buttons are built when
// the list starts, as objects named "Language.German" and so on under it,
// so the panel's keyboard and gamepad focus moves through them as through
// any button.
//
// Scene data: the widget's rectangle, and
//   columns, rowHeight (reference pixels a row, gap included), fontSize,
//   buttonColor, textColor, currentColor, currentTextColor
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ui.hpp"
#include "zorva/kernel/SharedTypes.hpp"

namespace game {

// The game's text language for the SDK's `language`: its name ("Turkish")
// when the phrase table has it, else "English".
std::string TextLanguageOf(zorva::LanguageType language);
// The SDK's language named `textLanguage` ("Turkish"); none for a name it lacks.
std::optional<zorva::LanguageType> LanguageTypeOf(std::string_view textLanguage);
// `textLanguage` as its speakers write it ("Türkçe"); the name itself for a
// language without one here.
std::string NativeName(std::string_view textLanguage);
// Makes `textLanguage` the language of every text, now and at the next start
// (through the SDK's language module, which keeps it); a name the phrase
// table does not list is refused with a warning and false.
bool ChooseLanguage(const std::string& textLanguage);

class LanguageChoice final : public engine::Component {
 public:
  engine::Button* button = nullptr;

  void Start() override;
  void OnDestroy() override;

  // The next, or the previous, of the game's languages.
  void Next();
  void Previous();
  // Makes `textLanguage` the language of every text, now and at the next
  // start; a name the phrase table does not list is refused with a warning.
  void Select(const std::string& textLanguage);

 private:
  void Step(int direction);
  void ShowCurrent();

  engine::ListenerId clickListener_ = 0;
  std::uint64_t languageListener_ = 0;
};

class LanguageList final : public engine::Widget {
 public:
  LanguageList() { raycastTarget = false; }

  int columns = 3;
  float rowHeight = 84.0f;
  float fontSize = 36.0f;
  engine::Color buttonColor{0.15f, 0.15f, 0.15f, 0.9f};
  engine::Color textColor{0.9f, 0.9f, 0.9f, 1};
  engine::Color currentColor{0.85f, 0.78f, 0.55f, 1};
  engine::Color currentTextColor{0.05f, 0.05f, 0.05f, 1};

  void Start() override;
  void OnDestroy() override;

  // Chooses `textLanguage`, as its button does.
  void Select(const std::string& textLanguage);
  // The button of a language ("German"); null for one not listed, or before Start.
  engine::Button* ButtonOf(std::string_view textLanguage) const;

 private:
  void ShowCurrent();

  struct Entry {
    std::string language;
    engine::Button* button = nullptr;
    engine::ListenerId click = 0;
  };
  std::vector<Entry> entries_;
  std::uint64_t languageListener_ = 0;
};

}  // namespace game
