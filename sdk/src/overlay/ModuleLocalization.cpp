/*
 * Looks up texts and fonts for the overlay modules in the runtime assets' localization, and still
 * gives a usable result when none is set.
 */
#include "ModuleLocalization.hpp"

#include "zorva/overlay/ElementStyle.hpp"
#include "zorva/overlay/Localization.hpp"
#include "zorva/settings/RuntimeAssets.hpp"

namespace zorva {

std::string LocalizedText(const RuntimeAssets& runtimeAssets, std::string_view key,
                          LanguageType languageType) {
  if (!runtimeAssets.Localization) return std::string(key);
  return runtimeAssets.Localization->Table(key, languageType);
}

std::shared_ptr<engine::GuiStyle> StyleWithFont(const RuntimeAssets& runtimeAssets,
                                                const std::shared_ptr<ElementStyle>& elementStyle,
                                                LanguageType languageType) {
  std::shared_ptr<engine::GuiStyle> style = SharedStyle(elementStyle);
  // With no localization this clears a font set earlier, and the last language applied wins.
  style->font = runtimeAssets.Localization ? runtimeAssets.Localization->Fonts[languageType] : nullptr;
  return style;
}

}  // namespace zorva
