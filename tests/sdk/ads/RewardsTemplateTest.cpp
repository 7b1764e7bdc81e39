/*
 * Tests how a rewards template turns a tag into a payment: GiveReward looks the tag up among the
 * template's actions, logs a line on the bus, then runs the action. ShopRewards supplies an action
 * that notes how many log lines existed when it ran, which lets the tests check the order of line
 * and payment. Initialize has to be given the bus before anything can be paid. The last test loads
 * the default template from a folder of assets.
 */
#include "zorva/ads/RewardsTemplate.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "common/EngineFixture.hpp"
#include "engine/Assets.hpp"
#include "sdk/ads/AdsTestSupport.hpp"
#include "zorva/kernel/InvalidOperationException.hpp"

namespace {

using ads_test::LogLines;
using Strings = std::vector<std::string>;

// A project's own template: "coins" pays, "broken" has no action.
class ShopRewards : public zorva::BaseRewardsTemplate {
 public:
  explicit ShopRewards(const LogLines& log) {
    // Captures this and refers to the log, so the template must stay where it is and the LogLines
    // must outlive it.
    actions["coins"] = [this, &log] { paidAfterLines.push_back(log.events.size()); };
    // nullptr becomes an empty std::function: the key is found, but the call throws
    // std::bad_function_call.
    actions["broken"] = nullptr;
  }
  const zorva::RewardActions& Actions() const override { return actions; }
  std::vector<std::size_t> paidAfterLines;  // log lines written before each payment

 private:
  zorva::RewardActions actions;
};

std::string OutOfRangeText(const std::string& tag) {
  return "Specified argument was out of the range of valid values.\nParameter name: There is no (" + tag +
         ") in rewards template.";
}

// The text of what `call` throws as `E`, or empty if it throws nothing.
template <class E, class F>
std::string Failure(F&& call) {
  // Only E is caught; an exception of another type leaves this function and fails the test.
  try {
    call();
  } catch (const E& e) {
    return e.what();
  }
  return {};
}

class RewardsTemplateTest : public ::testing::Test {
 protected:
  std::shared_ptr<zorva::IEventAggregator> bus = std::make_shared<zorva::EventAggregator>();
  LogLines log{bus, ""};
};

TEST_F(RewardsTemplateTest, TheDefaultTemplateHoldsNoReward) {
  zorva::DefaultRewardsTemplate rewards;
  rewards.Initialize(bus);
  EXPECT_TRUE(rewards.Actions().empty());
  EXPECT_EQ(Failure<std::out_of_range>([&] { rewards.GiveReward("coins"); }), OutOfRangeText("coins"));
  EXPECT_TRUE(log.events.empty());
}

TEST_F(RewardsTemplateTest, ATagPaysOnlyWhenItMatchesExactly) {
  ShopRewards rewards(log);
  rewards.Initialize(bus);
  struct Case {
    const char* tag;
    bool pays;
  } cases[] = {{"coins", true}, {"Coins", false}, {"coins ", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.tag + "\"");
    log.events.clear();
    rewards.paidAfterLines.clear();
    for (int i = 0; i < 2; ++i) {
      const std::string failure = Failure<std::out_of_range>([&] { rewards.GiveReward(c.tag); });
      EXPECT_EQ(failure, c.pays ? "" : OutOfRangeText(c.tag));
    }
    if (c.pays) {
      // Once per call, each time after its own line.
      EXPECT_EQ(rewards.paidAfterLines, (std::vector<std::size_t>{1, 2}));
      const std::string line = std::string("Invoking reward (") + c.tag + ") in rewards template.";
      EXPECT_EQ(log.Messages(), (Strings{line, line}));
      EXPECT_EQ(log.events.front().sourceName, "ShopRewards");
    } else {
      EXPECT_TRUE(rewards.paidAfterLines.empty());
      EXPECT_TRUE(log.events.empty());
    }
  }
}

TEST_F(RewardsTemplateTest, AnEntryWithoutAnActionFailsAfterItsLine) {
  ShopRewards rewards(log);
  rewards.Initialize(bus);
  // The line is written before the action is called, so it is in the log although nothing was
  // paid.
  EXPECT_THROW(rewards.GiveReward("broken"), std::bad_function_call);
  EXPECT_EQ(log.Messages(), Strings{"Invoking reward (broken) in rewards template."});
}

// The tag is looked up before the check for Initialize, which is why an unknown tag fails as out
// of range even on a template that was never initialized.
TEST_F(RewardsTemplateTest, WithoutInitializeNothingIsPaid) {
  ShopRewards rewards(log);
  EXPECT_EQ(Failure<zorva::InvalidOperationException>([&] { rewards.GiveReward("coins"); }),
            "The rewards template must be initialized before use.");
  EXPECT_TRUE(rewards.paidAfterLines.empty());
  // An unknown tag is still told as such.
  EXPECT_EQ(Failure<std::out_of_range>([&] { rewards.GiveReward("gems"); }), OutOfRangeText("gems"));
}

TEST_F(RewardsTemplateTest, TheDefaultTemplateLoadsAsARewardsTemplateAsset) {
  testing_support::TempDir resources;
  std::filesystem::create_directories(resources.path / "ZorvaSDK");
  // Each temporary stream is closed at the end of its statement, so both files are complete before
  // the store reads them. Other.json names a class that is no rewards template and must be left
  // out of the result.
  std::ofstream(resources.path / "ZorvaSDK" / "Rewards.json") << R"({"class": "DefaultRewardsTemplate"})";
  std::ofstream(resources.path / "ZorvaSDK" / "Other.json") << R"({"class": "RuntimeSettings"})";
  engine::AssetStore store(resources.path);
  const auto found = store.LoadAll<zorva::BaseRewardsTemplate>("ZorvaSDK");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(std::dynamic_pointer_cast<zorva::DefaultRewardsTemplate>(found.front()), nullptr);
  EXPECT_EQ(found.front()->className(), "DefaultRewardsTemplate");
}

}  // namespace
