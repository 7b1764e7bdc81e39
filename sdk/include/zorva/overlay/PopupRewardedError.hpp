// PopupRewardedError: the notice for a rewarded video that failed, with a
// "TakeReward" button. No overlay in this SDK
// shows it yet, and what its button should do is not settled: it does nothing.
#pragma once

#include <memory>

#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/overlay/PopupNotice.hpp"
#include "zorva/settings/RuntimeAssets.hpp"

namespace zorva {

// "RewardedError" in MessageStyle, "TakeReward" in GreenButtonStyle.
class PopupRewardedError final : public PopupNotice {
 public:
  // Takes the bus as every popup does; this one publishes nothing.
  PopupRewardedError(const std::shared_ptr<IEventAggregator>& /*eventAggregator*/,
                     std::shared_ptr<RuntimeAssets> runtimeAssets)
      : PopupNotice(std::move(runtimeAssets), "RewardedError", "TakeReward",
                    &RuntimeAssets::GreenButtonStyle) {}
};

}  // namespace zorva
