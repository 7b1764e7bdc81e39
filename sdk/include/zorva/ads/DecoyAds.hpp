// DecoyAds: the ads provider of platforms that have none.
//
// Every operation logs one line and answers at once, inside the call, without
// showing anything: an interstitial or countdown request reports its close,
// a rewarded request reports not ready and never pays or closes. It publishes
// nothing but log lines, so no ad pause is ever held. Every state reads false,
// and no close time is ever recorded.
#pragma once

#include <memory>
#include <string>

#include "zorva/ads/IAds.hpp"
#include "zorva/kernel/EventAggregator.hpp"

namespace zorva {

class DecoyAds final : public IAds {
 public:
  explicit DecoyAds(std::shared_ptr<IEventAggregator> eventAggregator);

  bool IsAdblockDetected() const override { return isAdblockDetected; }
  bool IsNoAdsActive() const override { return isNoAdsActive; }
  bool IsPreloaderVisible() const override { return isPreloaderVisible; }
  bool IsBannerReady() const override { return isBannerReady; }
  bool IsBannerVisible() const override { return isBannerVisible; }
  bool IsInterstitialReady() const override { return isInterstitialReady; }
  bool IsInterstitialVisible() const override { return isInterstitialVisible; }
  bool IsCountdownVisible() const override { return isCountdownVisible; }
  bool IsRewardedReady() const override { return isRewardedReady; }
  bool IsRewardedVisible() const override { return isRewardedVisible; }

  void EnableNoAds() override;
  void DisableNoAds() override;
  void InvokeBanner() override;
  void RefreshBanner() override;
  void DisableBanner() override;

  std::optional<DateTime> GetLastInterstitialClose() const override { return std::nullopt; }
  // Runs `onAdFinish` at once.
  void InvokeInterstitial(AdsCallback onAdFinish) override;
  void InvokeInterstitial(bool ignoreOnce, AdsCallback onAdFinish) override;
  // Runs `onAdFinish` at once; the countdown callbacks never run.
  void InvokeCountdown(int warningSeconds, int pauseSeconds, AdsCallback onAdFinish, AdsCallback beforePause,
                       AdsCallback afterPause) override;

  std::optional<DateTime> GetLastRewardedClose() const override { return std::nullopt; }
  std::optional<DateTime> GetLastRewardedClose(const std::string&) const override { return std::nullopt; }
  // Each rewarded form runs only `onNotReady`, at once.
  void InvokeRewarded(std::string rewardTag, AdsCallback onNotReady, AdsCallback onAnyClose) override;
  void InvokeRewarded(AdsCallback onSuccess, AdsCallback onNotReady, AdsCallback onAnyClose,
                      std::string rewardTag) override;
  void InvokeRewarded(const std::string& rewardTag, const AdsCallback& onNotReady);
  void InvokeRewarded(const AdsCallback& onSuccess, const AdsCallback& onNotReady,
                      const std::string& rewardTag);

 private:
  void Log(const std::string& message);

  std::shared_ptr<IEventAggregator> eventAggregator;
  // Nothing ever sets them.
  bool isAdblockDetected = false;
  bool isNoAdsActive = false;
  bool isPreloaderVisible = false;
  bool isBannerReady = false;
  bool isBannerVisible = false;
  bool isInterstitialReady = false;
  bool isInterstitialVisible = false;
  bool isCountdownVisible = false;
  bool isRewardedReady = false;
  bool isRewardedVisible = false;
};

}  // namespace zorva
