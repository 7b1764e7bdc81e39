#include "zorva/ads/AdsWrapper.hpp"

#include <exception>
#include <utility>

#include "engine/Application.hpp"
#include "zorva/kernel/Enums.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace zorva {
namespace {

// Interstitials closer together than this are refused.
constexpr double kInterstitialSpacingSeconds = 60.0;

bool InEditor() { return engine::Application::isEditor(); }

// Runs a stored callback from a copy: the callback may make a new request
// that replaces the stored one while it runs.
void Call(const AdsCallback& stored) {
  // Replacing a std::function while it runs would destroy the very closure being executed; the
  // local copy keeps it alive until the call returns.
  const AdsCallback callback = stored;
  if (callback) callback();
}

}  // namespace

AdsWrapper::AdsWrapper(std::shared_ptr<IEventAggregator> eventAggregator,
                       std::shared_ptr<IEventDispatcher> eventDispatcher,
                       std::shared_ptr<IRewardsTemplate> rewardsTemplate,
                       std::shared_ptr<RuntimeSettings> runtimeSettings)
    : eventAggregator(std::move(eventAggregator)),
      eventDispatcher(std::move(eventDispatcher)),
      runtimeSettings(std::move(runtimeSettings)),
      rewardsTemplate(std::move(rewardsTemplate)) {
  // The parameters hide the members of the same name and have already been moved from, so `this->`
  // is needed here: the bare name would be a null pointer.
  this->eventAggregator->Subscribe<AdsPlatformEvent>(*this);
  this->eventAggregator->Subscribe<OverlayMasterEvent>(*this);
  prerollRoutine = this->eventDispatcher->StartRoutine(PrerollHandler());
}

// Undoes the constructor's two subscriptions and its routine. StopRoutine is called even when the
// pre-roll watch ended long ago, so it has to accept a finished routine.
AdsWrapper::~AdsWrapper() {
  eventAggregator->Unsubscribe<AdsPlatformEvent>(*this);
  eventAggregator->Unsubscribe<OverlayMasterEvent>(*this);
  // The watch refers to this object; it must not outlive it.
  eventDispatcher->StopRoutine(prerollRoutine);
}

void AdsWrapper::Log(const std::string& message) {
  eventAggregator->Publish(LoggerSharedEvent::CreateMessage(*this, message));
}

void AdsWrapper::Warn(const std::string& message) {
  eventAggregator->Publish(LoggerSharedEvent::CreateWarning(*this, message));
}

void AdsWrapper::LogError(const std::string& message) {
  eventAggregator->Publish(LoggerSharedEvent::CreateError(*this, message));
}

// ---------------------------------------------------------------------------
// State

bool AdsWrapper::IsAdblockDetected() const { return IsAdblockDetectedByPlatform(); }
bool AdsWrapper::IsBannerVisible() const { return IsBannerVisibleByPlatform(); }
bool AdsWrapper::IsInterstitialVisible() const { return IsInterstitialVisibleByPlatform(); }
bool AdsWrapper::IsRewardedVisible() const { return IsRewardedVisibleByPlatform(); }

// With no close on record an interstitial is ready at once. The comparison is strict: after a
// close at 12:00:00, a request at 12:01:00 gives 60.0 > 60.0 and is refused, while one at 12:01:01
// passes. A failed interstitial leaves the recorded time as it was.
bool AdsWrapper::IsInterstitialReady() const {
  if (!lastInterstitialClose) return true;
  return Now().SecondsSince(*lastInterstitialClose) > kInterstitialSpacingSeconds;
}

std::optional<DateTime> AdsWrapper::GetLastRewardedClose(const std::string& tag) const {
  // Uses find because operator[] would insert an entry, which a const method cannot do. A tag has
  // an entry only after a rewarded close under it; failed videos and videos without a tag add
  // none.
  const auto it = lastRewardedCloseByTag.find(tag);
  return it == lastRewardedCloseByTag.end() ? std::nullopt : it->second;
}

// ---------------------------------------------------------------------------
// The platform layer: the provider outside the editor, a stand-in inside it.

bool AdsWrapper::IsAdblockDetectedByPlatform() const {
  // Detection never stops a request in this class: the Invoke methods log a warning and carry on.
  return InEditor() ? runtimeSettings->EditorAdblockDetected : IsAdblockDetectedExtern();
}

// In the editor nothing counts as visible, here and in the two similar queries below, so the
// "already visible" checks of banners, interstitials and videos never refuse a request there.
bool AdsWrapper::IsBannerVisibleByPlatform() const { return InEditor() ? false : IsBannerVisibleExtern(); }

void AdsWrapper::InvokeBannerByPlatform() {
  if (InEditor())
    Log("Banner is not implemented in Editor.");
  else
    InvokeBannerExtern();
}

void AdsWrapper::DisableBannerByPlatform() {
  if (InEditor())
    Log("Banner is not implemented in Editor.");
  else
    DisableBannerExtern();
}

bool AdsWrapper::IsInterstitialVisibleByPlatform() const {
  return InEditor() ? false : IsInterstitialVisibleExtern();
}

// Only announces the request. The provider's hook is called later, when OnEvent receives the
// Loading answer.
void AdsWrapper::InvokeInterstitialByPlatform() {
  eventAggregator->Publish(AdsMasterEvent::invokeInterstitial);
}

void AdsWrapper::InvokeCountdownByPlatform(int warningSeconds, int pauseSeconds) {
  eventAggregator->Publish(AdsMasterEvent::InvokeCountdown(warningSeconds, pauseSeconds));
  // Until the overlay's after-pause answer (it comes when the countdown's
  // interstitial closes or fails) or an interruption.
  isCountdownVisible = true;
}

bool AdsWrapper::IsRewardedVisibleByPlatform() const {
  return InEditor() ? false : IsRewardedVisibleExtern();
}

void AdsWrapper::InvokeRewardedByPlatform() { eventAggregator->Publish(AdsMasterEvent::invokeRewarded); }

AdsWrapper::CountdownRelease AdsWrapper::InterruptCountdown() {
  // The overlay stops a countdown that still counts and lets its pause go.
  eventAggregator->Publish(AdsMasterEvent::interruptCountdown);
  isCountdownVisible = false;
  CountdownRelease owed;
  Request& r = interstitialRequest;
  if (r.live && r.counting) {
    // Its ad was never asked for: the countdown ends here, without one, and
    // its caller is released as for a refused request.
    Log("Countdown interrupted.");
    r.live = false;
    owed.close = interstitialClose;
    owed.afterPause = TakeAfterPause();
  }
  // A countdown whose ad is on its way or on screen ends with that ad.
  return owed;
}

AdsCallback AdsWrapper::TakeAfterPause() {
  countdownBeforePauseOwed = false;
  return std::exchange(countdownAfterPauseOwed, false) ? countdownAfterPause : AdsCallback{};
}

void AdsWrapper::Release(const CountdownRelease& owed) {
  Call(owed.close);
  Call(owed.afterPause);
}

// ---------------------------------------------------------------------------
// Pre-roll

engine::Routine AdsWrapper::PrerollHandler() {
  // The provider cannot be asked while this base part is still being built
  // (its operations are not there yet), so the watch begins with the first frame.
  co_await engine::NextFrame{};
  Log("PrerollHandler called.");
  // The watch looks once, on its first frame after the start. An interstitial that becomes visible
  // later is not taken for a pre-roll.
  if (!IsInterstitialVisibleByPlatform()) {
    prerollWatching = false;
    Log("Preroll is not visible.");
    co_return;
  }
  Log("Preroll is visible.");
  eventAggregator->Publish(PauseSharedEvent::CreatePauseValue(EventSource::Preroll, true));
  while (IsInterstitialVisibleByPlatform()) co_await engine::NextFrame{};
  // Cleared as soon as the pre-roll is gone, so that a later begin event without a request is
  // refused and not adopted as another pre-roll.
  prerollWatching = false;
  Log("Preroll is not visible.");
  eventAggregator->Publish(PauseSharedEvent::CreatePauseValue(EventSource::Preroll, false));
  // The pre-roll counts for the spacing too: an interstitial asked for 30 seconds after it is
  // refused.
  lastInterstitialClose = Now();
}

// ---------------------------------------------------------------------------
// Banner

void AdsWrapper::InvokeBanner() {
  Log("InvokeBanner called.");
  if (IsBannerVisibleByPlatform()) {
    Warn("Banner is already visible.");
    return;
  }
  Log("Playing banner.");
  InvokeBannerByPlatform();
}

void AdsWrapper::RefreshBanner() { Log("RefreshBanner called."); }

void AdsWrapper::DisableBanner() {
  Log("DisableBanner called.");
  if (!IsBannerVisibleByPlatform()) {
    Warn("Banner is not visible.");
    return;
  }
  Log("Disabling banner.");
  DisableBannerByPlatform();
}

// ---------------------------------------------------------------------------
// Interstitial and countdown

void AdsWrapper::InvokeInterstitial(AdsCallback onAnyClose) {
  Log("InvokeInterstitial (base) called.");
  if (IsAdblockDetectedByPlatform()) Warn("Adblock detected.");
  CountdownRelease owed;
  if (isCountdownVisible) owed = InterruptCountdown();
  if (IsInterstitialVisibleByPlatform()) {
    Warn("Interstitial is already visible.");
  } else if (IsInterstitialReady()) {
    Log("Playing interstitial.");
    const bool takeOver = ShowPending(interstitialRequest);
    // A countdown whose request this one replaces (taking its ad over; in the
    // editor, where nothing reads visible, even one on screen) is over: its
    // pause pairing closes.
    if (interstitialRequest.live && !owed.afterPause) owed.afterPause = TakeAfterPause();
    interstitialClose = std::move(onAnyClose);
    interstitialRequest = Request{.live = true, .asked = takeOver, .inherited = takeOver};
    InvokeInterstitialByPlatform();
  } else {
    Warn("Interstitial is not ready.");
    Call(onAnyClose);
  }
  // Last, so that a request made from these callbacks finds this one made.
  Release(owed);
}

void AdsWrapper::InvokeInterstitial(bool ignoreOnce, AdsCallback onAnyClose) {
  Log(std::string("InvokeInterstitial (ignore once ") + BoolText(ignoreOnce) + ") called.");
  InvokeInterstitial(std::move(onAnyClose));
}

void AdsWrapper::InvokeCountdown(int warningSeconds, int pauseSeconds, AdsCallback onAnyClose,
                                 AdsCallback beforePause, AdsCallback afterPause) {
  Log("InvokeInterstitial (cooldown) called.");
  if (IsAdblockDetectedByPlatform()) Warn("Adblock detected.");
  // Also refused while a live request's ad has begun and not ended (in the
  // editor nothing reads visible, yet its popup is on screen) and while a
  // video is on its way: the countdown's ad would follow it, or come over it,
  // as soon as it shows.
  if (isCountdownVisible || IsInterstitialVisibleByPlatform() || IsRewardedVisibleByPlatform() ||
      OnScreen(interstitialRequest) || OnScreen(rewardedRequest) || ShowPending(rewardedRequest)) {
    Warn("Ad is already visible.");
    return;
  }
  if (IsInterstitialReady()) {
    Log("Playing countdown interstitial.");
    // An interstitial on its way leaves nothing to count down to: the
    // countdown takes that ad over as a countdown of no seconds, so the ad
    // still pauses the game and no second one is asked for.
    const bool takeOver = ShowPending(interstitialRequest);
    CountdownRelease owed;
    // An earlier countdown's after-pause callback, if still owed, runs now:
    // this one replaces its callbacks (and the overlay drops the answer it
    // had yet to give for it).
    owed.afterPause = TakeAfterPause();
    interstitialClose = std::move(onAnyClose);
    countdownBeforePause = std::move(beforePause);
    countdownAfterPause = std::move(afterPause);
    interstitialRequest = Request{.live = true, .counting = true, .asked = takeOver, .inherited = takeOver};
    countdownBeforePauseOwed = true;
    countdownAfterPauseOwed = false;  // owed once the before-pause callback has run
    if (takeOver) {
      Log("An interstitial is already on its way: the countdown is skipped.");
      InvokeCountdownByPlatform(0, 0);
    } else {
      InvokeCountdownByPlatform(warningSeconds, pauseSeconds);
    }
    Release(owed);
  } else {
    Warn("Interstitial is not ready.");
    Call(onAnyClose);
  }
}

// ---------------------------------------------------------------------------
// Rewarded

void AdsWrapper::InvokeRewarded(std::string tag, AdsCallback onNotReady, AdsCallback onAnyClose) {
  // The closure holds its own copy of the tag, because the parameter is moved into the next call
  // below.
  AdsCallback reward = [this, tag] {
    // A reward the template cannot pay must not break the ad's close.
    try {
      rewardsTemplate->GiveReward(tag);
    } catch (const std::exception& e) {
      LogError(e.what());
    } catch (...) {
      LogError("The reward (" + tag + ") failed.");
    }
  };
  Log("InvokeRewarded switch(" + tag + ") called.");
  InvokeRewarded(std::move(reward), std::move(onNotReady), std::move(onAnyClose), std::move(tag));
}

void AdsWrapper::InvokeRewarded(AdsCallback onSuccess, AdsCallback /*onNotReady*/, AdsCallback onAnyClose,
                                std::string tag) {
  Log("InvokeRewarded action(" + tag + ") called.");
  CountdownRelease owed;
  if (isCountdownVisible) owed = InterruptCountdown();
  if (IsRewardedVisibleByPlatform()) {
    Warn("Rewarded is already visible.");
  } else {
    Log("Playing rewarded " + tag + ".");
    rewardTag = std::move(tag);
    rewardedSuccess = std::move(onSuccess);
    rewardedClose = std::move(onAnyClose);
    const bool takeOver = ShowPending(rewardedRequest);
    rewardedRequest = Request{.live = true, .asked = takeOver, .inherited = takeOver};
    if (IsAdblockDetectedByPlatform()) Warn("Adblock detected.");
    InvokeRewardedByPlatform();
  }
  // Last, so that a request made from these callbacks finds this one made.
  Release(owed);
}

void AdsWrapper::InvokeRewarded(AdsCallback onSuccess, AdsCallback onNotReady, std::string tag) {
  Log("InvokeRewarded action(" + tag + ") called.");
  // The empty close callback selects the four-argument overload, which logs the same line again,
  // so one call here gives two log lines.
  InvokeRewarded(std::move(onSuccess), std::move(onNotReady), AdsCallback{}, std::move(tag));
}

// ---------------------------------------------------------------------------
// Events

bool AdsWrapper::OnScreen(const Request& request) { return request.live && request.begun; }

bool AdsWrapper::ShowPending(const Request& replaced) {
  // True between asking the provider and its begin event. A request that has ended, has begun, or
  // still waits for Loading gives false.
  return replaced.live && replaced.asked && !replaced.begun;
}

// Returns `fits` unchanged and warns when it is false. Callers work out `why` beforehand even for
// accepted events, so its text means something only on refusal.
bool AdsWrapper::Accepts(bool fits, const std::string& event, const char* why) {
  if (!fits) Warn(event + " ignored: " + why + ".");
  return fits;
}

void AdsWrapper::OnEvent(OverlayMasterEvent e) {
  const EventSource source = e.eventSource;
  const EventType type = e.eventType;
  if (type == EventType::Loading &&
      (source == EventSource::Interstitial || source == EventSource::Countdown)) {
    // The provider is asked once per request: a second loading answer would
    // start another ad that nobody waits for. A request that took over a show
    // on its way asks for nothing.
    Request& r = interstitialRequest;
    if (r.live && std::exchange(r.inherited, false)) {
      r.counting = false;  // its ad, asked for by the request it replaced, is on its way
      return;
    }
    if (!Accepts(r.live && !r.asked, "Interstitial loading",
                 r.live ? "the interstitial was already asked for" : "no interstitial was requested"))
      return;
    r.counting = false;
    r.asked = true;
    if (InEditor())
      eventAggregator->Publish(AdsMasterEvent::interstitialBegin);
    else
      InvokeInterstitialExtern();
  } else if (type == EventType::Loading && source == EventSource::Rewarded) {
    Request& r = rewardedRequest;
    if (r.live && std::exchange(r.inherited, false)) return;  // its video is on its way
    if (!Accepts(r.live && !r.asked, "Rewarded loading",
                 r.live ? "the video was already asked for" : "no rewarded video was requested"))
      return;
    r.asked = true;
    if (InEditor())
      eventAggregator->Publish(AdsMasterEvent::rewardedBegin);
    else
      InvokeRewardedExtern();
  } else if (source == EventSource::Countdown && type == EventType::BeforePause) {
    // Once per accepted countdown; from then on its after-pause callback is owed.
    if (std::exchange(countdownBeforePauseOwed, false)) {
      countdownAfterPauseOwed = true;
      Call(countdownBeforePause);
    }
  } else if (source == EventSource::Countdown && type == EventType::AfterPause) {
    isCountdownVisible = false;
    if (std::exchange(countdownAfterPauseOwed, false)) Call(countdownAfterPause);
  }
}

void AdsWrapper::EndInterstitial(bool closed) {
  // Ended before anything is published or called, so a repeated close is refused and a request
  // made by the close callback keeps its own live record.
  interstitialRequest.live = false;
  if (closed) {
    Log("Platform interstitial close.");
    eventAggregator->Publish(AdsMasterEvent::interstitialClose);
    // Recorded before the close callback runs, so an interstitial requested from that callback is
    // refused by the spacing.
    lastInterstitialClose = Now();
  } else {
    // No close time: a new interstitial may be asked for at once.
    Log("Platform interstitial error.");
    eventAggregator->Publish(AdsMasterEvent::interstitialError);
  }
  Call(interstitialClose);
}

void AdsWrapper::PayReward() {
  // Marked before the callback: if that callback makes a new request, the record is replaced, and
  // marking it afterwards would count the new video as paid.
  rewardedRequest.paid = true;
  Call(rewardedSuccess);
}

void AdsWrapper::EndRewarded(bool closed) {
  Request& r = rewardedRequest;
  r.live = false;
  if (closed) {
    Log("Platform rewarded close.");
    eventAggregator->Publish(AdsMasterEvent::rewardedClose);
    const DateTime now = Now();
    lastRewardedClose = now;
    // Videos without a tag update only lastRewardedClose.
    if (!rewardTag.empty()) lastRewardedCloseByTag[rewardTag] = now;
  } else {
    // A failed video still pays (once): success, then close.
    Log("Platform rewarded error.");
    eventAggregator->Publish(AdsMasterEvent::rewardedError);
    // Begin, Success, Error pays once, at Success; Begin, Error pays here. A normal close without
    // an earlier Success pays nothing.
    if (!r.paid) PayReward();
  }
  Call(rewardedClose);
}

void AdsWrapper::OnEvent(AdsPlatformEvent e) {
  if (e.eventSource == EventSource::Interstitial) {
    Request& r = interstitialRequest;
    // An interstitial shown before anyone asked, while the pre-roll watch is
    // on, is the pre-roll: it is taken as a request of its own, with no
    // caller to tell when it ends.
    if (e.eventType == EventType::Begin && !r.live && prerollWatching) {
      // `asked` is set because the provider is already showing the ad, so a Loading answer must
      // not start another. The begin case below then accepts this same event.
      r = Request{.live = true, .asked = true};
      // Drops the callback left by an earlier request, which would otherwise run when the pre-roll
      // ends.
      interstitialClose = {};
    }
    // Tested in this order because `counting` means nothing once the request has ended. The last
    // text can appear only for a begin event, since a close or error is accepted whenever the
    // first two reasons do not apply.
    const char* why = !r.live      ? "no interstitial is waiting for it"
                      : r.counting ? "the countdown has not asked for its interstitial yet"
                                   : "the interstitial has already begun";
    switch (e.eventType) {
      case EventType::Begin:
        if (!Accepts(r.live && !r.counting && !r.begun, "Platform interstitial begin", why)) return;
        r.begun = true;
        Log("Platform interstitial begin.");
        eventAggregator->Publish(AdsMasterEvent::interstitialBegin);
        break;
      case EventType::Close:
      case EventType::Error:
        // A begin is not required, so an ad that fails before it is shown still ends its request
        // and runs the close callback.
        if (!Accepts(r.live && !r.counting,
                     e.eventType == EventType::Close ? "Platform interstitial close"
                                                     : "Platform interstitial error",
                     why))
          return;
        EndInterstitial(e.eventType == EventType::Close);
        break;
      // Other types, such as Success, which pays only for rewarded videos, are passed over without
      // a warning.
      default: break;
    }
  } else if (e.eventSource == EventSource::Rewarded) {
    Request& r = rewardedRequest;
    switch (e.eventType) {
      case EventType::Begin:
        if (!Accepts(r.live && !r.begun, "Platform rewarded begin",
                     r.live ? "the video has already begun" : "no rewarded video is waiting for it"))
          return;
        r.begun = true;
        Log("Platform rewarded begin.");
        eventAggregator->Publish(AdsMasterEvent::rewardedBegin);
        break;
      case EventType::Success:
        // `paid` stops a second Success from paying twice. After the close, `live` is false and a
        // late Success is refused as well.
        if (!Accepts(r.live && !r.paid, "Platform rewarded success",
                     r.live ? "the reward was already paid" : "no rewarded video is waiting for it"))
          return;
        Log("Platform rewarded success.");
        PayReward();
        break;
      case EventType::Close:
      case EventType::Error:
        if (!Accepts(r.live,
                     e.eventType == EventType::Close ? "Platform rewarded close" : "Platform rewarded error",
                     "no rewarded video is waiting for it"))
          return;
        EndRewarded(e.eventType == EventType::Close);
        break;
      default: break;
    }
  }
}

}  // namespace zorva
