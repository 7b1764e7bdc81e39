// What a game may ask of the ads module about the state of its ads.
#pragma once

namespace zorva {

class IAdsState {
 public:
  virtual ~IAdsState() = default;

  // Whether the platform found an ad blocker.
  virtual bool IsAdblockDetected() const = 0;
  // Whether the player bought away ads (no provider here sells that: false).
  virtual bool IsNoAdsActive() const = 0;
  // Whether a pre-loader screen is up.
  virtual bool IsPreloaderVisible() const = 0;
  // Whether a banner request would be taken.
  virtual bool IsBannerReady() const = 0;
  virtual bool IsBannerVisible() const = 0;
  // Whether an interstitial request would be taken now (the spacing rule).
  virtual bool IsInterstitialReady() const = 0;
  virtual bool IsInterstitialVisible() const = 0;
  // Whether the countdown before an interstitial is running.
  virtual bool IsCountdownVisible() const = 0;
  // Whether a rewarded request would be taken.
  virtual bool IsRewardedReady() const = 0;
  virtual bool IsRewardedVisible() const = 0;
};

}  // namespace zorva
