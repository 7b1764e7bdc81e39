/*
 * Fills a shade's style and its tap-to-continue text for one language, both read from the runtime
 * assets, with the language's font set on the style.
 */
#include "zorva/overlay/ShadowPauseTapContinue.hpp"

#include "ModuleLocalization.hpp"
#include "zorva/settings/RuntimeAssets.hpp"

namespace zorva {

ShadowPauseTapContinue::ShadowPauseTapContinue(std::shared_ptr<RuntimeAssets> runtimeAssets)
    : runtimeAssets(std::move(runtimeAssets)) {}

void ShadowPauseTapContinue::Localize(LanguageType languageType) {
  shadowStyle = StyleWithFont(*runtimeAssets, runtimeAssets->ShadowStyle, languageType);
  shadowText = LocalizedText(*runtimeAssets, "PauseTapContinueMessage", languageType);
}

}  // namespace zorva
