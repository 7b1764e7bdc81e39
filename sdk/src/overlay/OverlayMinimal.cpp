#include "zorva/overlay/OverlayMinimal.hpp"

#include <utility>

#include "engine/Application.hpp"
#include "zorva/overlay/CountdownInterstitial.hpp"
#include "zorva/overlay/PopupInterstitial.hpp"
#include "zorva/overlay/PopupRewarded.hpp"
#include "zorva/overlay/ShadowBackground.hpp"

namespace zorva {

OverlayMinimal::OverlayMinimal(std::shared_ptr<IEventAggregator> eventAggregator,
                               std::shared_ptr<IEventDispatcher> eventDispatcher,
                               std::shared_ptr<RuntimeAssets> runtimeAssets,
                               std::shared_ptr<RuntimeSettings> runtimeSettings)
    : OverlayWrapper(std::move(eventAggregator), std::move(eventDispatcher), std::move(runtimeAssets),
                     std::move(runtimeSettings)) {
  Initialize();
  this->eventAggregator->Subscribe<OverlayScopeEvent>(*this);
  this->eventAggregator->Subscribe<AdsMasterEvent>(*this);
  this->eventAggregator->Subscribe<PauseMasterEvent>(*this);
}

OverlayMinimal::~OverlayMinimal() {
  eventDispatcher->StopRoutine(afterPauseAnswer);
  eventAggregator->Unsubscribe<PauseMasterEvent>(*this);
  eventAggregator->Unsubscribe<AdsMasterEvent>(*this);
  eventAggregator->Unsubscribe<OverlayScopeEvent>(*this);
}

void OverlayMinimal::InitializeModules() {
  overlayContainer.Register(std::make_shared<ShadowBackground>(runtimeAssets));
  if (engine::Application::isEditor()) {
    overlayContainer.Register(std::make_shared<PopupInterstitial>(eventAggregator, runtimeAssets));
    overlayContainer.Register(std::make_shared<PopupRewarded>(eventAggregator, runtimeAssets));
  }
  overlayContainer.Register(
      std::make_shared<CountdownInterstitial>(eventAggregator, eventDispatcher, runtimeAssets));
}

void OverlayMinimal::SetDefaultDrawStack() {
  overlayContainer.StackModule<CountdownInterstitial>();
  if (engine::Application::isEditor()) {
    overlayContainer.StackModule<PopupRewarded>();
    overlayContainer.StackModule<PopupInterstitial>();
  }
  overlayContainer.StackModule<ShadowBackground>();
}

void OverlayMinimal::OnEvent(OverlayScopeEvent overlayScopeEvent) {
  if (overlayScopeEvent == OverlayScopeEvent::countdownBeforePause) {
    const unsigned before = interruptions;
    eventAggregator->Publish(OverlayMasterEvent::countdownBeforePause);
    // The game's before-pause callback may have made a request that
    // interrupted the countdown: then it is over and there is nothing to hold.
    if (interruptions != before) return;
    countdownPauseHeld = true;
    eventAggregator->Publish(PauseSharedEvent::CreatePauseValue(EventSource::Countdown, true));
  } else if (overlayScopeEvent == OverlayScopeEvent::invokeInterstitial) {
    // Noted first: the ads wrapper may show, and an ad may fail or close,
    // inside the publications below.
    interstitialFromCountdown = true;
    countdownPauseHeld = false;
    eventAggregator->Publish(PauseSharedEvent::CreatePauseValue(EventSource::Countdown, false));
    InvokeInterstitial();
  }
}

void OverlayMinimal::OnEvent(AdsMasterEvent adsMasterEvent) {
  if (adsMasterEvent == AdsMasterEvent::interstitialClose ||
      adsMasterEvent == AdsMasterEvent::interstitialError) {
    if (interstitialFromCountdown) {
      interstitialFromCountdown = false;
      // Not from inside this announcement: the ads wrapper has yet to record
      // the close, run the caller's close callback, and the provider to clear
      // its visibility. A request made from the after-pause callback must
      // find the interstitial over.
      eventDispatcher->StopRoutine(afterPauseAnswer);
      afterPauseAnswer = eventDispatcher->StartWithDelay(
          [this] { eventAggregator->Publish(OverlayMasterEvent::countdownAfterPause); }, 0.0f);
    }
    return;
  }
  if (adsMasterEvent == AdsMasterEvent::interruptCountdown) {
    // A request came before the countdown asked for its ad: the countdown is
    // over, without one. A countdown whose ad is already on its way or on
    // screen is not touched: it ends with that ad.
    ++interruptions;
    overlayContainer.Resolve<CountdownInterstitial>()->StopCountdown();
    if (std::exchange(countdownPauseHeld, false))
      eventAggregator->Publish(PauseSharedEvent::CreatePauseValue(EventSource::Countdown, false));
    return;
  }
  if (adsMasterEvent.eventType != EventType::Invoke) return;
  switch (adsMasterEvent.eventSource) {
    case EventSource::Countdown: {
      // An answer still owed to an earlier countdown (it was interrupted by a
      // request from its close callback) must not end this one.
      eventDispatcher->StopRoutine(afterPauseAnswer);
      auto countdown = overlayContainer.Resolve<CountdownInterstitial>();
      countdown->StartCountdown(adsMasterEvent.warningSeconds, adsMasterEvent.pauseSeconds);
      // Shown while it runs: a countdown of no seconds has already ended and
      // hidden itself, and must not be left on screen.
      countdown->Visible = countdown->IsCountingDown();
      break;
    }
    case EventSource::Rewarded:
      eventAggregator->Publish(OverlayMasterEvent::rewardedLoading);
      if (engine::Application::isEditor()) {
        eventAggregator->Publish(AdsPlatformEvent::rewardedBegin);
        overlayContainer.Resolve<PopupRewarded>()->Visible = true;
      }
      break;
    case EventSource::Interstitial:
      interstitialFromCountdown = false;  // this interstitial is the caller's own
      InvokeInterstitial();
      break;
    default: break;
  }
}

void OverlayMinimal::OnEvent(PauseMasterEvent pauseMasterEvent) {
  if (!engine::Application::isEditor()) return;
  // While the application is unfocused or in the background nobody sees the
  // screen; the shade keeps what it had.
  if (pauseMasterEvent.pauseSources &&
      (pauseMasterEvent.pauseSources->contains(EventSource::ApplicationFocus) ||
       pauseMasterEvent.pauseSources->contains(EventSource::ApplicationPause)))
    return;
  overlayContainer.Resolve<ShadowBackground>()->Visible = pauseMasterEvent.pauseValue;
}

void OverlayMinimal::InvokeInterstitial() {
  eventAggregator->Publish(OverlayMasterEvent::interstitialLoading);
  if (engine::Application::isEditor()) {
    eventAggregator->Publish(AdsPlatformEvent::interstitialBegin);
    overlayContainer.Resolve<PopupInterstitial>()->Visible = true;
  }
}

}  // namespace zorva
