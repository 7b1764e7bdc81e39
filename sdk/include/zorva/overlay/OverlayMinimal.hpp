// OverlayMinimal: the overlay the SDK builds, for either overlay mode.
//
// Modules, bottom of the draw stack first: the full-screen shade; inside the
// editor only, the rewarded and the interstitial popups (they stand in for
// the ad network, their buttons publishing what a network would report);
// the interstitial countdown on top.
//
// What it answers:
//   AdsMasterEvent (Invoke only)
//     Countdown     starts the countdown and shows it while it runs
//     Rewarded      OverlayMasterEvent.rewardedLoading; in the editor also
//                   AdsPlatformEvent.rewardedBegin and the rewarded popup
//     Interstitial  OverlayMasterEvent.interstitialLoading; in the editor also
//                   AdsPlatformEvent.interstitialBegin and the interstitial popup
//   OverlayScopeEvent (from the countdown)
//     countdownBeforePause  OverlayMasterEvent.countdownBeforePause, then a
//                           pause request from source Countdown
//     invokeInterstitial    the Countdown pause withdrawn, then as an
//                           interstitial invoke above
//   PauseMasterEvent
//     in the editor only, and not while the application is unfocused or in the
//     background: the shade shows exactly while the game is paused
//   AdsMasterEvent interstitialClose or interstitialError, after an
//     interstitial that a countdown asked for: OverlayMasterEvent
//     .countdownAfterPause, once, so the ads wrapper can end the countdown's
//     cycle (run the caller's after-pause action, allow the next countdown).
//     It comes on the next frame, once the wrapper and the provider have
//     finished the close (close time, close callback, visibility).
//   AdsMasterEvent interruptCountdown (an interstitial or rewarded request
//     came while the countdown counts): the countdown stops and hides, and
//     the Countdown pause, if it holds one, is withdrawn. The countdown is
//     over without its ad; a countdown whose ad is already asked for is left
//     to end with that ad.
// Everything else is ignored.
#pragma once

#include <memory>

#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/kernel/EventDispatcher.hpp"
#include "zorva/kernel/Events.hpp"
#include "zorva/overlay/OverlayWrapper.hpp"

namespace zorva {

class OverlayMinimal final : public OverlayWrapper,
                             public ISubscriber<OverlayScopeEvent>,
                             public ISubscriber<AdsMasterEvent>,
                             public ISubscriber<PauseMasterEvent> {
 public:
  // Builds the modules and the stack, then subscribes to LanguageMasterEvent,
  // joins the dispatcher's frame events, and subscribes to OverlayScopeEvent,
  // AdsMasterEvent and PauseMasterEvent, in that order.
  OverlayMinimal(std::shared_ptr<IEventAggregator> eventAggregator,
                 std::shared_ptr<IEventDispatcher> eventDispatcher,
                 std::shared_ptr<RuntimeAssets> runtimeAssets,
                 std::shared_ptr<RuntimeSettings> runtimeSettings);
  ~OverlayMinimal() override;

  using OverlayWrapper::OnEvent;
  void OnEvent(OverlayScopeEvent overlayScopeEvent) override;
  void OnEvent(AdsMasterEvent adsMasterEvent) override;
  void OnEvent(PauseMasterEvent pauseMasterEvent) override;

 protected:
  // ShadowBackground; in the editor PopupInterstitial and PopupRewarded; then
  // CountdownInterstitial.
  void InitializeModules() override;
  // CountdownInterstitial; in the editor PopupRewarded, PopupInterstitial;
  // then ShadowBackground: the shade is painted first, the countdown last.
  void SetDefaultDrawStack() override;

 private:
  // Publishes the interstitial's loading step and, in the editor, simulates
  // the ad's start.
  void InvokeInterstitial();

  // Set when the interstitial being loaded was asked for by the countdown;
  // cleared when that interstitial closes or fails, or a direct request
  // takes its place.
  bool interstitialFromCountdown = false;
  // The after-pause answer waiting for the next frame.
  engine::RoutineHandle afterPauseAnswer;
  // From the countdown's before-pause step until it asks for its ad or is
  // interrupted: the overlay holds a pause from source Countdown.
  bool countdownPauseHeld = false;
  // Counts the interruptions, so that one made inside the before-pause
  // announcement is noticed.
  unsigned interruptions = 0;
};

}  // namespace zorva
