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
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace game
