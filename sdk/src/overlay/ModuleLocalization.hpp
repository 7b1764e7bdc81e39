// What the overlay modules' Localize steps share: texts from the runtime
// assets' table and styles carrying the language's font.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Gui.hpp"
#include "zorva/kernel/SharedTypes.hpp"

namespace zorva {

class ElementStyle;
class RuntimeAssets;

// The localized text of `key`; the key itself when there is no table at all.
std::string LocalizedText(const RuntimeAssets& runtimeAssets, std::string_view key,
                          LanguageType languageType);

// The asset's shared style (see SharedStyle) with the language's font set on
// it, for every user of the asset.
std::shared_ptr<engine::GuiStyle> StyleWithFont(const RuntimeAssets& runtimeAssets,
                                                const std::shared_ptr<ElementStyle>& elementStyle,
                                                LanguageType languageType);

}  // namespace zorva
