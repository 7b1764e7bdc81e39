/*
 * Picks a language's font; those without a case, and numbers outside the enumeration, get
 * baseFont, and the returned reference lives only as long as this object.
 */
#include "zorva/overlay/LocalizationFonts.hpp"

namespace zorva {

const std::shared_ptr<engine::Font>& LocalizationFonts::GetFontFromLanguage(LanguageType languageType) const {
  switch (languageType) {
    case LanguageType::Japanese: return japaneseFont;
    case LanguageType::Chinese: return chineseFont;
    case LanguageType::Korean: return koreanFont;
    default: return baseFont;
  }
}

}  // namespace zorva
