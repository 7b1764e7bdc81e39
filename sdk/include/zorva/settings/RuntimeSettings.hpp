// The runtime settings asset ("ZorvaSDK/RuntimeSettings"): behaviour
// switches, editor simulation values, web-build settings and the ad networks'
// identifiers. Read at run time: EditorLogger, EditorAdblockDetected,
// EditorDeviceType, EditorDeviceIsMobile, LanguageType and the Appodeal app
// keys; the rest serves build tooling and providers this system lacks.
// Members carry the property names as they stand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Asset.hpp"
#include "zorva/kernel/SharedTypes.hpp"
#include "zorva/settings/Providers.hpp"

namespace zorva {

class RuntimeSettings : public engine::Asset {
 public:
  RotationLockType RotationLock = RotationLockType::None;
  bool PausePopupAfterCountdown = true;
  bool DebugMode = false;
  std::int32_t MobileAspectRatioX = 0;
  std::int32_t MobileAspectRatioY = 0;
  std::int32_t DesktopAspectRatioX = 0;
  std::int32_t DesktopAspectRatioY = 0;
  zorva::LanguageType LanguageType = zorva::LanguageType::English;  // reported inside the editor
  bool EditorLogger = true;                                         // the logger prints inside the editor
  bool EditorAdsError = false;
  bool EditorAdblockDetected = false;
  zorva::DeviceType EditorDeviceType = zorva::DeviceType::Unknown;
  bool EditorDeviceIsMobile = false;
  std::string WebBuildsFolder;
  std::string WebBuildsName;
  zorva::WebLogoType WebLogoType = zorva::WebLogoType::ThreeJs;
  std::string WebIcon;        // resource path of an image
  std::string WebBackground;  // resource path of an image
  zorva::DecompressionFallbackType DecompressionFallbackType = zorva::DecompressionFallbackType::Automatic;
  std::vector<std::string> PrefsContainerTags{"json-data"};
  bool YandexGamesDomainSDK = false;
  std::string YandexGameId;
  std::string YandexBannerId;
  std::string YandexInterstitialDesktopId;
  std::string YandexInterstitialMobileId;
  std::string YandexRewardedDesktopId;
  std::string YandexRewardedMobileId;
  std::string GameDistributionId;
  std::string AppodealAndroidAppKey;
  std::string AppodealIOSAppKey;
  std::string IronSourceAppKey;
  std::string AdMobAndroidBannerId;
  std::string AdMobIPhoneBannerId;
  std::string AdMobAndroidInterstitialId;
  std::string AdMobIPhoneInterstitialId;
  std::string AdMobAndroidRewardedId;
  std::string AdMobIPhoneRewardedId;
};

}  // namespace zorva
