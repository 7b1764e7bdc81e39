/*
 * Drives the social modules over a real event bus and saved preferences, checking which requests
 * reach the platform hooks, which are logged and where scores are kept. HookProbe overrides the
 * hooks to record their calls as text, while DecoySocials is used as it stands for stored scores
 * and score tables. The two tests that compare editor and player set the editor flag before they
 * build a module. The last test needs neither engine nor bus and checks row access alone.
 */
#include "zorva/socials/DecoySocials.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/KeyValueStore.hpp"
#include "zorva/kernel/Logger.hpp"
#include "zorva/prefs/EnginePrefs.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace {

using engine::LogLevel;

// A provider that writes down which platform hooks ran, with what.
class HookProbe final : public zorva::SocialsWrapper {
 public:
  HookProbe(std::shared_ptr<zorva::IEventAggregator> bus, std::shared_ptr<zorva::IPrefs> prefs)
      : SocialsWrapper(std::move(bus), std::move(prefs)) {}
  // Hook calls in the order they ran, each with its arguments, so one comparison checks order,
  // count and values.
  std::vector<std::string> calls;

 protected:
  void ShareThisGameExtern() override { calls.push_back("share"); }
  void SuggestGamesExtern() override { calls.push_back("suggest"); }
  void RequestGameRatingExtern() override { calls.push_back("rating"); }
  int GetScoreExtern(const std::string& tag, int defaultValue) override {
    calls.push_back("get " + tag + " " + std::to_string(defaultValue));
    // No test reads this number; the recorded call is what counts.
    return 42;
  }
  void SetScoreExtern(const std::string& tag, int value) override {
    calls.push_back("set " + tag + " " + std::to_string(value));
  }
  void InvokeLeaderboardExtern(const std::string& tag) override { calls.push_back("leaderboard " + tag); }
  std::shared_ptr<zorva::IScoreTable> GetScoreTableExtern(const std::string& tag, int leading,
                                                          bool includePlayer, int around) override {
    calls.push_back("table " + tag + " " + std::to_string(leading) + " " +
                    (includePlayer ? "with" : "without") + " " + std::to_string(around));
    return nullptr;
  }
};

class SocialsTest : public testing_support::EngineTest {
 protected:
  std::shared_ptr<zorva::IEventAggregator> bus = std::make_shared<zorva::EventAggregator>();
  // Built from bus, so it has to be declared after it. The tests never call it themselves; they
  // hand the modules only bus and prefs.
  zorva::EngineLogger logger{bus, std::make_shared<zorva::RuntimeSettings>()};
  std::shared_ptr<zorva::IPrefs> prefs = std::make_shared<zorva::EnginePrefs>();
};

TEST_F(SocialsTest, DecoyScoresLiveInTheSavedDataUnderTheTagInAndOutOfTheEditor) {
  for (bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "editor" : "player");
    engine_.application().isEditor = editor;
    // Without this the second round would start with the 10 saved by the first, and the read of
    // "best" below would not fall back to 0.
    prefs->DeleteAll();
    std::shared_ptr<zorva::ISocials> socials = std::make_shared<zorva::DecoySocials>(bus, prefs);
    EXPECT_EQ(socials->GetScore("best", 0), 0);
    socials->SetScore("best", 10);
    EXPECT_EQ(socials->GetScore("best", 0), 10);
    // An unknown tag gives back the caller's default. The saved text checked below holds "best"
    // alone, so this read stores nothing.
    EXPECT_EQ(socials->GetScore("other", 5), 5);
    EXPECT_EQ(prefs->GetInt("best", 0), 10);
    EXPECT_EQ(engine::KeyValueStore::Current().GetString("json-data", ""),
              R"({"best":10})");  // written at once
  }
  EXPECT_TRUE(log_.lines.empty());  // scores are not logged
}

TEST_F(SocialsTest, RequestsAreLoggedAndReachThePlatformOnlyOutsideTheEditor) {
  const struct {
    bool editor;
    std::vector<std::string> calls;
  } cases[] = {
      {false,
       {"share", "suggest", "rating", "leaderboard score", "table weekly 10 with 2", "set best 3",
        "get best 1"}},
      {true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.editor ? "editor" : "player");
    engine_.application().isEditor = c.editor;
    // Both rounds share log_, so the first round's lines must go before the second is compared.
    log_.lines.clear();
    HookProbe socials(bus, prefs);
    socials.ShareThisGame();
    socials.SuggestGames();
    socials.RequestGameRating();
    socials.InvokeLeaderboard("weekly");  // platforms get their one leaderboard's tag
    // Recorded as "table weekly 10 with 2": unlike the leaderboard call, the caller's tag is
    // passed on unchanged.
    socials.GetScoreTable("weekly", 10, true, 2, nullptr, nullptr);
    socials.SetScore("best", 3);
    socials.GetScore("best", 1);
    // In the editor no hook runs, yet the five log lines expected below are the same in both
    // rounds. The two score calls add none.
    EXPECT_EQ(socials.calls, c.calls);
    EXPECT_EQ(log_.Texts(LogLevel::Info),
              (std::vector<std::string>{"HookProbe: ShareThisGame called.", "HookProbe: SuggestGames called.",
                                        "HookProbe: RequestGameRating called.",
                                        "HookProbe: InvokeLeaderboard called.",
                                        "HookProbe: GetScoreTable called."}));
  }
}

TEST_F(SocialsTest, ADeliveredScoreTableReachesNoCallerAndAGoneModuleHearsNothing) {
  int resolved = 0, failed = 0;
  {
    zorva::DecoySocials socials(bus, prefs);
    socials.GetScoreTable(
        "score", 5, false, 0, [&](const std::shared_ptr<zorva::IScoreTable>&) { ++resolved; },
        [&] { ++failed; });
    bus->Publish(
        zorva::SocialsPlatformEvent(zorva::EventSource::ScoreTable, zorva::EventType::Success, "[]"));
    bus->Publish(zorva::SocialsPlatformEvent::scoreTableError);
    // Neither the success nor the error event ends the subscription; it lasts as long as the
    // module, and the count falls to 0 once the block is left.
    EXPECT_EQ(bus->SubscriberCount<zorva::SocialsPlatformEvent>(), 1u);
  }
  // Both counters only go up, so a sum of 0 means neither callback ran.
  EXPECT_EQ(resolved + failed, 0);
  EXPECT_EQ(bus->SubscriberCount<zorva::SocialsPlatformEvent>(), 0u);
}

TEST(ScoreTable, RowsAreReachedByIndexAndAnIndexOutsideIsRefused) {
  zorva::ScoreTable table({{"Ann", 1, 120, "https://example.com/ann.png"}, {"Bob", 2, 90, ""}});
  const zorva::IScoreTable& rows = table;
  EXPECT_EQ(table.Count(), 2);
  EXPECT_EQ(rows.Item(1), zorva::PlayerScore("Bob", 2, 90, ""));
  EXPECT_EQ(rows.Item(0).pictureURL, "https://example.com/ann.png");
  // With two rows the valid indexes are 0 and 1, so these are the nearest ones outside on either
  // side.
  for (int outside : {2, -1}) EXPECT_THROW(rows.Item(outside), std::out_of_range) << outside;
  // An empty table has no valid index, so even 0 is refused.
  EXPECT_THROW(zorva::ScoreTable().Item(0), std::out_of_range);
}

}  // namespace
