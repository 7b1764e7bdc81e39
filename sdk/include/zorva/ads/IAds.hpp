// The ads module as games reach it through the SDK facade: banners,
// interstitials (plain or after a countdown) and rewarded videos.
//
// Every callback may be empty and is then skipped. Requests never throw: a
// refused one logs a warning and, where stated, runs its close callback at once.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "zorva/ads/IAdsState.hpp"
#include "zorva/time/DateTime.hpp"

namespace zorva {

// A callback handed to an ads request.
using AdsCallback = std::function<void()>;

class IAds : public IAdsState {
 public:
  // Accepted and ignored by every provider of this SDK.
  virtual void EnableNoAds() = 0;
  virtual void DisableNoAds() = 0;

  // Shows the banner if the provider has one ready.
  virtual void InvokeBanner() = 0;
  virtual void RefreshBanner() = 0;
  virtual void DisableBanner() = 0;

  // When an interstitial last closed; no value before the first.
  virtual std::optional<DateTime> GetLastInterstitialClose() const = 0;
  // Requests an interstitial; `onAnyClose` runs when it closes or fails, or at
  // once when the request is refused for spacing.
  virtual void InvokeInterstitial(AdsCallback onAnyClose) = 0;
  // As above; `ignoreOnce` is only logged.
  virtual void InvokeInterstitial(bool ignoreOnce, AdsCallback onAnyClose) = 0;
  // Requests an interstitial after the overlay's countdown: `warningSeconds`
  // of warning, then `pauseSeconds` of pause. `beforePause` runs when the
  // warning ends.
  virtual void InvokeCountdown(int warningSeconds, int pauseSeconds, AdsCallback onAnyClose,
                               AdsCallback beforePause, AdsCallback afterWarning) = 0;

  // When a rewarded video last closed; no value before the first.
  virtual std::optional<DateTime> GetLastRewardedClose() const = 0;
  // When a rewarded video requested with this tag last closed; no value if
  // none has (nor for the empty tag).
  virtual std::optional<DateTime> GetLastRewardedClose(const std::string& rewardTag) const = 0;
  // Requests a rewarded video whose success pays the rewards template's
  // reward for `rewardTag`.
  virtual void InvokeRewarded(std::string rewardTag, AdsCallback onNotReady, AdsCallback onAnyClose) = 0;
  // Requests a rewarded video that runs `onSuccess` when earned; the tag
  // serves the log and the close times.
  virtual void InvokeRewarded(AdsCallback onSuccess, AdsCallback onNotReady, AdsCallback onAnyClose,
                              std::string rewardTag) = 0;
};

}  // namespace zorva
