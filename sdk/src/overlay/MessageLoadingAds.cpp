/*
 * Gives a loading message its header in one language, taking the text and the font from the
 * runtime assets each time Localize runs.
 */
#include "zorva/overlay/MessageLoadingAds.hpp"

#include "ModuleLocalization.hpp"
#include "zorva/settings/RuntimeAssets.hpp"

namespace zorva {

MessageLoadingAds::MessageLoadingAds(std::shared_ptr<RuntimeAssets> runtimeAssets)
    : LoadingMessage(std::move(runtimeAssets)) {}

void MessageLoadingAds::Localize(LanguageType languageType) {
  headerStyle = StyleWithFont(*runtimeAssets, runtimeAssets->HeaderStyle, languageType);
  headerText = LocalizedText(*runtimeAssets, "LoadingAds", languageType);
}

}  // namespace zorva
