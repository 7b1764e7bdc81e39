// JSCallbacks: the web page bridge. A hosting page sends text messages to the
// scene object "JSCallbacks"; the engine calls the method of that name here
// with one text argument, and each method publishes exactly one event on the
// bus before it returns. The bridge keeps no state and decides nothing.
//
//   Method               value               published
//   OnWebDocumentPause   "True" / "False"    PauseSharedEvent(WebDocumentPause, true / false)
//   OnExternalPause      "True" / "False"    PauseSharedEvent(ExternalPause, true / false)
//   OnInterstitialEvent  "Begin" "Close" "Error"            AdsPlatformEvent::interstitial...
//   OnRewardedEvent      "Begin" "Success" "Close" "Error"  AdsPlatformEvent::rewarded...
//   OnResolveSaves       "Success" / "Error" PrefsPlatformEvent::resolvePrefs...
//   OnWriteSaves         "Success" / "Error" PrefsPlatformEvent::writePrefs...
//   OnResolveScoreTable  non-empty text      SocialsPlatformEvent(ScoreTable, Success, text unparsed)
//                        empty text          SocialsPlatformEvent::scoreTableError
//   OnScoreTableError    (no argument)       SocialsPlatformEvent::scoreTableError
//
// Values are compared exactly (case-sensitive, no trimming). Any other value
// publishes nothing and throws std::invalid_argument "<Method> received
// unknown eventValue: <value>."; the engine's message delivery logs it at
// error level and the game goes on. A message that arrives before
// Initialize is logged at error level and dropped.
//
// Main thread only, as the engine delivers page messages.
#pragma once

#include <memory>
#include <string>

#include "engine/Component.hpp"
#include "zorva/kernel/EventAggregator.hpp"

namespace zorva {

class JSCallbacks final : public engine::Component {
 public:
  // The name of the scene object the page addresses.
  static constexpr const char* objectName = "JSCallbacks";

  // Stores the bus every later message publishes on.
  void Initialize(std::shared_ptr<IEventAggregator> eventAggregator);

  // The page's document was hidden ("True") or shown again ("False").
  void OnWebDocumentPause(const std::string& eventValue);
  // The portal asks for a pause ("True") or withdraws it ("False").
  void OnExternalPause(const std::string& eventValue);
  // An interstitial began, closed or failed.
  void OnInterstitialEvent(const std::string& eventValue);
  // A rewarded video began, earned its reward, closed or failed.
  void OnRewardedEvent(const std::string& eventValue);
  // Reading the saved data on the page succeeded or failed.
  void OnResolveSaves(const std::string& eventValue);
  // Writing the saved data on the page succeeded or failed.
  void OnWriteSaves(const std::string& eventValue);
  // The page's score table, passed on as text; empty means it failed.
  void OnResolveScoreTable(const std::string& eventValue);
  // The page could not deliver a score table.
  void OnScoreTableError();

 private:
  // The bus, or null (with the drop logged) before Initialize.
  IEventAggregator* Bus(const char* method) const;

  std::shared_ptr<IEventAggregator> eventAggregator;
};

}  // namespace zorva
