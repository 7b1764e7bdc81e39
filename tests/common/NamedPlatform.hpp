// A platform module for tests: it reports the platform it is given and, like
// the decoy, offers no services.
#pragma once

#include "zorva/platform/Platform.hpp"

namespace testing_support {

class NamedPlatform final : public zorva::IPlatform {
 public:
  explicit NamedPlatform(zorva::PlatformType type) : type(type) {}
  bool IsAdsAvailable() const override { return false; }
  bool IsBannerAvailable() const override { return false; }
  bool IsInterstitialAvailable() const override { return false; }
  bool IsRewardedAvailable() const override { return false; }
  bool IsCombineAdsAvailable() const override { return false; }
  bool IsShareGameAvailable() const override { return false; }
  bool IsSuggestGamesAvailable() const override { return false; }
  zorva::PlatformType Current() const override { return type; }

 private:
  zorva::PlatformType type;
};

}  // namespace testing_support
