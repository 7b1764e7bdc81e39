// Which provider implements each module, as the platform mappings name them,
// and the other enumerations of the settings assets. `Engine` selects the
// provider backed by the game engine itself.
//
// Each enumeration is written once, as a list of X(enumerator, number): the
// enum and the names the settings assets and the log use (registered in
// Providers.cpp) both come from that list, so they cannot disagree. A new
// provider adds one X(...) to its module's list, with the next free number;
// numbers never change once shipped. `EnumTable<E>::entries` lists an
// enumeration's enumerators with their names, in the list's order.
//
// The store-specific enumerations (AndroidAdsProvider, IOSAdsProvider and the
// events-reporter ones) share enumerator names with AdsProvider and
// EventsReporterProvider but not their numbers: convert them by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zorva {

// One enumerator and its name.
template <class E>
struct EnumEntry {
  E value;
  std::string_view name;
};

// Specialised by ZORVA_SETTINGS_ENUM for each enumeration below.
template <class E>
struct EnumTable;

namespace detail {
// No two enumerators of one list share a name or a number.
template <std::size_t N, class E>
constexpr bool NamesAndNumbersUnique(const EnumEntry<E> (&entries)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = i + 1; j < N; ++j)
      if (entries[i].name == entries[j].name || entries[i].value == entries[j].value) return false;
  return true;
}
}  // namespace detail

}  // namespace zorva

#define ZORVA_DETAIL_ENUMERATOR(enumerator, number) enumerator = number,
#define ZORVA_DETAIL_ENUM_ENTRY(enumerator, number) ::zorva::EnumEntry<Enum>{Enum::enumerator, #enumerator},

// Declares `enum class Type : std::int32_t` and its EnumTable from LIST, a
// macro taking X and expanding to X(enumerator, number) for each enumerator.
#define ZORVA_SETTINGS_ENUM(Type, LIST)                                                        \
  enum class Type : std::int32_t { LIST(ZORVA_DETAIL_ENUMERATOR) };                            \
  template <>                                                                                  \
  struct EnumTable<Type> {                                                                     \
    using Enum = Type;                                                                         \
    static constexpr std::string_view name = #Type;                                            \
    static constexpr EnumEntry<Type> entries[] = {LIST(ZORVA_DETAIL_ENUM_ENTRY)};              \
    static_assert(detail::NamesAndNumbersUnique(entries), #Type ": a name or number repeats"); \
  }

namespace zorva {

// clang-format off
#define ZORVA_ADS_PROVIDERS(X) \
  X(None, 0) X(YandexGames, 1) X(GameDistribution, 2) X(VKontakte, 3) X(ZorvaGames, 4) \
  X(CrazyGames, 5) X(Poki, 6) X(AdMob, 7) X(Appodeal, 8) X(CAS, 9) X(IronSource, 10) \
  X(WebPage, 11) /* the hosting web page's own adverts, through the page bridge (WebPageAds) */
#define ZORVA_STORE_ADS_PROVIDERS(X) X(None, 0) X(AdMob, 1) X(Appodeal, 2) X(CAS, 3) X(IronSource, 4)
#define ZORVA_EVENTS_REPORTER_PROVIDERS(X) X(None, 0) X(GameAnalytics, 1) X(Adjust, 2) X(Firebase, 3)
#define ZORVA_GAMEPLAY_REPORTER_PROVIDERS(X) X(None, 0) X(CrazyGames, 1) X(Poki, 2) X(YandexGames, 3)
#define ZORVA_GAME_READY_PROVIDERS(X) X(None, 0) X(Poki, 1) X(YandexGames, 2)
#define ZORVA_ENGINE_ONLY(X) X(Engine, 0)
#define ZORVA_FLAGS_PROVIDERS(X) X(None, 0) X(YandexGames, 1)
#define ZORVA_LANGUAGE_PROVIDERS(X) X(Engine, 0) X(YandexGames, 1) X(VKontakte, 2)
#define ZORVA_PLAYER_PROVIDERS(X) X(None, 0)
#define ZORVA_PREFS_PROVIDERS(X) X(Engine, 0) X(YandexGames, 1) X(VKontakte, 2) X(CrazyGames, 3)
#define ZORVA_SOCIALS_PROVIDERS(X) X(None, 0) X(YandexGames, 1) X(VKontakte, 2)
#define ZORVA_NONE_OR_ENGINE(X) X(None, 0) X(Engine, 1)
#define ZORVA_PLATFORM_PROVIDERS(X) \
  X(None, 0) X(Web_ZorvaGames, 1) X(Web_YandexGames, 2) X(Web_VKontakte, 3) X(Web_OdnoKlassniki, 4) \
  X(Web_Playdeck, 5) X(Web_Beeline, 6) X(Android_Rustore, 7) X(Android_Sber, 8) \
  X(Web_GameDistribution, 9) X(Web_CrazyGames, 10) X(Web_Poki, 11) X(Web_Y8, 12) \
  X(Web_Kongregate, 13) X(Web_Coolmath, 14) X(Android_GooglePlay, 15) X(Android_OneStore, 16) \
  X(Android_XiaomiGameCenter, 17) X(Web_WeChat, 18)

#define ZORVA_OVERLAY_MODES(X) X(Minimal, 0) X(Everything, 1)
#define ZORVA_ROTATION_LOCK_TYPES(X) X(None, 0) X(PortraitOnly, 1) X(LandscapeOnly, 2)
#define ZORVA_WEB_LOGO_TYPES(X) X(None, 0) X(ThreeJs, 1)
#define ZORVA_DECOMPRESSION_FALLBACK_TYPES(X) X(Automatic, 0) X(FromProject, 1) X(ForceOn, 2) X(ForceOff, 3)
// Names of the build switches that compile an optional adapter in; nothing
// reads them at run time.
#define ZORVA_ADS_CONSTRAINTS(X) \
  X(ZorvaSDK_AdMob, 0) X(ZorvaSDK_Appodeal, 1) X(ZorvaSDK_CAS, 2) X(ZorvaSDK_IronSource, 3)
#define ZORVA_ANALYTICS_CONSTRAINTS(X) X(ZorvaSDK_Firebase, 0) X(ZorvaSDK_GameAnalytics, 1) X(ZorvaSDK_Adjust, 2)
// clang-format on

ZORVA_SETTINGS_ENUM(AdsProvider, ZORVA_ADS_PROVIDERS);
ZORVA_SETTINGS_ENUM(AndroidAdsProvider, ZORVA_STORE_ADS_PROVIDERS);
ZORVA_SETTINGS_ENUM(IOSAdsProvider, ZORVA_STORE_ADS_PROVIDERS);
ZORVA_SETTINGS_ENUM(EventsReporterProvider, ZORVA_EVENTS_REPORTER_PROVIDERS);
ZORVA_SETTINGS_ENUM(AndroidEventsReporterProvider, ZORVA_EVENTS_REPORTER_PROVIDERS);
ZORVA_SETTINGS_ENUM(IOSEventsReporterProvider, ZORVA_EVENTS_REPORTER_PROVIDERS);
ZORVA_SETTINGS_ENUM(GameplayReporterProvider, ZORVA_GAMEPLAY_REPORTER_PROVIDERS);
ZORVA_SETTINGS_ENUM(GameReadyProvider, ZORVA_GAME_READY_PROVIDERS);
ZORVA_SETTINGS_ENUM(AudioProvider, ZORVA_ENGINE_ONLY);
ZORVA_SETTINGS_ENUM(DeviceInfoProvider, ZORVA_ENGINE_ONLY);
ZORVA_SETTINGS_ENUM(DeviceCursorProvider, ZORVA_ENGINE_ONLY);
ZORVA_SETTINGS_ENUM(DeviceBrowserProvider, ZORVA_ENGINE_ONLY);
ZORVA_SETTINGS_ENUM(TimeScaleProvider, ZORVA_ENGINE_ONLY);
ZORVA_SETTINGS_ENUM(DateTimeProvider, ZORVA_ENGINE_ONLY);
ZORVA_SETTINGS_ENUM(FlagsProvider, ZORVA_FLAGS_PROVIDERS);
ZORVA_SETTINGS_ENUM(LanguageProvider, ZORVA_LANGUAGE_PROVIDERS);
ZORVA_SETTINGS_ENUM(PlayerProvider, ZORVA_PLAYER_PROVIDERS);
ZORVA_SETTINGS_ENUM(PrefsProvider, ZORVA_PREFS_PROVIDERS);
ZORVA_SETTINGS_ENUM(SocialsProvider, ZORVA_SOCIALS_PROVIDERS);
ZORVA_SETTINGS_ENUM(AddressablesProvider, ZORVA_NONE_OR_ENGINE);
ZORVA_SETTINGS_ENUM(LoggerProvider, ZORVA_NONE_OR_ENGINE);
ZORVA_SETTINGS_ENUM(PauseEventsProvider, ZORVA_NONE_OR_ENGINE);
ZORVA_SETTINGS_ENUM(PlatformProvider, ZORVA_PLATFORM_PROVIDERS);

ZORVA_SETTINGS_ENUM(OverlayMode, ZORVA_OVERLAY_MODES);
ZORVA_SETTINGS_ENUM(RotationLockType, ZORVA_ROTATION_LOCK_TYPES);
ZORVA_SETTINGS_ENUM(WebLogoType, ZORVA_WEB_LOGO_TYPES);
ZORVA_SETTINGS_ENUM(DecompressionFallbackType, ZORVA_DECOMPRESSION_FALLBACK_TYPES);
ZORVA_SETTINGS_ENUM(AdsConstraint, ZORVA_ADS_CONSTRAINTS);
ZORVA_SETTINGS_ENUM(AnalyticsConstraint, ZORVA_ANALYTICS_CONSTRAINTS);

// Every enumeration above, for registering their names and for tests.
// clang-format off
#define ZORVA_SETTINGS_ENUMS(X) \
  X(AdsProvider) X(AndroidAdsProvider) X(IOSAdsProvider) X(EventsReporterProvider) \
  X(AndroidEventsReporterProvider) X(IOSEventsReporterProvider) X(GameplayReporterProvider) \
  X(GameReadyProvider) X(AudioProvider) X(DeviceInfoProvider) X(DeviceCursorProvider) \
  X(DeviceBrowserProvider) X(TimeScaleProvider) X(DateTimeProvider) X(FlagsProvider) X(LanguageProvider) \
  X(PlayerProvider) X(PrefsProvider) X(SocialsProvider) X(AddressablesProvider) X(LoggerProvider) \
  X(PauseEventsProvider) X(PlatformProvider) X(OverlayMode) X(RotationLockType) X(WebLogoType) \
  X(DecompressionFallbackType) X(AdsConstraint) X(AnalyticsConstraint)
// clang-format on

}  // namespace zorva
