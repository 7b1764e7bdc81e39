// LocalizationText: one key of the SDK's own texts, with a value per language.
//
// The field names are the authored data format and keep their mixed style:
// seven end in "Value", eight do not.
#pragma once

#include <string>

#include "engine/Asset.hpp"
#include "zorva/kernel/SharedTypes.hpp"

namespace zorva {

class LocalizationText : public engine::Asset {
 public:
  std::string Key;
  std::string englishValue;
  std::string russianValue;
  std::string japaneseValue;
  std::string chineseValue;
  std::string turkishValue;
  std::string hindiValue;
  std::string koreanValue;
  std::string portuguese;
  std::string indonesian;
  std::string german;
  std::string spanish;
  std::string italian;
  std::string ukrainian;
  std::string polish;
  std::string french;

  // The value for the language as stored (an empty value stays empty);
  // English and any value outside the enumeration give englishValue.
  const std::string& GetStringFromLanguage(LanguageType languageType) const;
  const std::string& operator[](LanguageType languageType) const {
    return GetStringFromLanguage(languageType);
  }
};

}  // namespace zorva
