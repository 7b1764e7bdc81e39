// Whole runs of the game as the program makes them: boot from the start-up
// scene with the SDK's start-up hook, a data folder on disk, and the built-in
// player or a test acting through input.
#include "game/AutoPlayer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "common/EngineFixture.hpp"
#include "engine/AdMediation.hpp"
#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Localization.hpp"
#include "engine/QualitySettings.hpp"
#include "engine/Scenes.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/ButtonResizer.hpp"
#include "game/GameManager.hpp"
#include "game/LoseGame.hpp"
#include "game/Sensetive.hpp"
#include "game/SettingsManager.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace {

using testing_support::LogCapture;
using testing_support::TempDir;

constexpr double kStep = 1.0 / 60.0;

// One run of the program: an engine on `dataDir`, booted from "Startup".
class GameRun {
 public:
  explicit GameRun(const std::filesystem::path& dataDir, std::uint64_t seed = 1,
                   engine::SystemLanguage language = engine::SystemLanguage::English)
      : engine_(Options(dataDir, seed)) {
    engine_.application().systemLanguage = language;
    engine_.Boot("Startup");
  }
  ~GameRun() { engine_.Shutdown(); }

  engine::Engine& engine() { return engine_; }
  engine::World& world() { return engine_.world(); }
  const std::string& scene() { return engine_.scenes().activeSceneName(); }

  void Frame() {
    if (player_) player_->BeforeFrame();
    engine_.Frame(kStep);
  }
  // Runs frames until `done` holds or `seconds` of play have passed; false on time-out.
  template <class Done>
  bool Until(Done done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  void Autoplay() { player_.emplace(engine_); }
  std::optional<game::AutoPlayer::Outcome> outcome() const { return player_->outcome(); }

 private:
  static engine::EngineOptions Options(const std::filesystem::path& dataDir, std::uint64_t seed) {
    engine::EngineOptions options;
    options.dataDir = dataDir;
    options.seed = seed;
    return options;
  }

  engine::Engine engine_;
  std::optional<game::AutoPlayer> player_;
};

std::vector<engine::Button*> GalleryButtons(engine::World& world) {
  auto* gallery = world.FindObjectOfType<game::ButtonResizer>(true);
  return gallery != nullptr ? gallery->buttons : std::vector<engine::Button*>{};
}

int ShownButtons(const std::vector<engine::Button*>& buttons) {
  int shown = 0;
  for (auto* button : buttons) shown += button->gameObject().activeSelf() ? 1 : 0;
  return shown;
}

TEST(GameRunTest, AFreshInstallationStartsWithSoundOnShadowsOffSensitivityTwoAndAnEmptyGallery) {
  TempDir data;
  GameRun run(data.path);
  ASSERT_TRUE(run.Until([&] { return run.scene() == "Menu"; }, 5.0)) << run.scene();
  run.Until([] { return false; }, 0.5);

  auto* settings = run.world().FindObjectOfType<game::SettingsManager>(true);
  auto* sensitivity = run.world().FindObjectOfType<game::Sensetive>(true);
  ASSERT_NE(settings, nullptr);
  ASSERT_NE(sensitivity, nullptr);
  EXPECT_TRUE(settings->soundToggle->isOn);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
  EXPECT_FALSE(settings->shadowToggle->isOn);
  EXPECT_FALSE(engine::QualitySettings::shadows());
  EXPECT_FLOAT_EQ(sensitivity->volumeSlider->value, 2.0f);
  const auto buttons = GalleryButtons(run.world());
  EXPECT_EQ(buttons.size(), 8u);
  EXPECT_EQ(ShownButtons(buttons), 0);
}

// The built-in player wins some seeds and loses others (the stalker's jumps
// are random); the first won seed is played through to the titles.
TEST(GameRunTest, AnAutoplayWinReachesTheTitlesAndUnlocksTheWholeGalleryForTheNextRun) {
  LogCapture log;
  std::optional<std::uint64_t> winner;
  TempDir data;
  for (std::uint64_t seed = 1; seed <= 10 && !winner; ++seed) {
    std::filesystem::remove_all(data.path / "prefs.json");
    GameRun run(data.path, seed);
    run.Autoplay();
    ASSERT_TRUE(run.Until([&] { return run.outcome().has_value(); }, 30 * 60.0)) << "seed " << seed;
    if (!run.outcome()->won) {
      EXPECT_EQ(run.scene(), "Game");
      continue;
    }
    winner = seed;
    EXPECT_EQ(run.scene(), "Titles");
    EXPECT_EQ(run.outcome()->pages, 8);
  }
  ASSERT_TRUE(winner) << "the built-in player won none of 10 seeds";
  for (const auto& line : log.lines) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;

  // What the won run left on disk, read back as a new run does.
  engine::KeyValueStore stored(data.path / "prefs.json");
  for (int page = 0; page < 8; ++page)
    EXPECT_EQ(stored.GetInt("ButtonUnlocked_" + std::to_string(page)), 1) << "page " << page + 1;

  GameRun next(data.path, *winner);
  ASSERT_TRUE(next.Until([&] { return next.scene() == "Menu"; }, 5.0));
  next.Until([] { return false; }, 0.2);
  EXPECT_EQ(ShownButtons(GalleryButtons(next.world())), 8);
}

TEST(GameRunTest, ARussianSystemGivesRussianPhrasesInTheMatch) {
  TempDir data;
  GameRun run(data.path, 3, engine::SystemLanguage::Russian);
  ASSERT_TRUE(run.Until([&] { return run.scene() == "Menu"; }, 5.0));
  EXPECT_EQ(engine::Localization::Current().language(), "Russian");

  run.Autoplay();
  game::GameManager* manager = nullptr;
  ASSERT_TRUE(run.Until(
      [&] {
        manager = run.world().FindObjectOfType<game::GameManager>();
        return (manager != nullptr && manager->pages >= 1) || run.outcome().has_value();
      },
      10 * 60.0));
  ASSERT_NE(manager, nullptr);
  ASSERT_GE(manager->pages, 1);
  EXPECT_EQ(manager->CollectFromPage->text, "Собрано 1 из 8 страниц");
}

// An advert shown in the middle of a match: the built-in player finds its
// close button on the screen and presses it, and the match runs on.
TEST(GameRunTest, TheBuiltInPlayerClosesAnAdvertWithThePointer) {
  TempDir data;
  GameRun run(data.path);
  auto* standIn = dynamic_cast<engine::StandInAdMediation*>(&run.engine().adMediation());
  ASSERT_NE(standIn, nullptr);
  standIn->options.failOneIn = 0;
  run.engine().scenes().LoadSceneNow("Game");
  run.Autoplay();
  ASSERT_TRUE(run.Until([&] { return standIn->IsLoaded(engine::AdType::Interstitial); }, 5.0));

  bool shown = false;
  zorva::ZorvaSDK::Ads()->InvokeInterstitial([] {});
  ASSERT_TRUE(run.Until(
      [&] {
        shown = shown || standIn->IsInterstitialShowing();
        return shown && !standIn->IsInterstitialShowing();
      },
      5.0));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_TRUE(run.engine().input().pendingGuiClicks().empty()) << "closed by a pointer press, not a script";
}

// Standing still and staring at the stalker: it jumps in twice and catches
// the player, and the lose panel follows two seconds after the catch.
TEST(GameRunTest, ASustainedStareGetsThePlayerCaughtAndTheLosePanelFollows) {
  TempDir data;
  GameRun run(data.path);
  run.engine().scenes().LoadSceneNow("Game");
  run.Frame();

  auto* controller = run.world().FindObjectOfType<engine::FirstPersonController>();
  auto* look = run.world().FindObjectOfType<engine::FirstPersonLook>();
  auto* lose = run.world().FindObjectOfType<game::LoseGame>(true);
  engine::GameObject* stalker = run.world().Find("Vrakel");
  ASSERT_TRUE(controller && look && lose && stalker);
  // The player in the clearing, facing the stalker 8 m away across open ground.
  const engine::Vector3 feet = controller->transform().position();
  look->SetView(0.0f, 0.0f);
  const engine::Vector3 eye = look->transform().position();
  stalker->transform().SetPosition({eye.x, eye.y, eye.z + 8.0f});

  double caughtAt = -1.0;
  const bool shown = run.Until(
      [&] {
        if (caughtAt < 0.0 && lose->loseVrakel->activeSelf()) caughtAt = engine::Time::time();
        return lose->losePanel->activeSelf();
      },
      15.0);
  ASSERT_TRUE(shown);
  ASSERT_GE(caughtAt, 0.0);
  // Three seconds of stare, two jumps a second apart, then the catch.
  EXPECT_NEAR(caughtAt, 5.0, 0.3);
  EXPECT_NEAR(engine::Time::time() - caughtAt, 2.0, 0.1);
  const engine::Vector3 moved = controller->transform().position() - feet;
  EXPECT_LT(std::hypot(moved.x, moved.z), 0.01f) << "the player stood still";
}

}  // namespace
