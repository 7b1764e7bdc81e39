// PopupRewarded: the editor's stand-in for a rewarded video. "Success"
// reports the reward earned and the video closed; "Cancel" only the close.
#pragma once

#include <memory>

#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/overlay/PopupTwoButtons.hpp"

namespace zorva {

class RuntimeAssets;

class PopupRewarded final : public PopupTwoButtons {
 public:
  PopupRewarded(std::shared_ptr<IEventAggregator> eventAggregator,
                std::shared_ptr<RuntimeAssets> runtimeAssets);

  // "Rewarded" in MessageStyle, "Success" in GreenButtonStyle, "Cancel" in
  // RedButtonStyle, with the language's font.
  void Localize(LanguageType languageType) override;
  // Publishes AdsPlatformEvent.rewardedSuccess, then rewardedClose, then hides.
  void OnFirstButtonClick() override;
  // Publishes AdsPlatformEvent.rewardedClose, then hides.
  void OnSecondButtonClick() override;

 private:
  std::shared_ptr<IEventAggregator> eventAggregator;
  std::shared_ptr<RuntimeAssets> runtimeAssets;
};

}  // namespace zorva
