// WebPageAds: the ads provider of a game hosted by a web page (a portal),
// over the page bridge in both directions.
//
// Requests go out to the page as scene-to-page events
// (engine::Application::SendToPage), with an empty value:
//   "InvokeInterstitial"   show an interstitial (also the end of a countdown)
//   "InvokeRewarded"       show a rewarded video
//   "InvokeBanner"         show the banner
//   "DisableBanner"        hide it
// The page answers through JSCallbacks as it answers any portal SDK's
// callbacks: OnInterstitialEvent "Begin", "Close" or "Error", and
// OnRewardedEvent "Begin", "Success", "Close" or "Error". Those become the
// AdsPlatformEvents the wrapper already follows, so the pause template stops
// and restores the game around the ad, interstitials keep their spacing and
// a video pays once.
//
// A page that does not take a request (no portal hook: the send answers
// false) ends it at once as a failure (AdsPlatformEvent error), after one
// line saying so, as the mobile adapter does when nothing is loaded: nobody
// waits for a close that would never come. A banner the page does not take
// stays not visible.
//
// Visibility follows the page's answers to this provider's own requests: an
// interstitial or video reads visible from its begin until its close or
// error (the flag changes after the wrapper has seen the event, as with the
// mobile adapter). A banner reads visible from a taken show until a hide.
// It finds no ad blocker.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "zorva/ads/AdsWrapper.hpp"

namespace zorva {

class WebPageAds final : public AdsWrapper {
 public:
  // The names of the scene-to-page events this provider sends.
  static constexpr const char* kInvokeInterstitial = "InvokeInterstitial";
  static constexpr const char* kInvokeRewarded = "InvokeRewarded";
  static constexpr const char* kInvokeBanner = "InvokeBanner";
  static constexpr const char* kDisableBanner = "DisableBanner";

  WebPageAds(std::shared_ptr<IEventAggregator> eventAggregator,
             std::shared_ptr<IEventDispatcher> eventDispatcher,
             std::shared_ptr<IRewardsTemplate> rewardsTemplate,
             std::shared_ptr<RuntimeSettings> runtimeSettings);

  using AdsWrapper::OnEvent;
  // The page's answers: the wrapper takes them first, then the visibility
  // flags follow.
  void OnEvent(AdsPlatformEvent adsPlatformEvent) override;

 protected:
  bool IsAdblockDetectedExtern() const override { return false; }
  bool IsBannerVisibleExtern() const override { return isBannerVisible; }
  void InvokeBannerExtern() override;
  void DisableBannerExtern() override;
  bool IsInterstitialVisibleExtern() const override { return isInterstitialVisible; }
  void InvokeInterstitialExtern() override;
  bool IsRewardedVisibleExtern() const override { return isRewardedVisible; }
  void InvokeRewardedExtern() override;

 private:
  // Sends one request; false (after a line saying so) when the page did not take it.
  bool Send(const char* event, const char* what);
  void Log(const std::string& message);

  bool isBannerVisible = false;
  bool isInterstitialVisible = false;
  bool isRewardedVisible = false;
  // A request the page took and has not answered with its end yet.
  bool interstitialAsked = false;
  bool rewardedAsked = false;
};

}  // namespace zorva
