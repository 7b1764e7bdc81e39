// AdsWrapper: the platform-neutral half of every real ads provider.
//
// It keeps the state of the current requests (the caller's callbacks, the
// reward tag, the close times, the countdown flag), spaces interstitials at
// least 60 seconds apart, and runs every request as a handshake on the bus:
//   1. it announces the request (AdsMasterEvent invokeInterstitial,
//      invokeRewarded or InvokeCountdown);
//   2. the overlay answers with an OverlayMasterEvent (loading; for a
//      countdown, before-pause and at its end loading);
//   3. on the loading answer it calls the provider's Invoke...Extern;
//   4. the provider reports outcomes as AdsPlatformEvents, which become
//      AdsMasterEvent announcements, close times and the caller's callbacks.
// The whole handshake may run inside the request call: the callbacks are
// stored before the announcement.
//
// A provider derives from it and supplies the eight ...Extern operations.
// Inside the editor (--editor) they are never called: visibility reads false,
// banners only log, and the overlay's editor popups play the ad.
//
// Every log line is a LoggerSharedEvent whose source is the provider object,
// so it names the concrete class ("AppodealAds"). A new accepted request of
// a kind replaces the callbacks of the earlier one.
//
// One ending per request: the wrapper keeps where the live interstitial (or
// countdown, or pre-roll) and the live rewarded request stand, and takes from
// the provider only the events that fit: a begin once, a reward once, and one
// close or error that ends the request. So a request pays at most once, runs
// its close callback once and is announced begun and ended once (the pause
// template holds its source once and lets it go once), whatever the provider
// sends. Anything else (a second close, a reward after the close, a begin
// twice, a close while a countdown still counts, a second loading answer) is
// logged as one warning "... ignored: <why>." and changes nothing.
//
// Replacing requests. A request of a kind made while the provider is still
// on its way to show the previous one of that kind (asked, not yet shown)
// takes that show over, callbacks and all, rather than asking for a second
// ad; a countdown takes over an interstitial on its way so (it has nothing
// left to count down to, and runs as a countdown of no seconds). An
// interstitial or rewarded request made while a countdown still counts
// interrupts it: the overlay stops the count and lets its pause go, and the
// countdown ends without an ad, releasing its caller (its close callback,
// then its after-pause callback if its before-pause one ran) once the new
// request is made. A countdown whose ad is already asked for ends with that
// ad. So every countdown whose before-pause callback ran gets its
// after-pause callback exactly once, and every ad the provider shows is one
// a live request waits for, whose begin the pause template follows.
//
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Routine.hpp"
#include "zorva/ads/IAds.hpp"
#include "zorva/ads/IRewardsTemplate.hpp"
#include "zorva/kernel/EventAggregator.hpp"
#include "zorva/kernel/EventDispatcher.hpp"
#include "zorva/kernel/Events.hpp"
#include "zorva/time/DateTime.hpp"

namespace zorva {

class RuntimeSettings;

class AdsWrapper : public IAds, public ISubscriber<AdsPlatformEvent>, public ISubscriber<OverlayMasterEvent> {
 public:
  // Subscribes to AdsPlatformEvent and OverlayMasterEvent and starts the
  // pre-roll watch, which looks at the provider from the first frame on.
  AdsWrapper(std::shared_ptr<IEventAggregator> eventAggregator,
             std::shared_ptr<IEventDispatcher> eventDispatcher,
             std::shared_ptr<IRewardsTemplate> rewardsTemplate,
             std::shared_ptr<RuntimeSettings> runtimeSettings);
  // Unsubscribes and stops the pre-roll watch.
  ~AdsWrapper() override;
  AdsWrapper(const AdsWrapper&) = delete;
  AdsWrapper& operator=(const AdsWrapper&) = delete;

  // In the editor: RuntimeSettings::EditorAdblockDetected.
  bool IsAdblockDetected() const override;
  bool IsNoAdsActive() const override { return false; }
  bool IsPreloaderVisible() const override { return false; }
  bool IsBannerReady() const override { return true; }
  bool IsBannerVisible() const override;
  // True before any close; else only when more than 60.0 seconds have passed
  // since the last one (exactly 60 is not enough).
  bool IsInterstitialReady() const override;
  bool IsInterstitialVisible() const override;
  // From an accepted countdown request until the overlay's after-pause
  // answer (once its ad has ended) or an interruption by another request.
  bool IsCountdownVisible() const override { return isCountdownVisible; }
  bool IsRewardedReady() const override { return true; }
  bool IsRewardedVisible() const override;

  // Accepted and ignored; nothing is logged.
  void EnableNoAds() override {}
  void DisableNoAds() override {}

  // Refused with a warning while a banner shows.
  void InvokeBanner() override;
  // Only logs.
  void RefreshBanner() override;
  // Refused with a warning while no banner shows.
  void DisableBanner() override;

  std::optional<DateTime> GetLastInterstitialClose() const override { return lastInterstitialClose; }
  // Refused while an interstitial shows (the callback is dropped) and, with
  // "Interstitial is not ready.", within the spacing (the callback runs at
  // once). Interrupts a countdown that still counts first; takes over an
  // interstitial (or a countdown's) on its way.
  void InvokeInterstitial(AdsCallback onAnyClose) override;
  void InvokeInterstitial(bool ignoreOnce, AdsCallback onAnyClose) override;
  // Refused with "Ad is already visible." while a countdown or any ad shows,
  // or a rewarded video is on its way (no callback runs), and within the
  // spacing as InvokeInterstitial. With an interstitial on its way it skips
  // its count and takes that ad over.
  void InvokeCountdown(int warningSeconds, int pauseSeconds, AdsCallback onAnyClose, AdsCallback beforePause,
                       AdsCallback afterPause) override;

  std::optional<DateTime> GetLastRewardedClose() const override { return lastRewardedClose; }
  std::optional<DateTime> GetLastRewardedClose(const std::string& rewardTag) const override;
  // The success pays the template's reward for the tag; a reward the template
  // cannot pay is logged as an error. `onNotReady` is never called.
  void InvokeRewarded(std::string rewardTag, AdsCallback onNotReady, AdsCallback onAnyClose) override;
  // Refused while a rewarded video shows (nothing is stored). Otherwise it
  // replaces the tag and both callbacks of any earlier request. Interrupts a
  // countdown that still counts first. `onNotReady` is never called.
  void InvokeRewarded(AdsCallback onSuccess, AdsCallback onNotReady, AdsCallback onAnyClose,
                      std::string rewardTag) override;
  // Logs, then the four-argument form with no close callback.
  void InvokeRewarded(AdsCallback onSuccess, AdsCallback onNotReady, std::string rewardTag);

  // The overlay's answers: loading shows the ad, the countdown steps run
  // their callbacks.
  void OnEvent(OverlayMasterEvent overlayMasterEvent) override;
  // The provider's outcomes.
  void OnEvent(AdsPlatformEvent adsPlatformEvent) override;

 protected:
  virtual bool IsAdblockDetectedExtern() const = 0;
  virtual bool IsBannerVisibleExtern() const = 0;
  // Shows the banner if one is ready; otherwise nothing.
  virtual void InvokeBannerExtern() = 0;
  virtual void DisableBannerExtern() = 0;
  // Includes a pre-roll; polled every frame while the pre-roll watch runs.
  virtual bool IsInterstitialVisibleExtern() const = 0;
  // Starts an interstitial; later AdsPlatformEvent begin and close, or error.
  // With no ad ready it may do nothing, and then no event follows.
  virtual void InvokeInterstitialExtern() = 0;
  virtual bool IsRewardedVisibleExtern() const = 0;
  // Starts a rewarded video; later begin, success when earned, close, or
  // error. With no video ready it may do nothing.
  virtual void InvokeRewardedExtern() = 0;

  // The local wall-clock time, read for every close time and spacing check.
  virtual DateTime Now() const { return DateTime::Now(); }

  // The collaborators, shared with the module container.
  std::shared_ptr<IEventAggregator> eventAggregator;
  std::shared_ptr<IEventDispatcher> eventDispatcher;
  std::shared_ptr<RuntimeSettings> runtimeSettings;
  std::shared_ptr<IRewardsTemplate> rewardsTemplate;

 private:
  bool IsAdblockDetectedByPlatform() const;
  bool IsBannerVisibleByPlatform() const;
  void InvokeBannerByPlatform();
  void DisableBannerByPlatform();
  bool IsInterstitialVisibleByPlatform() const;
  void InvokeInterstitialByPlatform();
  void InvokeCountdownByPlatform(int warningSeconds, int pauseSeconds);
  bool IsRewardedVisibleByPlatform() const;
  void InvokeRewardedByPlatform();

  // What a countdown that ends without its own ad still owes its caller.
  struct CountdownRelease {
    AdsCallback close;
    AdsCallback afterPause;
  };
  // Announces the interruption (the overlay stops a countdown that still
  // counts). A countdown that had not asked for its ad yet ends here: what it
  // owes is returned, to be run once the interrupting request is made.
  CountdownRelease InterruptCountdown();
  // The after-pause callback if the countdown's before-pause one ran and the
  // pair is still open (it is closed by this); none otherwise.
  AdsCallback TakeAfterPause();
  // Runs the close callback, then the after-pause one.
  void Release(const CountdownRelease& owed);
  engine::Routine PrerollHandler();

  void Log(const std::string& message);
  void Warn(const std::string& message);
  void LogError(const std::string& message);

  std::string rewardTag;
  AdsCallback rewardedSuccess;
  AdsCallback rewardedClose;
  std::optional<DateTime> lastRewardedClose;
  std::map<std::string, std::optional<DateTime>> lastRewardedCloseByTag;
  AdsCallback interstitialClose;
  AdsCallback countdownBeforePause;
  AdsCallback countdownAfterPause;
  std::optional<DateTime> lastInterstitialClose;
  bool isCountdownVisible = false;
  engine::RoutineHandle prerollRoutine;

  // Where the live request of one kind stands.
  struct Request {
    bool live = false;      // accepted and not ended yet
    bool counting = false;  // a countdown whose ad is not asked for yet
    bool asked = false;     // the overlay's loading answer came: the provider was asked
    bool begun = false;     // the provider reported it shown
    bool paid = false;      // rewarded: the reward went out
    // Its show was asked for by the request it replaced: its own loading
    // answer asks for nothing more.
    bool inherited = false;
  };
  // Whether the provider was asked to show `replaced` and has not reported it
  // shown yet: a request that replaces it takes that show over rather than
  // asking for a second ad (which would fail, or play unasked for).
  static bool ShowPending(const Request& replaced);
  // Whether the request's ad has begun and not ended.
  static bool OnScreen(const Request& request);
  // Whether an event of the live request may come now; else logs why not.
  bool Accepts(bool fits, const std::string& event, const char* why);
  void EndInterstitial(bool closed);
  void EndRewarded(bool closed);
  void PayReward();

  Request interstitialRequest;  // a plain interstitial, a countdown or the pre-roll
  Request rewardedRequest;
  // The countdown's pair of callbacks: before-pause is owed from the request
  // until it runs; after-pause from then until the countdown ends (its ad
  // closes or fails, or a request interrupts it or takes its ad over).
  bool countdownBeforePauseOwed = false;
  bool countdownAfterPauseOwed = false;
  // From construction until the pre-roll watch is over: an interstitial shown
  // without a request is the pre-roll.
  bool prerollWatching = true;
};

}  // namespace zorva
