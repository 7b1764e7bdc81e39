// LocalizationTable: the SDK's keyed texts, looked up by a linear scan.
//
// The first text whose Key equals the key exactly (case-sensitive) wins; a
// later duplicate is never reached. Values come back as stored: no fallback
// to English for an empty value and no formatting (callers fill their own
// placeholders).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "zorva/kernel/SharedTypes.hpp"
#include "zorva/overlay/LocalizationText.hpp"

namespace zorva {

class LocalizationTable {
 public:
  // In lookup order; null entries are skipped.
  std::vector<std::shared_ptr<LocalizationText>> Texts;

  // The first text with this key; null when no text has it.
  const LocalizationText* operator[](std::string_view key) const;

  // The text of `key` for the language. Every key the SDK asks for ships in
  // the table, so a missing one is a fault of the authored data: the key
  // itself is shown instead and an error is logged, once per key.
  std::string GetString(std::string_view key, LanguageType languageType) const;
  std::string operator()(std::string_view key, LanguageType languageType) const {
    return GetString(key, languageType);
  }

 private:
  mutable std::unordered_set<std::string> reportedKeys;
};

}  // namespace zorva
