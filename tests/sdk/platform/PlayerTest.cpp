/*
 * Exercises zorva::DecoyPlayer through IPlayer: its authorization messages travel over an event
 * bus to an EngineLogger, and the test reads them back from the fixture's log.
 */
#include "zorva/platform/Player.hpp"

#include <gtest/gtest.h>

#include "common/EngineFixture.hpp"
#include "zorva/kernel/Logger.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace {

using engine::LogLevel;

class DecoyPlayerTest : public testing_support::EngineTest {
 protected:
  // Must stay declared before the logger and the player: members are initialized in declaration
  // order, and both initializers use this bus.
  std::shared_ptr<zorva::IEventAggregator> bus = std::make_shared<zorva::EventAggregator>();
  zorva::EngineLogger logger{bus, std::make_shared<zorva::RuntimeSettings>()};
  std::shared_ptr<zorva::IPlayer> player = std::make_shared<zorva::DecoyPlayer>(bus);
};

TEST_F(DecoyPlayerTest, AuthorizationIsLoggedAndLeavesAnAnonymousPlayer) {
  player->InvokeAuthorization();
  player->InvokeAuthorization();
  EXPECT_EQ(log_.Texts(LogLevel::Info),
            (std::vector<std::string>{"DecoyPlayer: InvokeAuthorization is called.",
                                      "DecoyPlayer: InvokeAuthorization is called."}));
  EXPECT_FALSE(player->IsAuthorized());
  EXPECT_EQ(player->Name(), "Decoy Player");
  // Callers pass the token on to back-ends that refuse an empty one.
  EXPECT_FALSE(player->Token().empty());
}

}  // namespace
