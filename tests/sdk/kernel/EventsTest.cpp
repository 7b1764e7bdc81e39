/*
 * Compares ready-made event records with ones built by hand from the same fields, and checks the
 * text that enumerators and floats get in log lines. Nothing is published and no engine is
 * started: the cases build plain values and compare them, so they share no state and need no
 * order.
 */
#include "zorva/kernel/Events.hpp"

#include <gtest/gtest.h>

#include "zorva/kernel/Enums.hpp"
#include "zorva/kernel/EventAggregator.hpp"

namespace {

using namespace zorva;

TEST(Events, PresetsArePairsAndCountdownsCarryTheirSeconds) {
  EXPECT_EQ(AdsMasterEvent::InvokeCountdown(3, 2),
            AdsMasterEvent(EventSource::Countdown, EventType::Invoke, 3, 2));
  EXPECT_EQ(OverlayMasterEvent::InvokeCountdown(5, 1).pauseSeconds, 1);
  // The two-argument constructor leaves both second counts at 0. Equality includes them, so this
  // event differs from the preset with 3 and 2 although source and type match.
  const AdsMasterEvent plain(EventSource::Countdown, EventType::Invoke);
  EXPECT_EQ(plain.warningSeconds + plain.pauseSeconds, 0);
  EXPECT_NE(plain, AdsMasterEvent::InvokeCountdown(3, 2));
  // The same pair on two record types: equal fields, different channels.
  EXPECT_EQ(AdsMasterEvent::interstitialBegin.eventSource, AdsPlatformEvent::interstitialBegin.eventSource);
  EXPECT_EQ(AdsMasterEvent::interstitialBegin.eventType, AdsPlatformEvent::interstitialBegin.eventType);
  EXPECT_NE(EventSlot<AdsMasterEvent>(), EventSlot<AdsPlatformEvent>());
  EXPECT_FALSE(SocialsPlatformEvent::scoreTableError.eventValue.has_value());
  EXPECT_EQ(PrefsScopeEvent::writePrefsRequest,
            (PrefsScopeEvent{EventSource::WritePrefs, EventType::Request}));
  EXPECT_EQ(PauseSharedEvent::CreatePauseValue(EventSource::Preroll, true),
            (PauseSharedEvent{EventSource::Preroll, true}));
}

TEST(Events, EnumeratorsHaveTheirNamesForLogLines) {
  EXPECT_EQ(EnumName(EventSource::WebDocumentPause), "WebDocumentPause");
  EXPECT_EQ(EnumName(EventType::AfterPause), "AfterPause");
  EXPECT_EQ(EnumName(static_cast<EventType>(10)), "10");  // no enumerator has 10
  EXPECT_EQ(EnumName(LanguageType::Ukrainian), "Ukrainian");
  EXPECT_EQ(EnumName(PlatformType::Web_VKontakte), "Web_VKontakte");
}

TEST(Events, NumbersReadAsTheyWouldInALogLine) {
  // Small and large magnitudes switch to an exponent with a capital E and at least two digits, as
  // in 1E-06, while 100000 stays plain.
  struct Case {
    float value;
    const char* text;
  } cases[] = {{0.5f, "0.5"},     {1.0f, "1"},           {0.1f, "0.1"},    {0.0f, "0"},
               {-2.25f, "-2.25"}, {100000.0f, "100000"}, {1e-6f, "1E-06"}, {3e15f, "3E+15"}};
  for (const Case& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

}  // namespace
