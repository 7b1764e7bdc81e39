/*
 * Checks that this implementation resolves nothing: a request reports failure through the log and
 * the error callback, and the success callback stays unused.
 */
#include "zorva/remote/DecoyRemoteAddressables.hpp"

#include <gtest/gtest.h>

#include "sdk/remote/RemoteFixture.hpp"

namespace {

TEST(DecoyRemoteAddressables, AnswersEveryCallWithAnError) {
  auto bus = std::make_shared<zorva::EventAggregator>();
  testing_support::LogRecorder log;
  bus->Subscribe<zorva::LoggerSharedEvent>(log);
  zorva::DecoyRemoteAddressables addressables(bus);
  int successes = 0, errors = 0;
  addressables.ResolveAddressable(
      "Prefabs/Door", [&](std::shared_ptr<engine::Asset>) { ++successes; }, [&] { ++errors; });
  addressables.ResolveAddressable("Prefabs/Door", nullptr, nullptr);  // empty callbacks are skipped
  addressables.ReleaseAddressable("Prefabs/Door");
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(errors, 1);
  // One line per call: the resolve without callbacks and the release, which takes none, are logged
  // as well.
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>(3, "DecoyRemoteAddressables: Addressables are not available."));
  EXPECT_TRUE(log.Messages().empty());
  bus->Unsubscribe<zorva::LoggerSharedEvent>(log);
}

}  // namespace
