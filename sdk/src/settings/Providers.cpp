#include "zorva/settings/Providers.hpp"

#include "engine/Reflection.hpp"

namespace zorva {

ENGINE_REGISTER_ENUM(AdsProvider, {{"None", 0},
                                   {"YandexGames", 1},
                                   {"GameDistribution", 2},
                                   {"VKontakte", 3},
                                   {"ZorvaGames", 4},
                                   {"CrazyGames", 5},
                                   {"Poki", 6},
                                   {"AdMob", 7},
                                   {"Appodeal", 8},
                                   {"CAS", 9},
                                   {"IronSource", 10},
                                   {"WebPage", 11}});
ENGINE_REGISTER_ENUM(AndroidAdsProvider,
                     {{"None", 0}, {"AdMob", 1}, {"Appodeal", 2}, {"CAS", 3}, {"IronSource", 4}});
ENGINE_REGISTER_ENUM(IOSAdsProvider,
                     {{"None", 0}, {"AdMob", 1}, {"Appodeal", 2}, {"CAS", 3}, {"IronSource", 4}});
ENGINE_REGISTER_ENUM(EventsReporterProvider,
                     {{"None", 0}, {"GameAnalytics", 1}, {"Adjust", 2}, {"Firebase", 3}});
ENGINE_REGISTER_ENUM(AndroidEventsReporterProvider,
                     {{"None", 0}, {"GameAnalytics", 1}, {"Adjust", 2}, {"Firebase", 3}});
ENGINE_REGISTER_ENUM(IOSEventsReporterProvider,
                     {{"None", 0}, {"GameAnalytics", 1}, {"Adjust", 2}, {"Firebase", 3}});
ENGINE_REGISTER_ENUM(GameplayReporterProvider,
                     {{"None", 0}, {"CrazyGames", 1}, {"Poki", 2}, {"YandexGames", 3}});
ENGINE_REGISTER_ENUM(GameReadyProvider, {{"None", 0}, {"Poki", 1}, {"YandexGames", 2}});
ENGINE_REGISTER_ENUM(AudioProvider, {{"Engine", 0}});
ENGINE_REGISTER_ENUM(DeviceInfoProvider, {{"Engine", 0}});
ENGINE_REGISTER_ENUM(DeviceCursorProvider, {{"Engine", 0}});
ENGINE_REGISTER_ENUM(DeviceBrowserProvider, {{"Engine", 0}});
ENGINE_REGISTER_ENUM(TimeScaleProvider, {{"Engine", 0}});
ENGINE_REGISTER_ENUM(DateTimeProvider, {{"Engine", 0}});
ENGINE_REGISTER_ENUM(FlagsProvider, {{"None", 0}, {"YandexGames", 1}});
ENGINE_REGISTER_ENUM(LanguageProvider, {{"Engine", 0}, {"YandexGames", 1}, {"VKontakte", 2}});
ENGINE_REGISTER_ENUM(PlayerProvider, {{"None", 0}});
ENGINE_REGISTER_ENUM(PrefsProvider, {{"Engine", 0}, {"YandexGames", 1}, {"VKontakte", 2}, {"CrazyGames", 3}});
ENGINE_REGISTER_ENUM(SocialsProvider, {{"None", 0}, {"YandexGames", 1}, {"VKontakte", 2}});
ENGINE_REGISTER_ENUM(AddressablesProvider, {{"None", 0}, {"Engine", 1}});
ENGINE_REGISTER_ENUM(LoggerProvider, {{"None", 0}, {"Engine", 1}});
ENGINE_REGISTER_ENUM(PauseEventsProvider, {{"None", 0}, {"Engine", 1}});
ENGINE_REGISTER_ENUM(PlatformProvider, {{"None", 0},
                                        {"Web_ZorvaGames", 1},
                                        {"Web_YandexGames", 2},
                                        {"Web_VKontakte", 3},
                                        {"Web_OdnoKlassniki", 4},
                                        {"Web_Playdeck", 5},
                                        {"Web_Beeline", 6},
                                        {"Android_Rustore", 7},
                                        {"Android_Sber", 8},
                                        {"Web_GameDistribution", 9},
                                        {"Web_CrazyGames", 10},
                                        {"Web_Poki", 11},
                                        {"Web_Y8", 12},
                                        {"Web_Kongregate", 13},
                                        {"Web_Coolmath", 14},
                                        {"Android_GooglePlay", 15},
                                        {"Android_OneStore", 16},
                                        {"Android_XiaomiGameCenter", 17},
                                        {"Web_WeChat", 18}});
ENGINE_REGISTER_ENUM(OverlayMode, {{"Minimal", 0}, {"Everything", 1}});
ENGINE_REGISTER_ENUM(RotationLockType, {{"None", 0}, {"PortraitOnly", 1}, {"LandscapeOnly", 2}});
ENGINE_REGISTER_ENUM(WebLogoType, {{"None", 0}, {"ThreeJs", 1}});
ENGINE_REGISTER_ENUM(DecompressionFallbackType,
                     {{"Automatic", 0}, {"FromProject", 1}, {"ForceOn", 2}, {"ForceOff", 3}});
ENGINE_REGISTER_ENUM(AdsConstraint, {{"ZorvaSDK_AdMob", 0},
                                     {"ZorvaSDK_Appodeal", 1},
                                     {"ZorvaSDK_CAS", 2},
                                     {"ZorvaSDK_IronSource", 3}});
ENGINE_REGISTER_ENUM(AnalyticsConstraint,
                     {{"ZorvaSDK_Firebase", 0}, {"ZorvaSDK_GameAnalytics", 1}, {"ZorvaSDK_Adjust", 2}});

}  // namespace zorva
