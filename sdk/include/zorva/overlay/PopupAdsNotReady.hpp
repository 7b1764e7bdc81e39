// PopupAdsNotReady: the notice that no ad is ready to show. No overlay in this SDK
// shows it yet, and what its button should do is not settled: it does nothing.
#pragma once

#include <memory>

#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/overlay/PopupNotice.hpp"
#include "zorva/settings/RuntimeAssets.hpp"

namespace zorva {

// "AdsNotReady" in MessageStyle, "Continue" in YellowButtonStyle.
class PopupAdsNotReady final : public PopupNotice {
 public:
  // Takes the bus as every popup does; this one publishes nothing.
  PopupAdsNotReady(const std::shared_ptr<IEventAggregator>& /*eventAggregator*/,
                   std::shared_ptr<RuntimeAssets> runtimeAssets)
      : PopupNotice(std::move(runtimeAssets), "AdsNotReady", "Continue", &RuntimeAssets::YellowButtonStyle) {}
};

}  // namespace zorva
