/*
 * Fills a popup's message and yellow button with styles and texts for one language, read from the
 * runtime assets.
 */
#include "zorva/overlay/PopupAdsNotReady.hpp"

#include "ModuleLocalization.hpp"
#include "zorva/settings/RuntimeAssets.hpp"

namespace zorva {

// The aggregator is not stored; the assets are kept because Localize reads them again for each
// language.
PopupAdsNotReady::PopupAdsNotReady(const std::shared_ptr<IEventAggregator>&,
                                   std::shared_ptr<RuntimeAssets> runtimeAssets)
    : runtimeAssets(std::move(runtimeAssets)) {}

void PopupAdsNotReady::Localize(LanguageType languageType) {
  const RuntimeAssets& assets = *runtimeAssets;
  messageStyle = StyleWithFont(assets, assets.MessageStyle, languageType);
  buttonStyle = StyleWithFont(assets, assets.YellowButtonStyle, languageType);
  messageText = LocalizedText(assets, "AdsNotReady", languageType);
  buttonText = LocalizedText(assets, "Continue", languageType);
}

}  // namespace zorva
