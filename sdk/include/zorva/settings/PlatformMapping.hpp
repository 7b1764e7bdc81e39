// The platform mapping: for one target platform, which provider implements
// each SDK module. Authored as a settings asset; the factory reads it once.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/Asset.hpp"
#include "zorva/kernel/SharedTypes.hpp"
#include "zorva/settings/Providers.hpp"

namespace zorva {

// Separates reading the provider choices from how they are stored: readers use the accessors, and
// the asset class below answers them from plain fields. The two override methods write the same
// fields the accessors read, so a change shows at the next read, but a value already taken stays
// as it was. That is why overrides have to come before the modules are chosen. A new module needs
// an accessor here together with a field and an override in PlatformMapping, which would otherwise
// become abstract.
class IPlatformMapping {
 public:
  // Virtual so that a mapping can be destroyed through this interface, although the concrete class
  // also derives from engine::Asset.
  virtual ~IPlatformMapping() = default;
  // The zorva:: in the return type is needed. Inside the class the plain name finds this method
  // and not the enum, and the same goes for the accessors below that share their type's name.
  virtual zorva::PlatformType PlatformType() const = 0;
  virtual zorva::AdsProvider AdsProvider() const = 0;
  virtual zorva::AudioProvider AudioProvider() const = 0;
  virtual zorva::FlagsProvider FlagsProvider() const = 0;
  virtual zorva::LanguageProvider LanguageProvider() const = 0;
  virtual zorva::PlatformProvider PlatformProvider() const = 0;
  virtual zorva::PlayerProvider PlayerProvider() const = 0;
  virtual zorva::PrefsProvider PrefsProvider() const = 0;
  virtual zorva::SocialsProvider SocialsProvider() const = 0;
  virtual zorva::GameReadyProvider GameReadyProvider() const = 0;
  virtual zorva::EventsReporterProvider EventsReporterProvider() const = 0;
  virtual zorva::GameplayReporterProvider GameplayReporterProvider() const = 0;
  virtual zorva::DeviceInfoProvider DeviceInfoProvider() const = 0;
  virtual zorva::DeviceCursorProvider DeviceCursorProvider() const = 0;
  virtual zorva::DeviceBrowserProvider DeviceBrowserProvider() const = 0;
  virtual zorva::AddressablesProvider AddressablesProvider() const = 0;
  virtual zorva::TimeScaleProvider TimeScaleProvider() const = 0;
  virtual zorva::DateTimeProvider DateTimeProvider() const = 0;
  virtual zorva::LoggerProvider LoggerProvider() const = 0;
  virtual zorva::PauseEventsProvider PauseEventsProvider() const = 0;
  virtual zorva::OverlayMode OverlayMode() const = 0;
  // The web page wrapper script of web builds; nothing reads it at run time.
  virtual const std::string& WrapperScript() const = 0;
  // The web build's decompression fallback switch; nothing reads it at run time.
  virtual bool DecompressionFallback() const = 0;

  // Change the loaded mapping in memory only, before the factory reads it.
  virtual void OverrideAds(zorva::AdsProvider adsProvider) = 0;
  // Together with OverrideAds this is all the interface lets a caller change; the other choices
  // can be altered only through the fields of the concrete class.
  virtual void OverrideEventsReporter(zorva::EventsReporterProvider eventsReporterProvider) = 0;
};

// The asset. Its JSON members carry the property names ("AdsProvider":
// "Appodeal"); enumerators are given by name or number.
class PlatformMapping : public engine::Asset, public IPlatformMapping {
 public:
  // The accessors hand back the field as it stands, with no check or fallback, so a field that was
  // never written reads as its initialiser below.
  zorva::PlatformType PlatformType() const override { return platformType; }
  zorva::AdsProvider AdsProvider() const override { return adsProvider; }
  zorva::AudioProvider AudioProvider() const override { return audioProvider; }
  zorva::FlagsProvider FlagsProvider() const override { return flagsProvider; }
  zorva::LanguageProvider LanguageProvider() const override { return languageProvider; }
  zorva::PlatformProvider PlatformProvider() const override { return platformProvider; }
  zorva::PlayerProvider PlayerProvider() const override { return playerProvider; }
  zorva::PrefsProvider PrefsProvider() const override { return prefsProvider; }
  zorva::SocialsProvider SocialsProvider() const override { return socialsProvider; }
  zorva::GameReadyProvider GameReadyProvider() const override { return gameReadyProvider; }
  zorva::EventsReporterProvider EventsReporterProvider() const override { return eventsReporterProvider; }
  zorva::GameplayReporterProvider GameplayReporterProvider() const override {
    return gameplayReporterProvider;
  }
  zorva::DeviceInfoProvider DeviceInfoProvider() const override { return deviceInfoProvider; }
  zorva::DeviceCursorProvider DeviceCursorProvider() const override { return deviceCursorProvider; }
  zorva::DeviceBrowserProvider DeviceBrowserProvider() const override { return deviceBrowserProvider; }
  zorva::AddressablesProvider AddressablesProvider() const override { return addressablesProvider; }
  zorva::TimeScaleProvider TimeScaleProvider() const override { return timeScaleProvider; }
  zorva::DateTimeProvider DateTimeProvider() const override { return dateTimeProvider; }
  zorva::LoggerProvider LoggerProvider() const override { return loggerProvider; }
  zorva::PauseEventsProvider PauseEventsProvider() const override { return pauseEventsProvider; }
  zorva::OverlayMode OverlayMode() const override { return overlayMode; }
  // Returns a reference to the field, unlike the enum accessors, which return copies. It is valid
  // only while the mapping lives and shows later changes to the text, so copy it to keep it
  // longer.
  const std::string& WrapperScript() const override { return wrapperScript; }
  bool DecompressionFallback() const override { return decompressionFallback; }

  void OverrideAds(zorva::AdsProvider value) override { OverrideAds(value, "an override"); }
  void OverrideEventsReporter(zorva::EventsReporterProvider value) override {
    OverrideEventsReporter(value, "an override");
  }
  // The same, saying who overrides ("the build settings' AndroidAdsProvider")
  // for the start-up log.
  void OverrideAds(zorva::AdsProvider value, std::string by);
  void OverrideEventsReporter(zorva::EventsReporterProvider value, std::string by);

  // How the mapping came by a provider property's value ("AdsProvider"), for
  // the start-up log: "set by the mapping", "the default (the mapping leaves
  // it out)", or "from <who> over the mapping's <value>".
  std::string Origin(std::string_view property) const;

  // The initialisers matter: without them a default-constructed mapping would hold indeterminate
  // enum values. The platform starts as Unknown, so a mapping that was never filled in does not
  // pass for one of a real platform.
  zorva::PlatformType platformType = zorva::PlatformType::Unknown;
  zorva::AdsProvider adsProvider = zorva::AdsProvider::None;
  // Audio, language, prefs, device info, cursor, browser, time scale and date-time start as
  // Engine, while the other provider fields start as None. An unset mapping therefore still names
  // an engine provider for those eight.
  zorva::AudioProvider audioProvider = zorva::AudioProvider::Engine;
  zorva::FlagsProvider flagsProvider = zorva::FlagsProvider::None;
  zorva::LanguageProvider languageProvider = zorva::LanguageProvider::Engine;
  zorva::PlatformProvider platformProvider = zorva::PlatformProvider::None;
  zorva::PlayerProvider playerProvider = zorva::PlayerProvider::None;
  zorva::PrefsProvider prefsProvider = zorva::PrefsProvider::Engine;
  zorva::SocialsProvider socialsProvider = zorva::SocialsProvider::None;
  zorva::GameReadyProvider gameReadyProvider = zorva::GameReadyProvider::None;
  zorva::EventsReporterProvider eventsReporterProvider = zorva::EventsReporterProvider::None;
  zorva::GameplayReporterProvider gameplayReporterProvider = zorva::GameplayReporterProvider::None;
  zorva::DeviceInfoProvider deviceInfoProvider = zorva::DeviceInfoProvider::Engine;
  zorva::DeviceCursorProvider deviceCursorProvider = zorva::DeviceCursorProvider::Engine;
  zorva::DeviceBrowserProvider deviceBrowserProvider = zorva::DeviceBrowserProvider::Engine;
  zorva::AddressablesProvider addressablesProvider = zorva::AddressablesProvider::None;
  zorva::TimeScaleProvider timeScaleProvider = zorva::TimeScaleProvider::Engine;
  zorva::DateTimeProvider dateTimeProvider = zorva::DateTimeProvider::Engine;
  zorva::LoggerProvider loggerProvider = zorva::LoggerProvider::None;
  zorva::PauseEventsProvider pauseEventsProvider = zorva::PauseEventsProvider::None;
  // The one choice here that starts as neither None nor Engine.
  zorva::OverlayMode overlayMode = zorva::OverlayMode::Minimal;
  std::string wrapperScript;
  bool decompressionFallback = false;

 private:
  struct Override {
    std::string by;
    std::string mappedValue;  // the mapping's own value, by name
    bool mappedByDefault = false;
  };
  // The first override of a property wins the record: start-up may run again
  // on the same loaded mapping, and the mapping's own value is what it reads.
  void NoteOverride(const char* property, std::string by, std::string mappedValue);
  std::map<std::string, Override, std::less<>> overrides;
};

}  // namespace zorva
