/*
 * Drives the web bridge from the page's side and checks what reaches the event bus. Messages go in
 * as object name, method name and text, the bridge component turns them into typed events on a
 * shared aggregator, and a recorder subscribed to four event types collects them. The tests
 * compare the recorded events, the captured log and the state of a pause template on the same bus.
 * Bus, recorder and component must exist before Initialize joins the component to the bus; until
 * then it logs and drops what it gets.
 */
#include "zorva/web/JSCallbacks.hpp"

#include <gtest/gtest.h>

#include <functional>

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Application.hpp"
#include "engine/Engine.hpp"
#include "engine/HeadlessBackend.hpp"
#include "engine/Time.hpp"
#include "engine/World.hpp"
#include "zorva/kernel/Enums.hpp"
#include "zorva/kernel/Events.hpp"
#include "zorva/pause/PauseTemplate.hpp"

namespace {

using engine::LogLevel;
using zorva::AdsPlatformEvent;
using zorva::EventSource;
using zorva::EventType;
using zorva::PauseSharedEvent;
using zorva::PrefsPlatformEvent;
using zorva::SocialsPlatformEvent;

using BridgeEvent =
    std::variant<PauseSharedEvent, AdsPlatformEvent, PrefsPlatformEvent, SocialsPlatformEvent>;

// Text for failure messages. std::visit needs a callable overload for each alternative of
// BridgeEvent, so a type added to the variant must get one here too.
std::string Describe(const BridgeEvent& event) {
  struct {
    std::string operator()(const PauseSharedEvent& e) const {
      return "Pause(" + zorva::EnumName(e.eventSource) + ", " + zorva::BoolText(e.pauseValue) + ")";
    }
    std::string operator()(const AdsPlatformEvent& e) const {
      return "Ads(" + zorva::EnumName(e.eventSource) + ", " + zorva::EnumName(e.eventType) + ")";
    }
    std::string operator()(const PrefsPlatformEvent& e) const {
      return "Prefs(" + zorva::EnumName(e.eventSource) + ", " + zorva::EnumName(e.eventType) + ")";
    }
    // An absent value prints as none without quotes, so it can be told from an empty string, which
    // prints as a pair of quotes.
    std::string operator()(const SocialsPlatformEvent& e) const {
      return "Socials(" + zorva::EnumName(e.eventSource) + ", " + zorva::EnumName(e.eventType) + ", " +
             (e.eventValue ? "\"" + *e.eventValue + "\"" : "none") + ")";
    }
  } visitor;
  return std::visit(visitor, event);
}

// Every event the bridge can publish, in publication order.
struct Published : zorva::ISubscriber<PauseSharedEvent>,
                   zorva::ISubscriber<AdsPlatformEvent>,
                   zorva::ISubscriber<PrefsPlatformEvent>,
                   zorva::ISubscriber<SocialsPlatformEvent> {
  explicit Published(zorva::IEventAggregator& bus) : bus(bus) {
    bus.Subscribe<PauseSharedEvent>(*this);
    bus.Subscribe<AdsPlatformEvent>(*this);
    bus.Subscribe<PrefsPlatformEvent>(*this);
    bus.Subscribe<SocialsPlatformEvent>(*this);
  }
  // Runs while the bus is still alive, because the fixture declares the bus before the recorder
  // and members are destroyed in reverse order. A type left out here would leave its subscription
  // behind for a destroyed object.
  ~Published() override {
    bus.Unsubscribe<PauseSharedEvent>(*this);
    bus.Unsubscribe<AdsPlatformEvent>(*this);
    bus.Unsubscribe<PrefsPlatformEvent>(*this);
    bus.Unsubscribe<SocialsPlatformEvent>(*this);
  }
  // The four overloads append to the same vector, which keeps the order of publication across
  // different event types.
  void OnEvent(PauseSharedEvent e) override { events.emplace_back(e); }
  void OnEvent(AdsPlatformEvent e) override { events.emplace_back(e); }
  void OnEvent(PrefsPlatformEvent e) override { events.emplace_back(e); }
  void OnEvent(SocialsPlatformEvent e) override { events.emplace_back(e); }

  zorva::IEventAggregator& bus;
  std::vector<BridgeEvent> events;
};

class JSCallbacksTest : public testing_support::EngineTest {
 protected:
  // The body runs after the member initialisers, so the component already exists and the recorder
  // has already subscribed.
  JSCallbacksTest() { bridge.Initialize(bus); }

  // Addresses the receiver by name, so the string must match the object created below. This takes
  // the engine's delivery path, including its handling of exceptions that a handler throws.
  static void Deliver(const std::string& method, const std::string& value) {
    engine::Application::DeliverMessage("JSCallbacks", method, value);
  }

  // Declared before the recorder, whose initialiser dereferences it; reordering these members
  // would read a pointer not yet built.
  std::shared_ptr<zorva::IEventAggregator> bus = std::make_shared<zorva::EventAggregator>();
  Published published{*bus};
  zorva::JSCallbacks& bridge = world().CreateObject("JSCallbacks").AddComponent<zorva::JSCallbacks>();
};

TEST_F(JSCallbacksTest, EachMessageOfTheProtocolPublishesExactlyItsOneEvent) {
  const struct {
    const char* method;
    std::string value;
    BridgeEvent expected;
  } protocol[] = {
      {"OnWebDocumentPause", "True", PauseSharedEvent{EventSource::WebDocumentPause, true}},
      {"OnWebDocumentPause", "False", PauseSharedEvent{EventSource::WebDocumentPause, false}},
      {"OnExternalPause", "True", PauseSharedEvent{EventSource::ExternalPause, true}},
      {"OnExternalPause", "False", PauseSharedEvent{EventSource::ExternalPause, false}},
      {"OnInterstitialEvent", "Begin", AdsPlatformEvent{EventSource::Interstitial, EventType::Begin}},
      {"OnInterstitialEvent", "Close", AdsPlatformEvent{EventSource::Interstitial, EventType::Close}},
      {"OnInterstitialEvent", "Error", AdsPlatformEvent{EventSource::Interstitial, EventType::Error}},
      {"OnRewardedEvent", "Begin", AdsPlatformEvent{EventSource::Rewarded, EventType::Begin}},
      // Only the reward: the page sends the close on its own.
      {"OnRewardedEvent", "Success", AdsPlatformEvent{EventSource::Rewarded, EventType::Success}},
      {"OnRewardedEvent", "Close", AdsPlatformEvent{EventSource::Rewarded, EventType::Close}},
      {"OnRewardedEvent", "Error", AdsPlatformEvent{EventSource::Rewarded, EventType::Error}},
      {"OnResolveSaves", "Success", PrefsPlatformEvent{EventSource::ResolvePrefs, EventType::Success}},
      {"OnResolveSaves", "Error", PrefsPlatformEvent{EventSource::ResolvePrefs, EventType::Error}},
      {"OnWriteSaves", "Success", PrefsPlatformEvent{EventSource::WritePrefs, EventType::Success}},
      {"OnWriteSaves", "Error", PrefsPlatformEvent{EventSource::WritePrefs, EventType::Error}},
      // The table is passed on as the page wrote it, blanks and all.
      {"OnResolveScoreTable", R"([{"name":"Ann","score":10}])",
       SocialsPlatformEvent(EventSource::ScoreTable, EventType::Success, R"([{"name":"Ann","score":10}])")},
      {"OnResolveScoreTable", " ", SocialsPlatformEvent(EventSource::ScoreTable, EventType::Success, " ")},
      // An empty table is a failure, with no value.
      {"OnResolveScoreTable", "", SocialsPlatformEvent(EventSource::ScoreTable, EventType::Error)},
      // Takes no argument: whatever the page sends beside it is ignored.
      {"OnScoreTableError", "ignored", SocialsPlatformEvent(EventSource::ScoreTable, EventType::Error)},
  };
  for (const auto& message : protocol) {
    SCOPED_TRACE(std::string(message.method) + " \"" + message.value + "\"");
    published.events.clear();
    Deliver(message.method, message.value);
    // ASSERT rather than EXPECT, because front() on an empty vector is undefined.
    ASSERT_EQ(published.events.size(), 1u);
    // Variants are equal only when they hold the same alternative with equal contents, so a Prefs
    // event with the right type still differs from an Ads one.
    EXPECT_EQ(published.events.front(), message.expected)
        << Describe(published.events.front()) << " instead of " << Describe(message.expected);
  }
  EXPECT_TRUE(log_.lines.empty());
}

// Calls the handlers directly instead of through Deliver: the engine would catch and log what a
// handler throws, and the exception itself is checked here.
TEST_F(JSCallbacksTest, AnUnknownValueIsRefusedWithTheHandlersTextAndPublishesNothing) {
  struct Refused {
    std::function<void(zorva::JSCallbacks&, const std::string&)> handler;
    std::string value;
    std::string error;
  };
  // Matching is exact in case and blanks, so "true" and "True " are both refused. The error
  // repeats the value untouched: "True " leaves a blank before the full stop.
  const std::vector<Refused> refused = {
      {std::mem_fn(&zorva::JSCallbacks::OnWebDocumentPause), "true",
       "OnWebDocumentPause received unknown eventValue: true."},
      {std::mem_fn(&zorva::JSCallbacks::OnWebDocumentPause), "True ",
       "OnWebDocumentPause received unknown eventValue: True ."},
      {std::mem_fn(&zorva::JSCallbacks::OnExternalPause), "",
       "OnExternalPause received unknown eventValue: ."},
      {std::mem_fn(&zorva::JSCallbacks::OnExternalPause), "1",
       "OnExternalPause received unknown eventValue: 1."},
      // Interstitials have no success.
      {std::mem_fn(&zorva::JSCallbacks::OnInterstitialEvent), "Success",
       "OnInterstitialEvent received unknown eventValue: Success."},
      {std::mem_fn(&zorva::JSCallbacks::OnRewardedEvent), "close",
       "OnRewardedEvent received unknown eventValue: close."},
      {std::mem_fn(&zorva::JSCallbacks::OnResolveSaves), "Close",
       "OnResolveSaves received unknown eventValue: Close."},
      {std::mem_fn(&zorva::JSCallbacks::OnWriteSaves), "Begin",
       "OnWriteSaves received unknown eventValue: Begin."},
  };
  for (const auto& message : refused) {
    SCOPED_TRACE(message.error);
    try {
      message.handler(bridge, message.value);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), message.error);
    }
    // The recorder is not cleared between rows, so it must stay empty over the whole list.
    EXPECT_TRUE(published.events.empty());
  }
}

TEST_F(JSCallbacksTest, ARefusedMessageIsLoggedByTheEngineAndTheNextOneStillArrives) {
  zorva::DefaultPauseTemplate pause;
  // Joins the fixture's bus, so the template's state shows whether a message got all the way
  // through.
  pause.Initialize(bus);
  Deliver("OnWebDocumentPause", "true");
  EXPECT_FALSE(pause.IsPauseActive());
  // Comparing the whole list demands exactly one error. The engine puts component, method and
  // object name in front of the exception's own text.
  EXPECT_EQ(log_.Texts(LogLevel::Error),
            std::vector<std::string>{"Exception in JSCallbacks.OnWebDocumentPause on \"JSCallbacks\": "
                                     "OnWebDocumentPause received unknown eventValue: true."});
  Frames(1);
  Deliver("OnWebDocumentPause", "True");
  EXPECT_TRUE(pause.IsPauseActive());
}

// The pause is held by a set of sources and not by a single flag: releasing one leaves the other
// in force, and time runs again once both are gone.
TEST_F(JSCallbacksTest, TwoPauseSourcesFromThePageNeedTwoReleases) {
  zorva::DefaultPauseTemplate pause;
  pause.Initialize(bus);
  Deliver("OnWebDocumentPause", "True");
  Deliver("OnExternalPause", "True");
  EXPECT_EQ(pause.PauseSources(),
            (zorva::PauseSourceSet{EventSource::WebDocumentPause, EventSource::ExternalPause}));
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);

  Deliver("OnWebDocumentPause", "False");  // the document is visible, the portal still holds the game
  EXPECT_TRUE(pause.IsPauseActive());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);

  Deliver("OnExternalPause", "False");
  EXPECT_FALSE(pause.IsPauseActive());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(JSCallbacksTest, AScriptedPageMessageReachesTheBridge) {
  engine::HeadlessOptions options;
  // Each line gives a frame, the word message, an object, a method and the value. The value runs
  // to the end of the line, so "[1, 2]" arrives with its blank intact.
  options.script = engine::ParseScript(
      "0 message JSCallbacks OnRewardedEvent Success\n"
      "1 message JSCallbacks OnResolveScoreTable [1, 2]\n",
      "page.txt");
  engine::HeadlessBackend backend(std::move(options));
  // Two rounds cover the lines numbered 0 and 1. Frame takes what BeginFrame returns, so the order
  // inside a round is fixed.
  for (int i = 0; i < 2; ++i) {
    engine_.Frame(backend.BeginFrame(engine_));
    backend.EndFrame(engine_);
  }
  ASSERT_EQ(published.events.size(), 2u);
  // The wrapping is needed: equality of variants is a template over two variants and does not
  // convert a bare event.
  EXPECT_EQ(published.events[0], BridgeEvent(AdsPlatformEvent::rewardedSuccess));
  EXPECT_EQ(published.events[1],
            BridgeEvent(SocialsPlatformEvent(EventSource::ScoreTable, EventType::Success, "[1, 2]")));
}

TEST_F(JSCallbacksTest, AMessageBeforeInitializeIsLoggedAndDropped) {
  auto& early = world().CreateObject("Early").AddComponent<zorva::JSCallbacks>();
  const struct {
    const char* method;
    std::string value;
  } messages[] = {
      {"OnWebDocumentPause", "True"}, {"OnInterstitialEvent", "Nonsense"}, {"OnScoreTableError", ""}};
  for (const auto& message : messages) {
    // "Nonsense" would be refused for its value once the bridge is initialised; here the log
    // speaks of Initialize instead, so that check comes first.
    engine::Application::DeliverMessage("Early", message.method, message.value);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, std::string("JSCallbacks: ") + message.method +
                                                   " arrived before Initialize and was dropped."))
        << message.method;
  }
  EXPECT_EQ(log_.Texts(LogLevel::Error).size(), std::size(messages));  // nothing thrown besides
  EXPECT_TRUE(published.events.empty());

  // Dropped messages are not kept for later: after Initialize only the new one is published, so
  // the count is 1.
  early.Initialize(bus);
  engine::Application::DeliverMessage("Early", "OnExternalPause", "True");
  ASSERT_EQ(published.events.size(), 1u);
  EXPECT_EQ(published.events[0], BridgeEvent(PauseSharedEvent{EventSource::ExternalPause, true}));
}

}  // namespace
