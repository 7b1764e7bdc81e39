// The platform module: which services the hosting platform offers, and which
// platform it is.
//
// DecoyPlatform stands in where the platform offers nothing: every service is
// unavailable and the platform is Unknown. It logs nothing.
#pragma once

#include "zorva/kernel/SharedTypes.hpp"

namespace zorva {

class IPlatformState {
 public:
  virtual ~IPlatformState() = default;
  // Whether the platform shows advertisements at all.
  virtual bool IsAdsAvailable() const = 0;
  virtual bool IsBannerAvailable() const = 0;
  virtual bool IsInterstitialAvailable() const = 0;
  virtual bool IsRewardedAvailable() const = 0;
  // Whether one ad may combine several kinds.
  virtual bool IsCombineAdsAvailable() const = 0;
  // Whether the platform can share this game or suggest others.
  virtual bool IsShareGameAvailable() const = 0;
  virtual bool IsSuggestGamesAvailable() const = 0;
  // The platform the game runs on.
  virtual PlatformType Current() const = 0;
};

class IPlatform : public IPlatformState {};

class DecoyPlatform final : public IPlatform {
 public:
  bool IsAdsAvailable() const override { return false; }
  bool IsBannerAvailable() const override { return false; }
  bool IsInterstitialAvailable() const override { return false; }
  bool IsRewardedAvailable() const override { return false; }
  bool IsCombineAdsAvailable() const override { return false; }
  bool IsShareGameAvailable() const override { return false; }
  bool IsSuggestGamesAvailable() const override { return false; }
  PlatformType Current() const override { return PlatformType::Unknown; }
};

}  // namespace zorva
