// The localization assets' fields, as their JSON files name them.
#include "zorva/overlay/Localization.hpp"

#include "engine/Reflection.hpp"

namespace zorva {

// The strings are what the files must contain, whatever the members are called. Languages up to
// Korean end in "Value" and those from Portuguese on do not, so the two styles must not be evened
// out without changing the files.
ENGINE_REGISTER_ASSET(LocalizationText) {
  using T = LocalizationText;
  type.ReadOnly()
      .Field("Key", &T::Key)
      .Field("englishValue", &T::englishValue)
      .Field("russianValue", &T::russianValue)
      .Field("japaneseValue", &T::japaneseValue)
      .Field("chineseValue", &T::chineseValue)
      .Field("turkishValue", &T::turkishValue)
      .Field("hindiValue", &T::hindiValue)
      .Field("koreanValue", &T::koreanValue)
      .Field("portuguese", &T::portuguese)
      .Field("indonesian", &T::indonesian)
      .Field("german", &T::german)
      .Field("spanish", &T::spanish)
      .Field("italian", &T::italian)
      .Field("ukrainian", &T::ukrainian)
      .Field("polish", &T::polish)
      .Field("french", &T::french);
}

// Languages other than these three share baseFont, as GetFontFromLanguage decides.
ENGINE_REGISTER_STRUCT(LocalizationFonts) {
  type.Field("baseFont", &LocalizationFonts::baseFont)
      .Field("japaneseFont", &LocalizationFonts::japaneseFont)
      .Field("chineseFont", &LocalizationFonts::chineseFont)
      .Field("koreanFont", &LocalizationFonts::koreanFont);
}

// An entry may be null, and the table's lookup skips it.
ENGINE_REGISTER_STRUCT(LocalizationTable) { type.Field("Texts", &LocalizationTable::Texts); }

// Both fields are structs registered above, so their contents nest inside this asset.
ENGINE_REGISTER_ASSET(Localization) {
  type.Field("Fonts", &Localization::Fonts).Field("Table", &Localization::Table);
}

}  // namespace zorva
