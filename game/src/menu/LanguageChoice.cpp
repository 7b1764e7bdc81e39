/*
 * Lets the player pick the text language, either by stepping through the list with one button or
 * from a grid with a button per language. Both ways end in ChooseLanguage, which checks the name,
 * tells the SDK and then the localization. Text languages are strings that must equal the SDK's
 * enum names, and kLanguages ties those to the native names shown on the buttons. Both components
 * listen for language changes to refresh themselves and drop their listeners in OnDestroy.
 */
#include "game/LanguageChoice.hpp"

#include <algorithm>
#include <array>

#include "engine/GameObject.hpp"
#include "engine/Localization.hpp"
#include "engine/Log.hpp"
#include "engine/Reflection.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"
#include "zorva/kernel/Enums.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace game {

namespace {

struct Named {
  zorva::LanguageType type;
  std::string_view native;
};

// Every language the SDK knows, with its name in its own words: a language
// picker names each language so that its speakers find it whatever the
// screen reads now.
constexpr std::array kLanguages{
    Named{zorva::LanguageType::English, "English"},
    Named{zorva::LanguageType::Russian, "Русский"},
    Named{zorva::LanguageType::Japanese, "日本語"},
    Named{zorva::LanguageType::Chinese, "中文"},
    Named{zorva::LanguageType::Turkish, "Türkçe"},
    Named{zorva::LanguageType::Hindi, "हिन्दी"},
    Named{zorva::LanguageType::Korean, "한국어"},
    Named{zorva::LanguageType::Portuguese, "Português"},
    Named{zorva::LanguageType::Indonesian, "Bahasa Indonesia"},
    Named{zorva::LanguageType::German, "Deutsch"},
    Named{zorva::LanguageType::Spanish, "Español"},
    Named{zorva::LanguageType::Italian, "Italiano"},
    Named{zorva::LanguageType::Ukrainian, "Українська"},
    Named{zorva::LanguageType::Polish, "Polski"},
    Named{zorva::LanguageType::French, "Français"},
};

// An exact comparison, so upper and lower case count.
bool Listed(std::string_view textLanguage) {
  const auto& languages = engine::Localization::Current().languages();
  return std::find(languages.begin(), languages.end(), textLanguage) != languages.end();
}

}  // namespace

// The enum's name doubles as the text language's name. An unlisted one falls back to "English",
// which is not itself looked up.
std::string TextLanguageOf(zorva::LanguageType language) {
  std::string name = zorva::EnumName(language);
  return Listed(name) ? name : "English";
}

// Goes by the enum names, so a text language named otherwise gives nullopt and can't be chosen
// through ChooseLanguage.
std::optional<zorva::LanguageType> LanguageTypeOf(std::string_view textLanguage) {
  for (const Named& named : kLanguages)
    if (zorva::EnumName(named.type) == textLanguage) return named.type;
  return std::nullopt;
}

// A name with no row in kLanguages comes back unchanged, so a button still gets a caption.
std::string NativeName(std::string_view textLanguage) {
  if (const auto type = LanguageTypeOf(textLanguage))
    for (const Named& named : kLanguages)
      if (named.type == *type) return std::string(named.native);
  return std::string(textLanguage);
}

bool ChooseLanguage(const std::string& textLanguage) {
  const auto type = LanguageTypeOf(textLanguage);
  // Both tests are needed: a language may be listed without having an SDK type, or be known to the
  // SDK without having texts. Either way nothing has been changed when false is returned.
  if (!Listed(textLanguage) || !type) {
    engine::Log::Warning("LanguageChoice: the game has no texts in \"" + textLanguage +
                         "\"; the language stays " + engine::Localization::Current().language() + ".");
    return false;
  }
  // The SDK first: it keeps the choice and turns its own texts.
  zorva::ZorvaSDK::Language()->SetCurrent(*type);
  engine::Localization::Current().SetLanguage(textLanguage);
  return true;
}

void LanguageChoice::Start() {
  // With no button assigned, one on the same object serves. If there is none either, Next and
  // Previous still change the language and ShowCurrent does nothing.
  if (button == nullptr) button = GetComponent<engine::Button>();
  if (button) clickListener_ = button->AddListener([this] { Next(); });
  // A language chosen elsewhere (the SDK's showcase, a second choice on
  // another panel) shows here too.
  languageListener_ = engine::Localization::Current().AddListener([this] { ShowCurrent(); });
  ShowCurrent();
}

// Both listeners capture this, so they must not outlast the component.
void LanguageChoice::OnDestroy() {
  if (button) button->RemoveListener(clickListener_);
  engine::Localization::Current().RemoveListener(languageListener_);
  clickListener_ = languageListener_ = 0;
}

void LanguageChoice::Next() { Step(1); }
void LanguageChoice::Previous() { Step(-1); }

void LanguageChoice::Step(int direction) {
  const auto& languages = engine::Localization::Current().languages();
  if (languages.empty()) return;
  const auto count = static_cast<std::ptrdiff_t>(languages.size());
  const auto found =
      std::find(languages.begin(), languages.end(), engine::Localization::Current().language());
  // From a language off the list the first step lands on the first one.
  const std::ptrdiff_t at = found == languages.end() ? (direction > 0 ? -1 : 0) : found - languages.begin();
  // Adding count before the second remainder keeps the index from going negative, as -1 % 3 is -1
  // in C++. With three languages, a step back from 0 gives (-1 + 3) % 3 = 2, and a step forward
  // from 2 gives 0. From a language off the list, a step back counts from 0 and so lands on the
  // last one.
  Select(languages[static_cast<std::size_t>(((at + direction) % count + count) % count)]);
}

void LanguageChoice::Select(const std::string& textLanguage) {
  if (ChooseLanguage(textLanguage)) ShowCurrent();
}

void LanguageChoice::ShowCurrent() {
  if (button) button->text = NativeName(engine::Localization::Current().language());
}

void LanguageList::Start() {
  constexpr float kGap = 12.0f;  // reference pixels between buttons
  const auto& languages = engine::Localization::Current().languages();
  // At least one column, so the divisions below are never by zero.
  const int columnCount = std::max(columns, 1);
  // Gaps lie only between columns: a width of 624 with 3 columns leaves (624 - 24) / 3 = 200 for
  // each, at x = 0, 212 and 424.
  const float width = (size.x - kGap * static_cast<float>(columnCount - 1)) / static_cast<float>(columnCount);
  for (std::size_t i = 0; i < languages.size(); ++i) {
    engine::GameObject& object = gameObject().world().CreateObject("Language." + languages[i]);
    object.transform().SetParent(&gameObject().transform(), false);
    auto& b = object.AddComponent<engine::Button>();
    b.anchor = b.pivot = {0.0f, 0.0f};
    // The grid fills row by row: with 3 columns, i = 4 goes to column 1 of row 1, both counted
    // from 0.
    const auto column = static_cast<float>(static_cast<int>(i) % columnCount);
    const auto row = static_cast<float>(static_cast<int>(i) / columnCount);
    b.position = {column * (width + kGap), row * rowHeight};
    // rowHeight includes the gap below the button. The floor of 1 keeps the size positive when the
    // list is too narrow for its gaps or a row is lower than one.
    b.size = {std::max(width, 1.0f), std::max(rowHeight - kGap, 1.0f)};
    b.fontSize = fontSize;
    // Its own name, whatever the screen reads (no caption row translates it).
    b.text = NativeName(languages[i]);
    Entry entry{languages[i], &b};
    // The name is captured by value, because the click comes after this loop has ended.
    entry.click = b.AddListener([this, language = languages[i]] { Select(language); });
    entries_.push_back(std::move(entry));
  }
  languageListener_ = engine::Localization::Current().AddListener([this] { ShowCurrent(); });
  ShowCurrent();
}

void LanguageList::OnDestroy() {
  // entry.button needs no null test: Start fills it from the component it has just added.
  for (Entry& entry : entries_) entry.button->RemoveListener(entry.click);
  engine::Localization::Current().RemoveListener(languageListener_);
  languageListener_ = 0;
}

// The colours are left to the language listener added in Start, which calls ShowCurrent.
void LanguageList::Select(const std::string& textLanguage) { ChooseLanguage(textLanguage); }

// Null for a language without a button, and for any language before Start has built the list.
engine::Button* LanguageList::ButtonOf(std::string_view textLanguage) const {
  for (const Entry& entry : entries_)
    if (entry.language == textLanguage) return entry.button;
  return nullptr;
}

void LanguageList::ShowCurrent() {
  const engine::Localization& localization = engine::Localization::Current();
  const std::string& current = localization.language();
  for (Entry& entry : entries_) {
    // Each name at its own script's size, whatever the interface's is.
    entry.button->fontSize = fontSize * localization.textScale(entry.language) / localization.textScale();
    const bool lit = entry.language == current;
    entry.button->color = lit ? currentColor : buttonColor;
    entry.button->textColor = lit ? currentTextColor : textColor;
  }
}

ENGINE_REGISTER_COMPONENT(LanguageList) {
  type.Inherits<engine::Widget>()
      .Field("columns", &LanguageList::columns)
      .Field("rowHeight", &LanguageList::rowHeight)
      .Field("fontSize", &LanguageList::fontSize)
      .Field("buttonColor", &LanguageList::buttonColor)
      .Field("textColor", &LanguageList::textColor)
      .Field("currentColor", &LanguageList::currentColor)
      .Field("currentTextColor", &LanguageList::currentTextColor)
      .Method("Select", &LanguageList::Select);
}

ENGINE_REGISTER_COMPONENT(LanguageChoice) {
  type.Field("button", &LanguageChoice::button)
      .Method("Next", &LanguageChoice::Next)
      .Method("Previous", &LanguageChoice::Previous)
      .Method("Select", &LanguageChoice::Select);
}

}  // namespace game
