// Whole runs of the game as the program makes them: boot from the start-up
// scene with the SDK's start-up hook, a data folder on disk, and the built-in
// player or a test acting through input.
#include "game/AutoPlayer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "common/EngineFixture.hpp"
#include "engine/AdMediation.hpp"
#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/Input.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Localization.hpp"
#include "engine/QualitySettings.hpp"
#include "engine/Scenes.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/ButtonResizer.hpp"
#include "game/GameManager.hpp"
#include "game/LoseGame.hpp"
#include "game/Sensetive.hpp"
#include "game/SettingsManager.hpp"
#include "game/Sight.hpp"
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
  // A first start in a data folder shows the photosensitivity warning: read
  // it and go on with Enter, as a player does. False when it did not show.
  bool PassWarning() {
    if (!Until([&] { return scene() == "Warning"; }, 1.0)) return false;
    engine_.input().PressKey(engine::Key::Enter);
    Frame();
    engine_.input().ReleaseKey(engine::Key::Enter);
    return true;
  }
  void Autoplay(game::AutoPlayer::Mode mode = game::AutoPlayer::Mode::AllKnowing) {
    player_.emplace(engine_, mode);
  }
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
  ASSERT_TRUE(run.PassWarning()) << run.scene();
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
  ASSERT_TRUE(run.PassWarning()) << run.scene();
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

// A built-in player on the level: where its feet were on every frame of
// the first `seconds` of a match, with `change` applied after the first
// frame (once the pages are placed).
template <class Change>
std::vector<engine::Vector3> PathOf(game::AutoPlayer::Mode mode, std::uint64_t seed, double seconds,
                                    Change change) {
  TempDir data;
  GameRun run(data.path, seed);
  run.engine().scenes().LoadSceneNow("Game");
  run.Autoplay(mode);
  run.Frame();
  change(run.world());
  std::vector<engine::Vector3> path;
  auto* controller = run.world().FindObjectOfType<engine::FirstPersonController>();
  run.Until(
      [&] {
        path.push_back(controller->transform().position());
        return false;
      },
      seconds);
  return path;
}

float NearestApproach(const std::vector<engine::Vector3>& path, const engine::Vector3& point) {
  float nearest = 1e9f;
  for (const auto& at : path) nearest = std::min(nearest, glm::distance(at, point));
  return nearest;
}

std::vector<engine::GameObject*> Pages(engine::World& world) {
  std::vector<engine::GameObject*> pages;
  for (int n = 1; n <= 8; ++n)
    for (auto* page : world.FindGameObjectsWithTag("Page" + std::to_string(n))) pages.push_back(page);
  return pages;
}

// The explorer never learns where a page is before it sees it. A page that
// stays out of its sight (farther from its path than anything shows in the
// fog) is moved under the ground right below its way, where it cannot be
// seen either: every step it takes stays the same. The all-knowing player,
// given the same change, goes for the page: the change is one that a player
// reading the pages' places would show.
TEST(ExplorerTest, MovingAPageItHasNotSeenChangesNothingItDoes) {
  using Mode = game::AutoPlayer::Mode;
  constexpr std::uint64_t kSeed = 5;
  constexpr double kSeconds = 90.0;
  std::vector<engine::Vector3> pages;
  const auto explored = PathOf(Mode::Explore, kSeed, kSeconds, [&](engine::World& world) {
    for (auto* page : Pages(world)) pages.push_back(page->transform().position());
  });
  ASSERT_EQ(pages.size(), 8u);
  const engine::Vector3 unseen =
      *std::max_element(pages.begin(), pages.end(), [&](const auto& a, const auto& b) {
        return NearestApproach(explored, a) < NearestApproach(explored, b);
      });
  ASSERT_GT(NearestApproach(explored, unseen), game::Sight::kFogSight + 5.0f)
      << "every page came near its path";
  const engine::Vector3 below = explored[explored.size() / 3] - engine::Vector3(0.0f, 3.0f, 0.0f);
  const auto moveIt = [&](engine::World& world) {
    for (auto* page : Pages(world))
      if (page->transform().position() == unseen) page->transform().SetPosition(below);
  };

  for (const Mode mode : {Mode::Explore, Mode::AllKnowing}) {
    const bool explores = mode == Mode::Explore;
    SCOPED_TRACE(explores ? "the explorer" : "the all-knowing player");
    const auto before = explores ? explored : PathOf(mode, kSeed, kSeconds, [](engine::World&) {});
    const auto after = PathOf(mode, kSeed, kSeconds, moveIt);
    ASSERT_EQ(after.size(), before.size());
    std::size_t parted = 0;
    while (parted < before.size() && after[parted] == before[parted]) ++parted;
    if (explores)
      EXPECT_EQ(parted, before.size()) << "the paths part on frame " << parted;
    else
      EXPECT_LT(parted, before.size());
  }
}

// A small walled wood with three landmarks and a page on every spawn point,
// made from the game's level: its player, interface and match logic, without
// the forest, the stalker and whatever else the milestones reach.
std::string SmallLevel() {
  std::ifstream file(std::string(VRAKEL_SOURCE_DIR) + "/game/assets/scenes/Game.json");
  std::stringstream text;
  text << file.rdbuf();
  nlohmann::json game = nlohmann::json::parse(text.str());
  const std::vector<std::string> keep = {"ground",      "player",    "gameManager", "spawnPages", "match",
                                         "glitchAudio", "breathing", "events",      "hud"};
  // The ids left in the level, children's included.
  std::vector<std::string> ids;
  const std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& object) {
    if (object.contains("id")) ids.push_back(object["id"]);
    for (const auto& child : object.value("children", nlohmann::json::array())) collect(child);
  };
  for (const auto& object : game["objects"])
    if (std::find(keep.begin(), keep.end(), object.value("id", "")) != keep.end()) collect(object);
  nlohmann::json objects = nlohmann::json::array();
  for (auto& object : game["objects"]) {
    if (std::find(keep.begin(), keep.end(), object.value("id", "")) == keep.end()) continue;
    for (auto& component : object["components"]) {
      for (auto& [field, value] : component.items()) {
        if (field.rfind("OnCollect", 0) != 0) continue;  // milestone events: only those the level still has
        nlohmann::json calls = nlohmann::json::array();
        for (auto& call : value)
          if (std::find(ids.begin(), ids.end(), call.value("target", "")) != ids.end()) calls.push_back(call);
        value = calls;
      }
      if (component["type"] == "SpawnPages") {
        component["SpawnPagesPoint"] = nlohmann::json::array();
        for (int i = 1; i <= 8; ++i)
          component["SpawnPagesPoint"].push_back({{"ref", "spot" + std::to_string(i)}});
      }
    }
    objects.push_back(object);
  }
  const auto box = [](const std::string& name, std::vector<float> at, std::vector<float> size) {
    return nlohmann::json{{"name", name},
                          {"position", at},
                          {"components", {{{"type", "BoxCollider"}, {"size", size}, {"isStatic", true}}}}};
  };
  for (const auto& [name, at, size] :
       std::vector<std::tuple<std::string, std::vector<float>, std::vector<float>>>{
           {"FenceNorth", {0, 1.5f, 20}, {41, 3, 1}},
           {"FenceSouth", {0, 1.5f, -20}, {41, 3, 1}},
           {"FenceEast", {20, 1.5f, 0}, {1, 3, 41}},
           {"FenceWest", {-20, 1.5f, 0}, {1, 3, 41}}})
    objects.push_back(box(name, at, size));
  objects.push_back({{"name", "Hut"}, {"children", {box("HutWalls", {8, 1.5f, 10}, {4, 3, 4})}}});
  objects.push_back({{"name", "Wall"}, {"children", {box("WallStones", {-9, 1.25f, -8}, {8, 2.5f, 1})}}});
  objects.push_back({{"name", "Shed"}, {"children", {box("ShedWalls", {-10, 1.3f, 12}, {3, 2.6f, 3})}}});
  // (x, z, yaw): on the faces of the three, 1.4 m up, facing out.
  const float spots[8][3] = {{8, 7.97f, 0},   {8, 12.03f, 180},   {10.03f, 10, -90}, {5.97f, 10, 90},
                             {-7, -8.53f, 0}, {-11, -7.47f, 180}, {-8.47f, 12, -90}, {-11.53f, 12, 90}};
  for (int i = 0; i < 8; ++i)
    objects.push_back({{"id", "spot" + std::to_string(i + 1)},
                       {"name", "SpawnPoint"},
                       {"position", {spots[i][0], 1.4f, spots[i][1]}},
                       {"rotation", {0, spots[i][2], 0}}});
  game["objects"] = objects;
  return game.dump();
}

TEST(ExplorerTest, WinsASmallLevelByLookingForThePages) {
  LogCapture log;
  TempDir data;
  GameRun run(data.path);
  run.engine().scenes().LoadSceneFromText("Game", SmallLevel());
  run.Autoplay(game::AutoPlayer::Mode::Explore);
  ASSERT_TRUE(run.Until([&] { return run.outcome().has_value(); }, 10 * 60.0));
  const auto outcome = *run.outcome();
  EXPECT_TRUE(outcome.won) << game::AutoPlayer::Describe(outcome);
  EXPECT_EQ(run.scene(), "Titles");
  ASSERT_EQ(outcome.pageSeconds.size(), 8u);
  EXPECT_TRUE(std::is_sorted(outcome.pageSeconds.begin(), outcome.pageSeconds.end()));
  EXPECT_LT(outcome.pageSeconds.back(), 180.0) << "eight pages on three huts in a small wood";
  EXPECT_TRUE(outcome.unseen.empty());
  for (const auto& line : log.lines) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
