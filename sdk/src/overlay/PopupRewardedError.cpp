/*
 * Fills a popup's message and green button with the texts and styles for a failed rewarded ad,
 * read from the runtime assets.
 */
#include "zorva/overlay/PopupRewardedError.hpp"

#include "ModuleLocalization.hpp"
#include "zorva/settings/RuntimeAssets.hpp"

namespace zorva {

// The aggregator is not stored; the assets are kept because Localize reads them for each language.
PopupRewardedError::PopupRewardedError(const std::shared_ptr<IEventAggregator>&,
                                       std::shared_ptr<RuntimeAssets> runtimeAssets)
    : runtimeAssets(std::move(runtimeAssets)) {}

void PopupRewardedError::Localize(LanguageType languageType) {
  const RuntimeAssets& assets = *runtimeAssets;
  messageStyle = StyleWithFont(assets, assets.MessageStyle, languageType);
  buttonStyle = StyleWithFont(assets, assets.GreenButtonStyle, languageType);
  messageText = LocalizedText(assets, "RewardedError", languageType);
  buttonText = LocalizedText(assets, "TakeReward", languageType);
}

}  // namespace zorva
