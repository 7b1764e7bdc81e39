// PopupAdsNotReady: the notice that no ad is ready to show. No overlay in
// this SDK shows it yet, and what its button should do is not settled: it
// does nothing.
#pragma once

#include <memory>

#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/overlay/PopupOneButton.hpp"

namespace zorva {

class RuntimeAssets;

class PopupAdsNotReady final : public PopupOneButton {
 public:
  // Takes the bus as every popup does; this one publishes nothing.
  PopupAdsNotReady(const std::shared_ptr<IEventAggregator>& eventAggregator,
                   std::shared_ptr<RuntimeAssets> runtimeAssets);

  // "AdsNotReady" in MessageStyle, "Continue" in YellowButtonStyle, with the language's font.
  void Localize(LanguageType languageType) override;
  // Does nothing (see above).
  void OnButtonClick() override {}

 private:
  std::shared_ptr<RuntimeAssets> runtimeAssets;
};

}  // namespace zorva
