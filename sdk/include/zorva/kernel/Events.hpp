// The records that travel on the event bus, and the two enumerations they use.
//
// Naming says who speaks to whom:
//   <Area>MasterEvent    the owner of an area announces its state
//   <Area>PlatformEvent  a platform back-end reports results into an area
//   <Area>ScopeEvent     a part of an area asks the area's owner
//   <Area>SharedEvent    many publishers, one consumer (log lines, pause requests)
//
// Records are plain values, copied on publish. Most are an (eventSource,
// eventType) pair; the common pairs are presets on the record type
// (`AdsPlatformEvent::rewardedSuccess`), compared field by field with ==.
// Presets of different record types may share a pair: they travel on
// different channels of the bus and never meet.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_set>
#include <utility>

#include "engine/Application.hpp"
#include "engine/Audio.hpp"
#include "zorva/kernel/InvalidOperationException.hpp"
#include "zorva/kernel/SharedTypes.hpp"

namespace zorva {

// What an event is about; also the identities of pause requesters.
enum class EventSource : std::int32_t {
  Interstitial = 0,
  Rewarded = 1,
  ResolvePrefs = 5,
  WritePrefs = 6,
  Countdown = 7,
  Constructor = 8,
  Preroll = 9,
  ApplicationFocus = 10,
  ApplicationPause = 11,
  WebDocumentPause = 12,
  ExternalPause = 13,
  ScoreTable = 14,
};

// What happened. Message, Warning and Error are also the levels of log lines.
enum class EventType : std::int32_t {
  Begin = 0,
  Close = 1,
  Success = 2,
  Invoke = 3,
  Message = 4,
  Warning = 5,
  Error = 6,
  Request = 7,
  Loading = 8,
  Interrupt = 9,
  BeforePause = 11,
  AfterPause = 12,
};

// The ads wrapper's announcements about the ad cycle.
struct AdsMasterEvent {
  EventSource eventSource;
  EventType eventType;
  std::int32_t warningSeconds = 0;
  std::int32_t pauseSeconds = 0;

  AdsMasterEvent(EventSource eventSource, EventType eventType, std::int32_t warningSeconds = 0,
                 std::int32_t pauseSeconds = 0)
      : eventSource(eventSource),
        eventType(eventType),
        warningSeconds(warningSeconds),
        pauseSeconds(pauseSeconds) {}
  // The request for the countdown before an interstitial.
  static AdsMasterEvent InvokeCountdown(std::int32_t warningSeconds, std::int32_t pauseSeconds) {
    return {EventSource::Countdown, EventType::Invoke, warningSeconds, pauseSeconds};
  }
  friend bool operator==(const AdsMasterEvent&, const AdsMasterEvent&) = default;

  static const AdsMasterEvent invokeInterstitial, interstitialBegin, interstitialClose, interstitialError,
      interruptCountdown, countdownBegin, countdownClose, invokeRewarded, rewardedBegin, rewardedClose,
      rewardedError;
};
inline const AdsMasterEvent AdsMasterEvent::invokeInterstitial{EventSource::Interstitial, EventType::Invoke};
inline const AdsMasterEvent AdsMasterEvent::interstitialBegin{EventSource::Interstitial, EventType::Begin};
inline const AdsMasterEvent AdsMasterEvent::interstitialClose{EventSource::Interstitial, EventType::Close};
inline const AdsMasterEvent AdsMasterEvent::interstitialError{EventSource::Interstitial, EventType::Error};
inline const AdsMasterEvent AdsMasterEvent::interruptCountdown{EventSource::Countdown, EventType::Interrupt};
inline const AdsMasterEvent AdsMasterEvent::countdownBegin{EventSource::Countdown, EventType::Begin};
inline const AdsMasterEvent AdsMasterEvent::countdownClose{EventSource::Countdown, EventType::Close};
inline const AdsMasterEvent AdsMasterEvent::invokeRewarded{EventSource::Rewarded, EventType::Invoke};
inline const AdsMasterEvent AdsMasterEvent::rewardedBegin{EventSource::Rewarded, EventType::Begin};
inline const AdsMasterEvent AdsMasterEvent::rewardedClose{EventSource::Rewarded, EventType::Close};
inline const AdsMasterEvent AdsMasterEvent::rewardedError{EventSource::Rewarded, EventType::Error};

// The audio module's state, sent whenever its volume, pause flag or a group
// volume is set: the master, the pause and every group's volume (indexed by
// engine::AudioGroup), so the pause template always holds all of it.
struct AudioMasterEvent {
  float volume;
  bool pause;
  std::array<float, engine::kAudioGroupCount> groupVolumes{1.0f, 1.0f};
  friend bool operator==(const AudioMasterEvent&, const AudioMasterEvent&) = default;
};

// The cursor module's state, sent whenever visibility or lock is set.
struct CursorMasterEvent {
  bool cursorVisible;
  engine::CursorLockMode cursorLockMode;
  friend bool operator==(const CursorMasterEvent&, const CursorMasterEvent&) = default;
};

// The current language.
struct LanguageMasterEvent {
  LanguageType languageType;
  friend bool operator==(const LanguageMasterEvent&, const LanguageMasterEvent&) = default;
};

// The overlay's announcements and requests to the ads wrapper.
struct OverlayMasterEvent {
  EventSource eventSource;
  EventType eventType;
  std::int32_t warningSeconds = 0;
  std::int32_t pauseSeconds = 0;

  OverlayMasterEvent(EventSource eventSource, EventType eventType, std::int32_t warningSeconds = 0,
                     std::int32_t pauseSeconds = 0)
      : eventSource(eventSource),
        eventType(eventType),
        warningSeconds(warningSeconds),
        pauseSeconds(pauseSeconds) {}
  static OverlayMasterEvent InvokeCountdown(std::int32_t warningSeconds, std::int32_t pauseSeconds) {
    return {EventSource::Countdown, EventType::Invoke, warningSeconds, pauseSeconds};
  }
  friend bool operator==(const OverlayMasterEvent&, const OverlayMasterEvent&) = default;

  static const OverlayMasterEvent interstitialLoading, countdownBeforePause, countdownAfterPause,
      rewardedLoading;
};
inline const OverlayMasterEvent OverlayMasterEvent::interstitialLoading{EventSource::Interstitial,
                                                                        EventType::Loading};
inline const OverlayMasterEvent OverlayMasterEvent::countdownBeforePause{EventSource::Countdown,
                                                                         EventType::BeforePause};
inline const OverlayMasterEvent OverlayMasterEvent::countdownAfterPause{EventSource::Countdown,
                                                                        EventType::AfterPause};
inline const OverlayMasterEvent OverlayMasterEvent::rewardedLoading{EventSource::Rewarded,
                                                                    EventType::Loading};

using PauseSourceSet = std::unordered_set<EventSource>;

// The pause template's verdict after every pause request. `pauseSources` is
// the template's own live set, shared, not a copy: keep it and you see later
// changes; never change it.
struct PauseMasterEvent {
  bool pauseValue;
  std::shared_ptr<const PauseSourceSet> pauseSources;
  friend bool operator==(const PauseMasterEvent&, const PauseMasterEvent&) = default;
};

// Saved data was written.
struct PrefsMasterEvent {
  EventSource eventSource;
  EventType eventType;
  friend bool operator==(const PrefsMasterEvent&, const PrefsMasterEvent&) = default;
  static const PrefsMasterEvent writePrefsSuccess;
};
inline const PrefsMasterEvent PrefsMasterEvent::writePrefsSuccess{EventSource::WritePrefs,
                                                                  EventType::Success};

// The facade's start-up broadcast, sent once when every module is built.
struct RootMasterEvent {
  EventSource eventSource;
  EventType eventType;
  friend bool operator==(const RootMasterEvent&, const RootMasterEvent&) = default;
  static const RootMasterEvent constructorSuccess;
};
inline const RootMasterEvent RootMasterEvent::constructorSuccess{EventSource::Constructor,
                                                                 EventType::Success};

// The time-scale module's newly requested global time scale.
struct TimeMasterEvent {
  float scale;
  friend bool operator==(const TimeMasterEvent&, const TimeMasterEvent&) = default;
};

// Ad outcomes reported by a platform back-end.
struct AdsPlatformEvent {
  EventSource eventSource;
  EventType eventType;
  friend bool operator==(const AdsPlatformEvent&, const AdsPlatformEvent&) = default;
  static const AdsPlatformEvent interstitialBegin, interstitialClose, interstitialError, rewardedBegin,
      rewardedSuccess, rewardedClose, rewardedError;
};
inline const AdsPlatformEvent AdsPlatformEvent::interstitialBegin{EventSource::Interstitial,
                                                                  EventType::Begin};
inline const AdsPlatformEvent AdsPlatformEvent::interstitialClose{EventSource::Interstitial,
                                                                  EventType::Close};
inline const AdsPlatformEvent AdsPlatformEvent::interstitialError{EventSource::Interstitial,
                                                                  EventType::Error};
inline const AdsPlatformEvent AdsPlatformEvent::rewardedBegin{EventSource::Rewarded, EventType::Begin};
inline const AdsPlatformEvent AdsPlatformEvent::rewardedSuccess{EventSource::Rewarded, EventType::Success};
inline const AdsPlatformEvent AdsPlatformEvent::rewardedClose{EventSource::Rewarded, EventType::Close};
inline const AdsPlatformEvent AdsPlatformEvent::rewardedError{EventSource::Rewarded, EventType::Error};

// Saved-data outcomes reported by the web page bridge.
struct PrefsPlatformEvent {
  EventSource eventSource;
  EventType eventType;
  friend bool operator==(const PrefsPlatformEvent&, const PrefsPlatformEvent&) = default;
  static const PrefsPlatformEvent resolvePrefsSuccess, resolvePrefsError, writePrefsSuccess, writePrefsError;
};
inline const PrefsPlatformEvent PrefsPlatformEvent::resolvePrefsSuccess{EventSource::ResolvePrefs,
                                                                        EventType::Success};
inline const PrefsPlatformEvent PrefsPlatformEvent::resolvePrefsError{EventSource::ResolvePrefs,
                                                                      EventType::Error};
inline const PrefsPlatformEvent PrefsPlatformEvent::writePrefsSuccess{EventSource::WritePrefs,
                                                                      EventType::Success};
inline const PrefsPlatformEvent PrefsPlatformEvent::writePrefsError{EventSource::WritePrefs,
                                                                    EventType::Error};

// Score-table outcomes reported by the web page bridge; `eventValue` is the
// page's text on success and empty (no value) otherwise.
struct SocialsPlatformEvent {
  EventSource eventSource;
  EventType eventType;
  std::optional<std::string> eventValue;

  SocialsPlatformEvent(EventSource eventSource, EventType eventType,
                       std::optional<std::string> eventValue = std::nullopt)
      : eventSource(eventSource), eventType(eventType), eventValue(std::move(eventValue)) {}
  friend bool operator==(const SocialsPlatformEvent&, const SocialsPlatformEvent&) = default;
  static const SocialsPlatformEvent scoreTableError;
};
inline const SocialsPlatformEvent SocialsPlatformEvent::scoreTableError{EventSource::ScoreTable,
                                                                        EventType::Error};

// An overlay module's request to the overlay.
struct OverlayScopeEvent {
  EventSource eventSource;
  EventType eventType;
  friend bool operator==(const OverlayScopeEvent&, const OverlayScopeEvent&) = default;
  static const OverlayScopeEvent invokeInterstitial, countdownBeforePause;
};
inline const OverlayScopeEvent OverlayScopeEvent::invokeInterstitial{EventSource::Interstitial,
                                                                     EventType::Invoke};
inline const OverlayScopeEvent OverlayScopeEvent::countdownBeforePause{EventSource::Countdown,
                                                                       EventType::BeforePause};

// A prefs container asks the prefs module to upload saved data.
struct PrefsScopeEvent {
  EventSource eventSource;
  EventType eventType;
  friend bool operator==(const PrefsScopeEvent&, const PrefsScopeEvent&) = default;
  static const PrefsScopeEvent writePrefsRequest;
};
inline const PrefsScopeEvent PrefsScopeEvent::writePrefsRequest{EventSource::WritePrefs, EventType::Request};

// Anything that is not a text names a log line's source by its class.
template <class T>
concept LogSourceObject = !std::convertible_to<const T&, std::string_view>;

// One log line: who logs, its level (Message, Warning or Error) and its text.
struct LoggerSharedEvent {
  std::string sourceName;
  EventType eventType;
  std::string message;

  LoggerSharedEvent(std::string sourceName, EventType eventType, std::string message)
      : sourceName(std::move(sourceName)), eventType(eventType), message(std::move(message)) {}
  friend bool operator==(const LoggerSharedEvent&, const LoggerSharedEvent&) = default;

  // With a source object, the source is the class name of its most-derived
  // type, without namespaces (code of AdsWrapper running in an AppodealAds
  // logs as "AppodealAds").
  template <LogSourceObject T>
  static LoggerSharedEvent CreateMessage(const T& sourceObject, std::string message) {
    return {ClassNameOf(typeid(sourceObject)), EventType::Message, std::move(message)};
  }
  static LoggerSharedEvent CreateMessage(std::string sourceName, std::string message) {
    return {std::move(sourceName), EventType::Message, std::move(message)};
  }
  template <LogSourceObject T>
  static LoggerSharedEvent CreateWarning(const T& sourceObject, std::string message) {
    return {ClassNameOf(typeid(sourceObject)), EventType::Warning, std::move(message)};
  }
  static LoggerSharedEvent CreateWarning(std::string sourceName, std::string message) {
    return {std::move(sourceName), EventType::Warning, std::move(message)};
  }
  template <LogSourceObject T>
  static LoggerSharedEvent CreateError(const T& sourceObject, std::string message) {
    return {ClassNameOf(typeid(sourceObject)), EventType::Error, std::move(message)};
  }
  static LoggerSharedEvent CreateError(std::string sourceName, std::string message) {
    return {std::move(sourceName), EventType::Error, std::move(message)};
  }
};

// A pause request from one source: true asks for a pause, false withdraws it.
struct PauseSharedEvent {
  EventSource eventSource;
  bool pauseValue;
  static PauseSharedEvent CreatePauseValue(EventSource eventSource, bool pauseValue) {
    return {eventSource, pauseValue};
  }
  friend bool operator==(const PauseSharedEvent&, const PauseSharedEvent&) = default;
};

}  // namespace zorva
