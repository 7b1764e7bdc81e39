/*
 * Fills a shade's style and pause text for one language, both read from the runtime assets, with
 * the language's font set on the style.
 */
#include "zorva/overlay/ShadowPause.hpp"

#include "ModuleLocalization.hpp"
#include "zorva/settings/RuntimeAssets.hpp"

namespace zorva {

ShadowPause::ShadowPause(std::shared_ptr<RuntimeAssets> runtimeAssets)
    : runtimeAssets(std::move(runtimeAssets)) {}

void ShadowPause::Localize(LanguageType languageType) {
  shadowStyle = StyleWithFont(*runtimeAssets, runtimeAssets->ShadowStyle, languageType);
  shadowText = LocalizedText(*runtimeAssets, "PauseMessage", languageType);
}

}  // namespace zorva
