// PopupInterstitial: the editor's stand-in for an interstitial ad. Its
// "Close" button reports the ad closed, as an ad network would.
#pragma once

#include <memory>

#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/overlay/PopupOneButton.hpp"

namespace zorva {

class RuntimeAssets;

class PopupInterstitial final : public PopupOneButton {
 public:
  PopupInterstitial(std::shared_ptr<IEventAggregator> eventAggregator,
                    std::shared_ptr<RuntimeAssets> runtimeAssets);

  // "Interstitial" in MessageStyle, "Close" in RedButtonStyle, with the language's font.
  void Localize(LanguageType languageType) override;
  // Publishes AdsPlatformEvent.interstitialClose, then hides.
  void OnButtonClick() override;

 private:
  std::shared_ptr<IEventAggregator> eventAggregator;
  std::shared_ptr<RuntimeAssets> runtimeAssets;
};

}  // namespace zorva
