/*
 * Checks how direct log calls and events on the bus end up as lines in the engine's log. The
 * fixture gives each test its own event aggregator and runtime settings, and log_ captures what is
 * written. An EngineLogger takes both objects, listens for LoggerSharedEvent while it lives and
 * prints "source: message". The decoy logger is held against it as the silent counterpart.
 */
#include "zorva/kernel/Logger.hpp"

#include <gtest/gtest.h>

#include "common/EngineFixture.hpp"
#include "engine/Engine.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace {

using engine::LogLevel;
using zorva::EventType;
using zorva::LoggerSharedEvent;

struct AdsWrapperLike {
  virtual ~AdsWrapperLike() = default;
  // Here *this has the static type AdsWrapperLike, so the name "AppodealLike" can come only from
  // the object's runtime type, which the virtual destructor makes available.
  LoggerSharedEvent Warn() const { return LoggerSharedEvent::CreateWarning(*this, "x"); }
};
struct AppodealLike final : AdsWrapperLike {};

class LoggerTest : public testing_support::EngineTest {
 protected:
  std::shared_ptr<zorva::IEventAggregator> bus = std::make_shared<zorva::EventAggregator>();
  std::shared_ptr<zorva::RuntimeSettings> settings = std::make_shared<zorva::RuntimeSettings>();
};

TEST_F(LoggerTest, WritesSourceColonMessageAtTheLevelOfTheLine) {
  zorva::EngineLogger logger(bus, settings);
  logger.Message("A", "B");
  logger.Warning("Ads", "careful");
  bus->Publish(LoggerSharedEvent("Bus", EventType::Message, "hello"));
  bus->Publish(LoggerSharedEvent("Bus", EventType::Warning, "hm"));
  bus->Publish(LoggerSharedEvent("Bus", EventType::Error, "bad"));
  // Begin has no log level of its own and comes out as an error, after "bad".
  bus->Publish(LoggerSharedEvent("Bus", EventType::Begin, "not a level"));
  // Empty parts are not skipped: the separator alone is written, as ": ".
  bus->Publish(LoggerSharedEvent("", EventType::Message, ""));
  EXPECT_EQ(log_.Texts(LogLevel::Info), (std::vector<std::string>{"A: B", "Bus: hello", ": "}));
  EXPECT_EQ(log_.Texts(LogLevel::Warning), (std::vector<std::string>{"Ads: careful", "Bus: hm"}));
  EXPECT_EQ(log_.Texts(LogLevel::Error), (std::vector<std::string>{"Bus: bad", "Bus: not a level"}));
}

TEST_F(LoggerTest, ASourceObjectIsNamedByItsMostDerivedClass) {
  AppodealLike ads;
  const AdsWrapperLike& base = ads;
  EXPECT_EQ(base.Warn().sourceName, "AppodealLike");
  EXPECT_EQ(base.Warn().eventType, EventType::Warning);
  zorva::EngineLogger logger(bus, settings);
  logger.Warning(base, "y");
  EXPECT_EQ(log_.Texts(LogLevel::Warning), std::vector<std::string>{"AppodealLike: y"});
}

TEST_F(LoggerTest, InsideTheEditorTheSourceIsMarkedOrNothingIsWritten) {
  engine_.application().isEditor = true;
  {
    // The scope ends this logger before the setting changes, so the quiet logger below is the one
    // listener left on the bus.
    zorva::EngineLogger logger(bus, settings);
    logger.Message("ZorvaSDK", "on");
  }
  settings->EditorLogger = false;
  zorva::EngineLogger quiet(bus, settings);
  // Both ways in are tried, the direct call and the bus event, and neither may write.
  quiet.Error("ZorvaSDK", "off");
  bus->Publish(LoggerSharedEvent::CreateWarning("ZorvaSDK", "off"));
  EXPECT_EQ(log_.Texts(LogLevel::Info), std::vector<std::string>{"<color=white><b>ZorvaSDK</b></color>: on"});
  EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
  EXPECT_TRUE(log_.Texts(LogLevel::Warning).empty());
}

TEST_F(LoggerTest, TheDecoyDiscardsEverythingAndDoesNotListen) {
  zorva::DecoyLogger logger;
  logger.Error("A", "B");
  EXPECT_NO_THROW(bus->Publish(LoggerSharedEvent::CreateError("A", "B")));
  EXPECT_EQ(bus->SubscriberCount<LoggerSharedEvent>(), 0u);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(LoggerTest, AnEngineLoggerStopsListeningWhenDestroyed) {
  { zorva::EngineLogger logger(bus, settings); }
  EXPECT_EQ(bus->SubscriberCount<LoggerSharedEvent>(), 0u);
  bus->Publish(LoggerSharedEvent::CreateMessage("A", "B"));
  EXPECT_TRUE(log_.lines.empty());
}

}  // namespace
