// Which provider implements each module, as the platform mappings name them,
// and the other enumerations of the settings assets. `Engine` selects the
// provider backed by the game engine itself.
//
// The store-specific enumerations (AndroidAdsProvider, IOSAdsProvider and the
// events-reporter ones) share enumerator names with AdsProvider and
// EventsReporterProvider but not their numbers: convert them by name.
#pragma once

#include <cstdint>

namespace zorva {

enum class AdsProvider : std::int32_t {
  None = 0,
  YandexGames = 1,
  GameDistribution = 2,
  VKontakte = 3,
  ZorvaGames = 4,
  CrazyGames = 5,
  Poki = 6,
  AdMob = 7,
  Appodeal = 8,
  CAS = 9,
  IronSource = 10,
  // The hosting web page's own adverts, through the page bridge (WebPageAds).
  WebPage = 11,
};
enum class AndroidAdsProvider : std::int32_t { None = 0, AdMob = 1, Appodeal = 2, CAS = 3, IronSource = 4 };
enum class IOSAdsProvider : std::int32_t { None = 0, AdMob = 1, Appodeal = 2, CAS = 3, IronSource = 4 };
enum class EventsReporterProvider : std::int32_t { None = 0, GameAnalytics = 1, Adjust = 2, Firebase = 3 };
enum class AndroidEventsReporterProvider : std::int32_t {
  None = 0,
  GameAnalytics = 1,
  Adjust = 2,
  Firebase = 3
};
enum class IOSEventsReporterProvider : std::int32_t { None = 0, GameAnalytics = 1, Adjust = 2, Firebase = 3 };
enum class GameplayReporterProvider : std::int32_t { None = 0, CrazyGames = 1, Poki = 2, YandexGames = 3 };
enum class GameReadyProvider : std::int32_t { None = 0, Poki = 1, YandexGames = 2 };
enum class AudioProvider : std::int32_t { Engine = 0 };
enum class DeviceInfoProvider : std::int32_t { Engine = 0 };
enum class DeviceCursorProvider : std::int32_t { Engine = 0 };
enum class DeviceBrowserProvider : std::int32_t { Engine = 0 };
enum class TimeScaleProvider : std::int32_t { Engine = 0 };
enum class DateTimeProvider : std::int32_t { Engine = 0 };
enum class FlagsProvider : std::int32_t { None = 0, YandexGames = 1 };
enum class LanguageProvider : std::int32_t { Engine = 0, YandexGames = 1, VKontakte = 2 };
enum class PlayerProvider : std::int32_t { None = 0 };
enum class PrefsProvider : std::int32_t { Engine = 0, YandexGames = 1, VKontakte = 2, CrazyGames = 3 };
enum class SocialsProvider : std::int32_t { None = 0, YandexGames = 1, VKontakte = 2 };
enum class AddressablesProvider : std::int32_t { None = 0, Engine = 1 };
enum class LoggerProvider : std::int32_t { None = 0, Engine = 1 };
enum class PauseEventsProvider : std::int32_t { None = 0, Engine = 1 };
enum class PlatformProvider : std::int32_t {
  None = 0,
  Web_ZorvaGames = 1,
  Web_YandexGames = 2,
  Web_VKontakte = 3,
  Web_OdnoKlassniki = 4,
  Web_Playdeck = 5,
  Web_Beeline = 6,
  Android_Rustore = 7,
  Android_Sber = 8,
  Web_GameDistribution = 9,
  Web_CrazyGames = 10,
  Web_Poki = 11,
  Web_Y8 = 12,
  Web_Kongregate = 13,
  Web_Coolmath = 14,
  Android_GooglePlay = 15,
  Android_OneStore = 16,
  Android_XiaomiGameCenter = 17,
  Web_WeChat = 18,
};

enum class OverlayMode : std::int32_t { Minimal = 0, Everything = 1 };
enum class RotationLockType : std::int32_t { None = 0, PortraitOnly = 1, LandscapeOnly = 2 };
enum class WebLogoType : std::int32_t { None = 0, ThreeJs = 1 };
enum class DecompressionFallbackType : std::int32_t {
  Automatic = 0,
  FromProject = 1,
  ForceOn = 2,
  ForceOff = 3
};
// Names of the build switches that compile an optional adapter in; nothing
// reads them at run time.
enum class AdsConstraint : std::int32_t {
  ZorvaSDK_AdMob = 0,
  ZorvaSDK_Appodeal = 1,
  ZorvaSDK_CAS = 2,
  ZorvaSDK_IronSource = 3,
};
enum class AnalyticsConstraint : std::int32_t {
  ZorvaSDK_Firebase = 0,
  ZorvaSDK_GameAnalytics = 1,
  ZorvaSDK_Adjust = 2
};

}  // namespace zorva
