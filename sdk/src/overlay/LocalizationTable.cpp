#include "zorva/overlay/LocalizationTable.hpp"

#include "engine/Log.hpp"

namespace zorva {

const LocalizationText* LocalizationTable::operator[](std::string_view key) const {
  for (const auto& text : Texts)
    if (text && text->Key == key) return text.get();
  return nullptr;
}

std::string LocalizationTable::GetString(std::string_view key, LanguageType languageType) const {
  if (const LocalizationText* text = (*this)[key]) return text->GetStringFromLanguage(languageType);
  // The table has no bus to publish on; the engine log is where authored-data
  // faults go. Once per key: the overlay localizes on every language change.
  if (reportedKeys.emplace(key).second)
    engine::Log::Error("LocalizationTable: No text has the key \"" + std::string(key) +
                       "\"; the key is shown instead.");
  return std::string(key);
}

}  // namespace zorva
