/*
 * Localizes a popup that plays the part of an interstitial ad: its red button reports the close as
 * a platform event and then hides the popup.
 */
#include "zorva/overlay/PopupInterstitial.hpp"

#include "ModuleLocalization.hpp"
#include "zorva/kernel/Events.hpp"
#include "zorva/settings/RuntimeAssets.hpp"

namespace zorva {

PopupInterstitial::PopupInterstitial(std::shared_ptr<IEventAggregator> eventAggregator,
                                     std::shared_ptr<RuntimeAssets> runtimeAssets)
    : eventAggregator(std::move(eventAggregator)), runtimeAssets(std::move(runtimeAssets)) {}

void PopupInterstitial::Localize(LanguageType languageType) {
  const RuntimeAssets& assets = *runtimeAssets;
  messageStyle = StyleWithFont(assets, assets.MessageStyle, languageType);
  buttonStyle = StyleWithFont(assets, assets.RedButtonStyle, languageType);
  messageText = LocalizedText(assets, "Interstitial", languageType);
  buttonText = LocalizedText(assets, "Close", languageType);
}

// Subscribers that run inside the publication still find the popup visible; it is hidden once
// Publish returns.
void PopupInterstitial::OnButtonClick() {
  eventAggregator->Publish(AdsPlatformEvent::interstitialClose);
  Visible = false;
}

}  // namespace zorva
