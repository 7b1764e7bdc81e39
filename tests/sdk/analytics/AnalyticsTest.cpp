/*
 * Checks the decoy analytics providers through the facade that joins them: a call on IAnalytics
 * goes to one of three decoys, which reports a line over the bus, and EngineLogger writes that
 * line to the engine log. The table pairs each call with the one line it must leave there. The
 * logger has to be alive while calls are made, since it carries lines from the bus to the log.
 */
#include "zorva/analytics/Analytics.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "zorva/kernel/Logger.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace {

using engine::LogLevel;
using zorva::EventStatus;

class AnalyticsTest : public testing_support::EngineTest {
 protected:
  std::shared_ptr<zorva::IEventAggregator> bus = std::make_shared<zorva::EventAggregator>();
  zorva::EngineLogger logger{bus, std::make_shared<zorva::RuntimeSettings>()};
  std::shared_ptr<zorva::IAnalytics> analytics = std::make_shared<zorva::AnalyticsFacade>(
      std::make_shared<zorva::DecoyGameReady>(bus), std::make_shared<zorva::DecoyEventsReporter>(bus),
      std::make_shared<zorva::DecoyGameplayReporter>(bus));
};

TEST_F(AnalyticsTest, EachDecoyReportIsOneLogLineOfItsProvider) {
  const struct {
    std::function<void(zorva::IAnalytics&)> call;
    std::string line;
  } cases[] = {
      {[](auto& a) { a.GameIsReady(); }, "DecoyGameReady: GameIsReady called."},
      {[](auto& a) { a.Report("level_1"); }, "DecoyEventsReporter: Report level_1 called."},
      {[](auto& a) { a.Report("level_1", EventStatus::Start); },
       "DecoyEventsReporter: Report level_1 with status Start called."},
      {[](auto& a) { a.Report("level_1", EventStatus::Complete); },
       "DecoyEventsReporter: Report level_1 with status Complete called."},
      {[](auto& a) { a.Report("level_1", EventStatus::Fail); },
       "DecoyEventsReporter: Report level_1 with status Fail called."},
      {[](auto& a) {
         // The expected line holds neither keys nor values, so hunter2 turning up in it would fail
         // the comparison.
         a.Report("pages", {{"collected", 8}, {"secret", "hunter2"}});
       },
       "DecoyEventsReporter: Report pages with dictionary called."},  // the values stay out of the log
      {[](auto& a) { a.GameplayStart(); }, "DecoyGameplayReporter: GameplayStart called."},
      {[](auto& a) { a.GameplayStop(); }, "DecoyGameplayReporter: GameplayStop called."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    log_.lines.clear();
    c.call(*analytics);
    EXPECT_EQ(log_.Texts(LogLevel::Info), std::vector<std::string>{c.line});
    // Texts was asked for Info only; the total count also catches an extra line at another level.
    EXPECT_EQ(log_.lines.size(), 1u);
  }
}

}  // namespace
