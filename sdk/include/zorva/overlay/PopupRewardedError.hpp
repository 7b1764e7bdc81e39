// PopupRewardedError: the notice for a rewarded video that failed, with a
// "TakeReward" button. No overlay in this SDK shows it yet, and what its
// button should do is not settled: it does nothing.
#pragma once

#include <memory>

#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/overlay/PopupOneButton.hpp"

namespace zorva {

class RuntimeAssets;

class PopupRewardedError final : public PopupOneButton {
 public:
  // Takes the bus as every popup does; this one publishes nothing.
  PopupRewardedError(const std::shared_ptr<IEventAggregator>& eventAggregator,
                     std::shared_ptr<RuntimeAssets> runtimeAssets);

  // "RewardedError" in MessageStyle, "TakeReward" in GreenButtonStyle, with the language's font.
  void Localize(LanguageType languageType) override;
  // Does nothing (see above).
  void OnButtonClick() override {}

 private:
  std::shared_ptr<RuntimeAssets> runtimeAssets;
};

}  // namespace zorva
