// AppodealAds: the ads provider of the mobile builds, over the engine's
// ad-mediation plugin (engine/AdMediation.hpp).
//
// At construction it initialises the plugin with the app key of the platform
// (RuntimeSettings::AppodealAndroidAppKey on Android, AppodealIOSAppKey on
// iPhone, else the empty key) and every ad type, and adds a handler for each
// plugin callback. Each handler logs its line, publishes its AdsPlatformEvent
// if it has one, and only then changes its visibility flag, so the wrapper
// and every callback it runs still see the old value: a request made from
// inside an ad's close callback finds that ad still visible.
//
// It shows only what the plugin reports loaded and never asks it to load;
// asked for an interstitial or a video it cannot show (none loaded, or the
// plugin refuses the show) it logs why and reports the failure at once
// (AdsPlatformEvent error), so the request ends. Hiding the banner leaves it
// not visible. It finds no ad blocker.
#pragma once

#include <memory>
#include <string>

#include "engine/AdMediation.hpp"
#include "zorva/ads/AdsWrapper.hpp"

namespace zorva {

class AppodealAds : public AdsWrapper {
 public:
  // Uses the current engine's plugin, for as long as the adapter lives.
  AppodealAds(std::shared_ptr<IEventAggregator> eventAggregator,
              std::shared_ptr<IEventDispatcher> eventDispatcher,
              std::shared_ptr<IRewardsTemplate> rewardsTemplate,
              std::shared_ptr<RuntimeSettings> runtimeSettings);
  // Takes its handlers off the plugin.
  ~AppodealAds() override;

  // Logs "Initialization finished.".
  void OnInitializationFinished();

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
  void OnInterstitialLoaded();
  void OnInterstitialFailedToLoad();
  void OnInterstitialShown();
  void OnInterstitialShowFailed();
  void OnInterstitialClosed();
  void OnInterstitialClicked();
  void OnInterstitialExpired();
  void OnRewardedVideoLoaded(bool isPrecache);
  void OnRewardedVideoFailedToLoad();
  void OnRewardedVideoShown();
  void OnRewardedVideoShowFailed();
  void OnRewardedVideoClosed(bool finished);
  void OnRewardedVideoFinished(double amount, const std::string& name);
  void OnRewardedVideoClicked();
  void OnRewardedVideoExpired();
  void OnBannerLoaded();
  void OnBannerFailedToLoad();
  void OnBannerShown();
  void OnBannerShowFailed();
  void OnBannerClicked();
  void OnBannerExpired();

  void Log(const std::string& message);
  void Publish(const AdsPlatformEvent& adsPlatformEvent);

  std::shared_ptr<engine::AdMediation> plugin;
  bool isBannerVisible = false;
  bool isInterstitialVisible = false;
  bool isRewardedVisible = false;
};

}  // namespace zorva
