/*
 * Answers ad requests without showing an ad: each call publishes a log line and returns at once.
 * Interstitial and countdown requests run their finish callback straight away so the caller's flow
 * goes on, while rewarded requests run the not-ready callback and never the success one.
 */
#include "zorva/ads/DecoyAds.hpp"

#include "zorva/kernel/Events.hpp"

namespace zorva {
namespace {

// Callbacks are optional: an empty one is skipped.
void Run(const AdsCallback& callback) {
  if (callback) callback();
}

}  // namespace

DecoyAds::DecoyAds(std::shared_ptr<IEventAggregator> eventAggregator)
    : eventAggregator(std::move(eventAggregator)) {}

void DecoyAds::Log(const std::string& message) {
  eventAggregator->Publish(LoggerSharedEvent::CreateMessage(*this, message));
}

void DecoyAds::EnableNoAds() { Log("EnableNoAds called."); }
void DecoyAds::DisableNoAds() { Log("DisableNoAds called."); }
void DecoyAds::InvokeBanner() { Log("InvokeBanner called."); }
void DecoyAds::RefreshBanner() { Log("RefreshBanner called."); }
void DecoyAds::DisableBanner() { Log("DisableBanner called."); }

void DecoyAds::InvokeInterstitial(AdsCallback onAdFinish) {
  Log("InvokeInterstitial called.");
  Run(onAdFinish);
}

void DecoyAds::InvokeInterstitial(bool /*ignoreOnce*/, AdsCallback onAdFinish) {
  Log("InvokeInterstitial called.");
  Run(onAdFinish);
}

// No countdown takes place, so the two pause callbacks are not run and the finish callback follows
// directly.
void DecoyAds::InvokeCountdown(int /*warningSeconds*/, int /*pauseSeconds*/, AdsCallback onAdFinish,
                               AdsCallback /*beforePause*/, AdsCallback /*afterPause*/) {
  Log("InvokeCountdown called.");
  Run(onAdFinish);
}

// With no ad opened there is nothing to close, so onAnyClose is dropped before the shorter
// overload takes over.
void DecoyAds::InvokeRewarded(std::string rewardTag, AdsCallback onNotReady, AdsCallback /*onAnyClose*/) {
  InvokeRewarded(rewardTag, onNotReady);
}

void DecoyAds::InvokeRewarded(AdsCallback onSuccess, AdsCallback onNotReady, AdsCallback /*onAnyClose*/,
                              std::string rewardTag) {
  InvokeRewarded(onSuccess, onNotReady, rewardTag);
}

void DecoyAds::InvokeRewarded(const std::string& rewardTag, const AdsCallback& onNotReady) {
  Log("InvokeRewarded switch(" + rewardTag + ") called.");
  Run(onNotReady);
}

// onSuccess stays unused, so no reward is given without an ad. The word "action" in the log tells
// this overload from the "switch" one.
void DecoyAds::InvokeRewarded(const AdsCallback& /*onSuccess*/, const AdsCallback& onNotReady,
                              const std::string& rewardTag) {
  Log("InvokeRewarded action(" + rewardTag + ") called.");
  Run(onNotReady);
}

}  // namespace zorva
