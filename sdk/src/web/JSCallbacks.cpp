/*
 * Receives string messages from the web page and republishes them as typed events on the bus. Each
 * handler first asks Bus for the aggregator and gives up if there is none, then turns the text
 * into an event, mostly through a table searched by Translate, and publishes it. Initialize has to
 * run first, since messages that arrive earlier are logged and dropped, not queued.
 */
#include "zorva/web/JSCallbacks.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/Log.hpp"
#include "engine/Reflection.hpp"
#include "zorva/kernel/Events.hpp"

namespace zorva {
namespace {

// One value a handler accepts and the event it stands for.
template <class TEvent>
struct Accepted {
  // A view, not a copy: the tables below point it at string literals, which live as long as the
  // program.
  std::string_view eventValue;
  TEvent event;
};

// The event of `eventValue` in `accepted`; an exact, case-sensitive match or
// the handler's unknown-value error.
template <class TEvent, std::size_t N>
const TEvent& Translate(const char* method, const std::string& eventValue,
                        const Accepted<TEvent> (&accepted)[N]) {
  // The array size N is deduced from the table, so a new row needs no other change. The result
  // refers into the table itself, which is why the tables are static or at namespace scope.
  for (const Accepted<TEvent>& entry : accepted)
    if (entry.eventValue == eventValue) return entry.event;
  throw std::invalid_argument(std::string(method) + " received unknown eventValue: " + eventValue + ".");
}

// Shared by both pause handlers. "True" gives true, while "true" or "1" matches no row and throws.
constexpr Accepted<bool> kPauseValues[] = {{"True", true}, {"False", false}};

}  // namespace

// The strings are the names by which the methods are found from outside, so they must stay in step
// with the callers on the page even if a C++ method is renamed.
ENGINE_REGISTER_COMPONENT(JSCallbacks) {
  type.Method("OnWebDocumentPause", &JSCallbacks::OnWebDocumentPause)
      .Method("OnExternalPause", &JSCallbacks::OnExternalPause)
      .Method("OnInterstitialEvent", &JSCallbacks::OnInterstitialEvent)
      .Method("OnRewardedEvent", &JSCallbacks::OnRewardedEvent)
      .Method("OnResolveSaves", &JSCallbacks::OnResolveSaves)
      .Method("OnWriteSaves", &JSCallbacks::OnWriteSaves)
      .Method("OnResolveScoreTable", &JSCallbacks::OnResolveScoreTable)
      .Method("OnScoreTableError", &JSCallbacks::OnScoreTableError);
}

void JSCallbacks::Initialize(std::shared_ptr<IEventAggregator> bus) { eventAggregator = std::move(bus); }

// Returns a plain pointer that the caller does not own, or null after logging which message was
// lost.
IEventAggregator* JSCallbacks::Bus(const char* method) const {
  if (eventAggregator == nullptr) {
    // No bus to log on yet, so straight to the engine log.
    engine::Log::Error(std::string("JSCallbacks: ") + method + " arrived before Initialize and was dropped.");
  }
  return eventAggregator.get();
}

void JSCallbacks::OnWebDocumentPause(const std::string& eventValue) {
  IEventAggregator* bus = Bus("OnWebDocumentPause");
  if (bus == nullptr) return;
  // Comes after the bus check, so a bad value that arrives before Initialize is dropped with a log
  // line and does not throw.
  const bool pauseValue = Translate("OnWebDocumentPause", eventValue, kPauseValues);
  bus->Publish(PauseSharedEvent::CreatePauseValue(EventSource::WebDocumentPause, pauseValue));
}

void JSCallbacks::OnExternalPause(const std::string& eventValue) {
  IEventAggregator* bus = Bus("OnExternalPause");
  if (bus == nullptr) return;
  const bool pauseValue = Translate("OnExternalPause", eventValue, kPauseValues);
  bus->Publish(PauseSharedEvent::CreatePauseValue(EventSource::ExternalPause, pauseValue));
}

void JSCallbacks::OnInterstitialEvent(const std::string& eventValue) {
  IEventAggregator* bus = Bus("OnInterstitialEvent");
  if (bus == nullptr) return;
  // Function statics: the presets must not be copied before main.
  static const Accepted<AdsPlatformEvent> accepted[] = {
      {"Begin", AdsPlatformEvent::interstitialBegin},
      {"Close", AdsPlatformEvent::interstitialClose},
      {"Error", AdsPlatformEvent::interstitialError},
  };
  bus->Publish(Translate("OnInterstitialEvent", eventValue, accepted));
}

void JSCallbacks::OnRewardedEvent(const std::string& eventValue) {
  IEventAggregator* bus = Bus("OnRewardedEvent");
  if (bus == nullptr) return;
  // Success and Close are separate messages with separate events; neither implies the other here.
  static const Accepted<AdsPlatformEvent> accepted[] = {
      {"Begin", AdsPlatformEvent::rewardedBegin},
      {"Success", AdsPlatformEvent::rewardedSuccess},
      {"Close", AdsPlatformEvent::rewardedClose},
      {"Error", AdsPlatformEvent::rewardedError},
  };
  bus->Publish(Translate("OnRewardedEvent", eventValue, accepted));
}

void JSCallbacks::OnResolveSaves(const std::string& eventValue) {
  IEventAggregator* bus = Bus("OnResolveSaves");
  if (bus == nullptr) return;
  static const Accepted<PrefsPlatformEvent> accepted[] = {
      {"Success", PrefsPlatformEvent::resolvePrefsSuccess},
      {"Error", PrefsPlatformEvent::resolvePrefsError},
  };
  bus->Publish(Translate("OnResolveSaves", eventValue, accepted));
}

void JSCallbacks::OnWriteSaves(const std::string& eventValue) {
  IEventAggregator* bus = Bus("OnWriteSaves");
  if (bus == nullptr) return;
  static const Accepted<PrefsPlatformEvent> accepted[] = {
      {"Success", PrefsPlatformEvent::writePrefsSuccess},
      {"Error", PrefsPlatformEvent::writePrefsError},
  };
  bus->Publish(Translate("OnWriteSaves", eventValue, accepted));
}

void JSCallbacks::OnResolveScoreTable(const std::string& eventValue) {
  IEventAggregator* bus = Bus("OnResolveScoreTable");
  if (bus == nullptr) return;
  // An empty payload counts as a failure and gives the same event as OnScoreTableError.
  if (eventValue.empty()) {
    bus->Publish(SocialsPlatformEvent::scoreTableError);
    return;
  }
  // The text travels inside the event as received; it is not parsed or checked here.
  bus->Publish(SocialsPlatformEvent(EventSource::ScoreTable, EventType::Success, eventValue));
}

void JSCallbacks::OnScoreTableError() {
  IEventAggregator* bus = Bus("OnScoreTableError");
  if (bus == nullptr) return;
  bus->Publish(SocialsPlatformEvent::scoreTableError);
}

}  // namespace zorva
