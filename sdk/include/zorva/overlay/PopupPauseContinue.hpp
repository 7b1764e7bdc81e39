// PopupPauseContinue: the notice that the game waits, with a "Continue" button. No overlay in this SDK
// shows it yet, and what its button should do is not settled: it does nothing.
#pragma once

#include <memory>

#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/overlay/PopupNotice.hpp"
#include "zorva/settings/RuntimeAssets.hpp"

namespace zorva {

// "ReturnToGame" in MessageStyle, "Continue" in GreenButtonStyle.
class PopupPauseContinue final : public PopupNotice {
 public:
  // Takes the bus as every popup does; this one publishes nothing.
  PopupPauseContinue(const std::shared_ptr<IEventAggregator>& /*eventAggregator*/,
                     std::shared_ptr<RuntimeAssets> runtimeAssets)
      : PopupNotice(std::move(runtimeAssets), "ReturnToGame", "Continue", &RuntimeAssets::GreenButtonStyle) {}
};

}  // namespace zorva
