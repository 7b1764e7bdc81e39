/*
 * Picks the text for a language from one asset's members and returns it by reference, so the
 * result must not outlive the asset. An empty translation is returned as it is, with no fallback
 * to English.
 */
#include "zorva/overlay/LocalizationText.hpp"

namespace zorva {

const std::string& LocalizationText::GetStringFromLanguage(LanguageType languageType) const {
  // There is no default case, which lets a compiler warn when a new language has no line here.
  switch (languageType) {
    case LanguageType::English: return englishValue;
    case LanguageType::Russian: return russianValue;
    case LanguageType::Japanese: return japaneseValue;
    case LanguageType::Chinese: return chineseValue;
    case LanguageType::Turkish: return turkishValue;
    case LanguageType::Hindi: return hindiValue;
    case LanguageType::Korean: return koreanValue;
    case LanguageType::Portuguese: return portuguese;
    case LanguageType::Indonesian: return indonesian;
    case LanguageType::German: return german;
    case LanguageType::Spanish: return spanish;
    case LanguageType::Italian: return italian;
    case LanguageType::Ukrainian: return ukrainian;
    case LanguageType::Polish: return polish;
    case LanguageType::French: return french;
  }
  return englishValue;  // a number outside the enumeration
}

}  // namespace zorva
