// LoggingDecoyAds: an ads provider for trying a game's advert paths on a
// desktop. Every request is logged and answered at once, inside the call:
// interstitials and countdowns close, rewarded videos pay (the rewards
// template's reward for a tag, or the success callback) and close. Nothing
// is shown and no pause is held.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "zorva/ads/IAds.hpp"
#include "zorva/ads/IRewardsTemplate.hpp"
#include "zorva/kernel/EventAggregator.hpp"

namespace docs_examples {

// [class]
class LoggingDecoyAds final : public zorva::IAds {
 public:
  LoggingDecoyAds(std::shared_ptr<zorva::IEventAggregator> eventAggregator,
                  std::shared_ptr<zorva::IRewardsTemplate> rewardsTemplate);

  bool IsAdblockDetected() const override { return false; }
  bool IsNoAdsActive() const override { return false; }
  bool IsPreloaderVisible() const override { return false; }
  bool IsBannerReady() const override { return true; }
  bool IsBannerVisible() const override { return bannerVisible; }
  bool IsInterstitialReady() const override { return true; }
  bool IsInterstitialVisible() const override { return false; }
  bool IsCountdownVisible() const override { return false; }
  bool IsRewardedReady() const override { return true; }
  bool IsRewardedVisible() const override { return false; }

  void EnableNoAds() override { Log("EnableNoAds called."); }
  void DisableNoAds() override { Log("DisableNoAds called."); }
  void InvokeBanner() override;
  void RefreshBanner() override { Log("RefreshBanner called."); }
  void DisableBanner() override;

  std::optional<zorva::DateTime> GetLastInterstitialClose() const override { return lastInterstitialClose; }
  void InvokeInterstitial(zorva::AdsCallback onAnyClose) override;
  void InvokeInterstitial(bool ignoreOnce, zorva::AdsCallback onAnyClose) override;
  void InvokeCountdown(int warningSeconds, int pauseSeconds, zorva::AdsCallback onAnyClose,
                       zorva::AdsCallback beforePause, zorva::AdsCallback afterPause) override;

  std::optional<zorva::DateTime> GetLastRewardedClose() const override { return lastRewardedClose; }
  std::optional<zorva::DateTime> GetLastRewardedClose(const std::string& rewardTag) const override;
  void InvokeRewarded(std::string rewardTag, zorva::AdsCallback onNotReady,
                      zorva::AdsCallback onAnyClose) override;
  void InvokeRewarded(zorva::AdsCallback onSuccess, zorva::AdsCallback onNotReady,
                      zorva::AdsCallback onAnyClose, std::string rewardTag) override;

 private:
  // Every line goes through the bus, so it reads "LoggingDecoyAds: ..." in the engine log.
  void Log(const std::string& message);
  void RewardedClosed(const std::string& rewardTag, const zorva::AdsCallback& onAnyClose);

  std::shared_ptr<zorva::IEventAggregator> eventAggregator;
  std::shared_ptr<zorva::IRewardsTemplate> rewardsTemplate;
  bool bannerVisible = false;
  std::optional<zorva::DateTime> lastInterstitialClose;
  std::optional<zorva::DateTime> lastRewardedClose;
  std::map<std::string, zorva::DateTime> lastRewardedCloseByTag;
};
// [class]

}  // namespace docs_examples
