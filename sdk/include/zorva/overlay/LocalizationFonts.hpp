// LocalizationFonts: the fonts of the SDK's texts, so that Japanese, Chinese
// and Korean are drawn with fonts that hold their characters.
#pragma once

#include <memory>

#include "engine/Gui.hpp"
#include "zorva/kernel/SharedTypes.hpp"

namespace zorva {

struct LocalizationFonts {
  std::shared_ptr<engine::Font> baseFont;
  std::shared_ptr<engine::Font> japaneseFont;
  std::shared_ptr<engine::Font> chineseFont;
  std::shared_ptr<engine::Font> koreanFont;

  // japaneseFont, chineseFont or koreanFont for those three languages,
  // baseFont for every other value (out-of-range ones too).
  const std::shared_ptr<engine::Font>& GetFontFromLanguage(LanguageType languageType) const;
  const std::shared_ptr<engine::Font>& operator[](LanguageType languageType) const {
    return GetFontFromLanguage(languageType);
  }
};

}  // namespace zorva
