// The settings assets' fields, as their JSON files name them, and their lookups.
#include "engine/Gui.hpp"
#include "engine/Reflection.hpp"
#include "zorva/ads/RewardsTemplate.hpp"
#include "zorva/kernel/Enums.hpp"
#include "zorva/overlay/ElementStyle.hpp"
#include "zorva/overlay/Localization.hpp"
#include "zorva/pause/PauseTemplate.hpp"
#include "zorva/settings/BootstrapSettings.hpp"
#include "zorva/settings/PlatformMapping.hpp"
#include "zorva/settings/RuntimeAssets.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace zorva {

// Ties each name used in the asset's JSON to the member that holds its value. The names also serve
// as property keys: OverrideAds and OverrideEventsReporter pass "AdsProvider" and
// "EventsReporterProvider" to NoteOverride, which hands them to SetByData, so a name changed here
// has to change there too.
ENGINE_REGISTER_ASSET(PlatformMapping) {
  type.Field("PlatformType", &PlatformMapping::platformType)
      .Field("AdsProvider", &PlatformMapping::adsProvider)
      .Field("AudioProvider", &PlatformMapping::audioProvider)
      .Field("FlagsProvider", &PlatformMapping::flagsProvider)
      .Field("LanguageProvider", &PlatformMapping::languageProvider)
      .Field("PlatformProvider", &PlatformMapping::platformProvider)
      .Field("PlayerProvider", &PlatformMapping::playerProvider)
      .Field("PrefsProvider", &PlatformMapping::prefsProvider)
      .Field("SocialsProvider", &PlatformMapping::socialsProvider)
      .Field("GameReadyProvider", &PlatformMapping::gameReadyProvider)
      .Field("EventsReporterProvider", &PlatformMapping::eventsReporterProvider)
      .Field("GameplayReporterProvider", &PlatformMapping::gameplayReporterProvider)
      .Field("DeviceInfoProvider", &PlatformMapping::deviceInfoProvider)
      .Field("DeviceCursorProvider", &PlatformMapping::deviceCursorProvider)
      .Field("DeviceBrowserProvider", &PlatformMapping::deviceBrowserProvider)
      .Field("AddressablesProvider", &PlatformMapping::addressablesProvider)
      .Field("TimeScaleProvider", &PlatformMapping::timeScaleProvider)
      .Field("DateTimeProvider", &PlatformMapping::dateTimeProvider)
      .Field("LoggerProvider", &PlatformMapping::loggerProvider)
      .Field("PauseEventsProvider", &PlatformMapping::pauseEventsProvider)
      .Field("OverlayMode", &PlatformMapping::overlayMode)
      .Field("WrapperScript", &PlatformMapping::wrapperScript)
      .Field("DecompressionFallback", &PlatformMapping::decompressionFallback);
}

ENGINE_REGISTER_ASSET(RuntimeAssets) {
  // This name begins in lower case, unlike the others in the list. The string is what the files
  // use, so respelling it would cut existing assets off from the member.
  type.Field("platformProfiles", &RuntimeAssets::platformProfiles)
      .Field("DefaultPauseTemplate", &RuntimeAssets::DefaultPauseTemplate)
      .Field("DefaultRewardsTemplate", &RuntimeAssets::DefaultRewardsTemplate)
      .Field("Localization", &RuntimeAssets::Localization)
      .Field("ShadowStyle", &RuntimeAssets::ShadowStyle)
      .Field("MessageStyle", &RuntimeAssets::MessageStyle)
      .Field("GreenButtonStyle", &RuntimeAssets::GreenButtonStyle)
      .Field("RedButtonStyle", &RuntimeAssets::RedButtonStyle)
      .Field("YellowButtonStyle", &RuntimeAssets::YellowButtonStyle)
      .Field("RotationLockStyle", &RuntimeAssets::RotationLockStyle)
      .Field("HeaderStyle", &RuntimeAssets::HeaderStyle)
      .Field("NotificationStyle", &RuntimeAssets::NotificationStyle)
      .Field("LoadingCircleTexture", &RuntimeAssets::LoadingCircleTexture)
      .Field("LoadingCircleMaterial", &RuntimeAssets::LoadingCircleMaterial);
}

// RuntimePlatform and RuntimeAssets together decide the active mapping: the first is the platform
// to look for, the second the asset whose profiles are searched.
ENGINE_REGISTER_ASSET(BootstrapSettings) {
  type.Field("RuntimePlatform", &BootstrapSettings::RuntimePlatform)
      .Field("RuntimeAssets", &BootstrapSettings::RuntimeAssets)
      .Field("AndroidAdsProvider", &BootstrapSettings::AndroidAdsProvider)
      .Field("AndroidEventsReporterProvider", &BootstrapSettings::AndroidEventsReporterProvider)
      .Field("IOSAdsProvider", &BootstrapSettings::IOSAdsProvider)
      .Field("IOSEventsReporterProvider", &BootstrapSettings::IOSEventsReporterProvider);
}

// The names are independent of the C++ members even though they match today: a member can be
// renamed freely as long as its string stays, while a changed string no longer fits the files
// already written.
ENGINE_REGISTER_ASSET(RuntimeSettings) {
  using S = RuntimeSettings;
  type.Field("RotationLock", &S::RotationLock)
      .Field("PausePopupAfterCountdown", &S::PausePopupAfterCountdown)
      .Field("DebugMode", &S::DebugMode)
      .Field("MobileAspectRatioX", &S::MobileAspectRatioX)
      .Field("MobileAspectRatioY", &S::MobileAspectRatioY)
      .Field("DesktopAspectRatioX", &S::DesktopAspectRatioX)
      .Field("DesktopAspectRatioY", &S::DesktopAspectRatioY)
      .Field("LanguageType", &S::LanguageType)
      .Field("EditorLogger", &S::EditorLogger)
      .Field("EditorAdsError", &S::EditorAdsError)
      .Field("EditorAdblockDetected", &S::EditorAdblockDetected)
      .Field("EditorDeviceType", &S::EditorDeviceType)
      .Field("EditorDeviceIsMobile", &S::EditorDeviceIsMobile)
      .Field("WebBuildsFolder", &S::WebBuildsFolder)
      .Field("WebBuildsName", &S::WebBuildsName)
      .Field("WebLogoType", &S::WebLogoType)
      .Field("WebIcon", &S::WebIcon)
      .Field("WebBackground", &S::WebBackground)
      .Field("DecompressionFallbackType", &S::DecompressionFallbackType)
      .Field("PrefsContainerTags", &S::PrefsContainerTags)
      .Field("YandexGamesDomainSDK", &S::YandexGamesDomainSDK)
      .Field("YandexGameId", &S::YandexGameId)
      .Field("YandexBannerId", &S::YandexBannerId)
      .Field("YandexInterstitialDesktopId", &S::YandexInterstitialDesktopId)
      .Field("YandexInterstitialMobileId", &S::YandexInterstitialMobileId)
      .Field("YandexRewardedDesktopId", &S::YandexRewardedDesktopId)
      .Field("YandexRewardedMobileId", &S::YandexRewardedMobileId)
      .Field("GameDistributionId", &S::GameDistributionId)
      .Field("AppodealAndroidAppKey", &S::AppodealAndroidAppKey)
      .Field("AppodealIOSAppKey", &S::AppodealIOSAppKey)
      .Field("IronSourceAppKey", &S::IronSourceAppKey)
      .Field("AdMobAndroidBannerId", &S::AdMobAndroidBannerId)
      .Field("AdMobIPhoneBannerId", &S::AdMobIPhoneBannerId)
      .Field("AdMobAndroidInterstitialId", &S::AdMobAndroidInterstitialId)
      .Field("AdMobIPhoneInterstitialId", &S::AdMobIPhoneInterstitialId)
      .Field("AdMobAndroidRewardedId", &S::AdMobAndroidRewardedId)
      .Field("AdMobIPhoneRewardedId", &S::AdMobIPhoneRewardedId);
}

// Walks the profiles in list order, so when two have the same platform type the earlier one wins.
// Empty slots are skipped rather than dereferenced.
std::shared_ptr<PlatformMapping> RuntimeAssets::GetPlatformMapping(PlatformType platformType) const {
  for (const auto& mapping : platformProfiles)
    if (mapping && mapping->PlatformType() == platformType) return mapping;
  // With no match the first profile stands in, which makes the order of the list matter: for
  // profiles of types A and B, a request for C returns the one for A. The result is null when the
  // list is empty or its first slot is, so callers have to check it.
  return platformProfiles.empty() ? nullptr : platformProfiles.front();
}

// Looks the mapping up again on each call instead of caching it, so a change to RuntimePlatform or
// to the profiles shows in the next call.
std::shared_ptr<PlatformMapping> BootstrapSettings::GetActiveMapping() const {
  return GetPlatformMapping(RuntimePlatform);
}

std::shared_ptr<PlatformMapping> BootstrapSettings::GetPlatformMapping(PlatformType platformType) const {
  // Inside this class RuntimeAssets means the member, not the type of that name. Without an
  // assigned asset the result is null, the same answer as for an empty profile list.
  return RuntimeAssets ? RuntimeAssets->GetPlatformMapping(platformType) : nullptr;
}

// Records where an override came from and what it replaced, for Origin to report. It has to run
// before the member is assigned, because the callers read the old value from that member.
void PlatformMapping::NoteOverride(const char* property, std::string by, std::string mappedValue) {
  // The first record for a property stays. At a second override the member already holds the first
  // override's value, and storing that would lose what the mapping itself said.
  if (overrides.count(property)) return;
  overrides[property] = Override{std::move(by), std::move(mappedValue), fromData() && !SetByData(property)};
}

// The arguments are evaluated while adsProvider still holds the old value, so swapping the two
// statements would record the new provider as the mapped one. An override equal to the mapped
// value is recorded as well.
void PlatformMapping::OverrideAds(zorva::AdsProvider value, std::string by) {
  NoteOverride("AdsProvider", std::move(by), EnumName(adsProvider));
  adsProvider = value;
}

// Follows the same order as OverrideAds: note the old reporter first, then replace it.
void PlatformMapping::OverrideEventsReporter(zorva::EventsReporterProvider value, std::string by) {
  NoteOverride("EventsReporterProvider", std::move(by), EnumName(eventsReporterProvider));
  eventsReporterProvider = value;
}

// Explains in words where a property's current value comes from. An override is looked for first,
// since it outranks whatever the mapping holds; `property` must be spelled as it was given to
// NoteOverride. A record with by "X", mappedValue "Y" and mappedByDefault set reads "from X over
// the mapping's default Y".
std::string PlatformMapping::Origin(std::string_view property) const {
  if (auto it = overrides.find(property); it != overrides.end())
    return "from " + it->second.by + " over the mapping's " + (it->second.mappedByDefault ? "default " : "") +
           it->second.mappedValue;
  // The same test that NoteOverride stores as mappedByDefault, here for a property nobody has
  // overridden. When fromData() is false, the answer falls through to "set by the mapping".
  if (fromData() && !SetByData(property)) return "the default (the mapping leaves it out)";
  return "set by the mapping";
}

}  // namespace zorva
