/*
 * Localizes a popup that plays the part of a rewarded ad, whose two buttons report its outcome as
 * platform events and then hide it.
 */
#include "zorva/overlay/PopupRewarded.hpp"

#include "ModuleLocalization.hpp"
#include "zorva/kernel/Events.hpp"
#include "zorva/settings/RuntimeAssets.hpp"

namespace zorva {

PopupRewarded::PopupRewarded(std::shared_ptr<IEventAggregator> eventAggregator,
                             std::shared_ptr<RuntimeAssets> runtimeAssets)
    : eventAggregator(std::move(eventAggregator)), runtimeAssets(std::move(runtimeAssets)) {}

void PopupRewarded::Localize(LanguageType languageType) {
  const RuntimeAssets& assets = *runtimeAssets;
  messageStyle = StyleWithFont(assets, assets.MessageStyle, languageType);
  firstButtonStyle = StyleWithFont(assets, assets.GreenButtonStyle, languageType);
  secondButtonStyle = StyleWithFont(assets, assets.RedButtonStyle, languageType);
  messageText = LocalizedText(assets, "Rewarded", languageType);
  firstButtonText = LocalizedText(assets, "Success", languageType);
  secondButtonText = LocalizedText(assets, "Cancel", languageType);
}

// Success goes out before the close, so subscribers hear of the reward while the ad has not yet
// been reported as closed.
void PopupRewarded::OnFirstButtonClick() {
  eventAggregator->Publish(AdsPlatformEvent::rewardedSuccess);
  eventAggregator->Publish(AdsPlatformEvent::rewardedClose);
  Visible = false;
}

// A close with no success before it is what marks the view as cancelled.
void PopupRewarded::OnSecondButtonClick() {
  eventAggregator->Publish(AdsPlatformEvent::rewardedClose);
  Visible = false;
}

}  // namespace zorva
