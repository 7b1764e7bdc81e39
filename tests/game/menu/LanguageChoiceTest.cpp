// The language choice of the Settings panel: it steps through the game's
// languages, names each in its own words, hands the choice to the SDK's
// language module and to every text at once, and the choice outlives a
// restart; the start-up takes it, else the system's language.
#include "game/LanguageChoice.hpp"
#include "game/PhotosensitivityWarning.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Localization.hpp"
#include "engine/Scenes.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/GameManager.hpp"
#include "game/menu/MenuFixture.hpp"
#include "zorva/kernel/Enums.hpp"

namespace {

using zorva::LanguageType;

// A button with a language choice on it, as the Settings panel holds one.
constexpr const char* kChoiceScene = R"({"objects": [
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "LanguageButton", "components": [{"type": "Button", "text": "", "size": [420, 100]},
                                              {"type": "LanguageChoice"}]}]}]})";

// Every text the canvases drew in the latest frame.
std::vector<std::string> DrawnTexts(engine::World& world) {
  std::vector<std::string> texts;
  for (const engine::Canvas* canvas : world.FindObjectsOfType<engine::Canvas>())
    for (const auto& c : canvas->lastDraw())
      if (c.kind == engine::UiDrawCommand::Kind::Text) texts.push_back(c.text);
  return texts;
}

bool Drawn(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class LanguageChoiceTest : public menu_test::MenuTest {
 protected:
  LanguageChoiceTest() {
    engine_.localization().LoadCaptions(engine_.options().assetsDir / "Localization" / "Interface");
  }
  engine::Button& ChoiceButton() { return Get<engine::Button>("LanguageButton"); }
};

TEST_F(LanguageChoiceTest, ClicksStepThroughTheGamesLanguagesNamedInTheirOwnWords) {
  engine::Localization::Current().SetLanguage("English");
  LoadScene(kChoiceScene);
  Frames(1);
  EXPECT_EQ(ChoiceButton().text, "English");
  struct Case {
    const char* language;
    LanguageType sdk;
    const char* caption;
  };
  // All fifteen, in the SDK's order, and after the last the first again.
  const Case cases[] = {{"Russian", LanguageType::Russian, "Русский"},
                        {"Japanese", LanguageType::Japanese, "日本語"},
                        {"Chinese", LanguageType::Chinese, "中文"},
                        {"Turkish", LanguageType::Turkish, "Türkçe"},
                        {"Hindi", LanguageType::Hindi, "हिन्दी"},
                        {"Korean", LanguageType::Korean, "한국어"},
                        {"Portuguese", LanguageType::Portuguese, "Português"},
                        {"Indonesian", LanguageType::Indonesian, "Bahasa Indonesia"},
                        {"German", LanguageType::German, "Deutsch"},
                        {"Spanish", LanguageType::Spanish, "Español"},
                        {"Italian", LanguageType::Italian, "Italiano"},
                        {"Ukrainian", LanguageType::Ukrainian, "Українська"},
                        {"Polish", LanguageType::Polish, "Polski"},
                        {"French", LanguageType::French, "Français"},
                        {"English", LanguageType::English, "English"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    engine_.input().QueueGuiClick("LanguageButton");
    Frames(1);
    EXPECT_EQ(engine::Localization::Current().language(), c.language);
    EXPECT_EQ(zorva::ZorvaSDK::Language()->Current(), c.sdk);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, std::string("Language set to ") + c.language + "."));
    Frames(1);
    EXPECT_EQ(DrawnTexts(world()), std::vector<std::string>{c.caption});
  }
  // Backwards from English wraps round to the last.
  Get<game::LanguageChoice>("LanguageButton").Previous();
  EXPECT_EQ(engine::Localization::Current().language(), "French");
}

// The Language tab's list: a button a language of the phrase table, in its
// order, named in its own words and each in its own row and column; the one
// in use is lit, and pressing another chooses it.
TEST_F(LanguageChoiceTest, TheListHasAButtonForEachOfTheFifteenLanguages) {
  engine::Localization::Current().SetLanguage("German");
  LoadScene(R"({"objects": [
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "List", "components": [{"type": "LanguageList", "size": [1440, 420], "columns": 3}]}]}]})");
  Frames(1);
  const auto& list = Get<game::LanguageList>("List");
  const auto& languages = engine::Localization::Current().languages();
  ASSERT_EQ(languages.size(), 15u);
  std::set<std::pair<float, float>> places;
  for (const std::string& language : languages) {
    SCOPED_TRACE(language);
    engine::Button* button = list.ButtonOf(language);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->gameObject().name(), "Language." + language);
    EXPECT_EQ(button->text, game::NativeName(language));
    EXPECT_EQ(button->color == list.currentColor, language == "German") << "only the language in use is lit";
    places.emplace(button->position.x, button->position.y);
  }
  EXPECT_EQ(places.size(), 15u) << "two buttons in one place";
  EXPECT_EQ(list.ButtonOf("Hindi")->text, "हिन्दी");
  engine_.input().QueueGuiClick("Language.Japanese");
  Frames(1);
  EXPECT_EQ(engine::Localization::Current().language(), "Japanese");
  EXPECT_EQ(zorva::ZorvaSDK::Language()->Current(), LanguageType::Japanese);
  EXPECT_EQ(list.ButtonOf("Japanese")->color, list.currentColor);
  EXPECT_EQ(list.ButtonOf("German")->color, list.buttonColor);
}

TEST_F(LanguageChoiceTest, ALanguageWithoutTextsIsRefusedAndChangesNothing) {
  // A phrase table that lacks German, as one a modder cut down might.
  engine::Localization::Current().LoadFromText(
      R"({"languages": ["English", "Russian"], "phrases": {"Take": {"English": "Take", "Russian": "Взять"}}})",
      "Phrases.json");
  zorva::ZorvaSDK::Language()->SetCurrent(LanguageType::Russian);
  engine::Localization::Current().SetLanguage("Russian");
  LoadScene(kChoiceScene);
  Frames(1);
  for (const char* name : {"German", "Klingon", ""}) {
    SCOPED_TRACE(name);
    Get<game::LanguageChoice>("LanguageButton").Select(name);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "no texts in \"" + std::string(name) + "\""));
    EXPECT_EQ(engine::Localization::Current().language(), "Russian");
    EXPECT_EQ(zorva::ZorvaSDK::Language()->Current(), LanguageType::Russian);
    EXPECT_EQ(ChoiceButton().text, "Русский");
  }
}

// The texts code composes from phrases follow a change at once: the page
// count of the level and the open page of the menu's gallery.
TEST_F(LanguageChoiceTest, PhrasesComposedByCodeFollowTheLanguage) {
  engine::Localization::Current().SetLanguage("English");
  LoadScene(R"({"objects": [
    {"id": "message", "name": "Message", "components": [{"type": "Text"}]},
    {"name": "Manager", "components": [{"type": "GameManager", "CollectFromPage": {"ref": "message"}}]},
    {"name": "Page3", "tag": "Page3", "components": []}]})");
  Frames(1);
  Get<game::GameManager>("Manager").CollectPage(world().Find("Page3"));
  const engine::Text& message = Get<engine::Text>("Message");
  EXPECT_EQ(message.text, "Collected 1 of 8 pages");
  engine::Localization::Current().SetLanguage("Russian");
  EXPECT_EQ(message.text, "Собрано 1 из 8 страниц");

  engine::Localization::Current().SetLanguage("English");
  engine_.store().SetInt("ButtonUnlocked_0", 1);
  LoadScene(R"({"objects": [
    {"id": "text", "name": "PageText", "components": [{"type": "Text", "enabled": false}]},
    {"id": "page", "name": "PageButton1", "components": [{"type": "Button"}]},
    {"name": "Gallery", "components": [{"type": "ButtonResizer", "buttons": [{"ref": "page"}],
                                        "buttonText": {"ref": "text"}, "mainButton": {"ref": "page"}}]}]})");
  Frames(1);
  Get<engine::Button>("PageButton1").Click();
  const engine::Text& page = Get<engine::Text>("PageText");
  EXPECT_EQ(page.text, "These woods have no way out.");
  engine::Localization::Current().SetLanguage("Turkish");
  EXPECT_EQ(page.text, "Bu ormandan çıkış yok.");
}

// Two runs of the game over one data folder: Turkish chosen in the first is
// the language of the second, though its system speaks Russian, and its menu
// reads Turkish.
TEST(LanguageChoiceRestart, TurkishChosenOnceIsTheLanguageOfTheNextStart) {
  testing_support::LogCapture log;
  testing_support::TempDir data;
  const auto run = [&](engine::SystemLanguage system, const std::function<void(engine::Engine&)>& body) {
    engine::EngineOptions options;
    options.seed = 1;
    options.dataDir = data.path;
    engine::Engine engine(options);
    engine.application().systemLanguage = system;
    engine.localization().Load(options.assetsDir / "Localization" / "Phrases.json");
    engine.localization().LoadCaptions(options.assetsDir / "Localization" / "Interface");
    zorva::Bootstrap::Initialize();
    engine.store().SetInt(game::PhotosensitivityWarning::kSeenKey, 1);  // read on an earlier start
    engine.scenes().LoadSceneNow("Startup");
    for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60.0);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Menu");
    body(engine);
    zorva::ZorvaSDK::Shutdown();
  };
  run(engine::SystemLanguage::Russian, [](engine::Engine& engine) {
    EXPECT_EQ(engine.localization().language(), "Russian") << "the system's language, nothing chosen yet";
    engine.scenes().LoadSceneFromText("Settings", kChoiceScene);
    engine.Frame(1.0 / 60.0);
    engine.world().Find("LanguageButton")->GetComponent<game::LanguageChoice>()->Select("Turkish");
  });
  run(engine::SystemLanguage::Russian, [](engine::Engine& engine) {
    EXPECT_EQ(engine.localization().language(), "Turkish");
    EXPECT_EQ(zorva::ZorvaSDK::Language()->Current(), LanguageType::Turkish);
    const std::vector<std::string> texts = DrawnTexts(engine.world());
    EXPECT_TRUE(Drawn(texts, "Oyna") && Drawn(texts, "Ayarlar") && Drawn(texts, "Çıkış"));
    EXPECT_FALSE(Drawn(texts, "Play") || Drawn(texts, "Играть"));
  });
}

// A Russian system with nothing chosen: the menu, reached through the
// start-up scene as the program starts, draws its captions in Russian.
class RussianSystem : public testing_support::GameTest {
 protected:
  RussianSystem() : GameTest(DefaultOptions(), /*startSdk=*/false) {
    engine_.application().systemLanguage = engine::SystemLanguage::Russian;
    engine_.localization().Load(engine_.options().assetsDir / "Localization" / "Phrases.json");
    engine_.localization().LoadCaptions(engine_.options().assetsDir / "Localization" / "Interface");
    zorva::Bootstrap::Initialize();
  }
};

TEST_F(RussianSystem, TheMenuShowsRussianCaptions) {
  engine_.store().SetInt(game::PhotosensitivityWarning::kSeenKey, 1);  // read on an earlier start
  engine_.scenes().LoadSceneNow("Startup");
  Frames(3);
  ASSERT_EQ(engine_.scenes().activeSceneName(), "Menu");
  const std::vector<std::string> texts = DrawnTexts(world());
  struct Case {
    const char* english;
    const char* russian;
  };
  for (const Case& c : {Case{"Play", "Играть"}, Case{"Settings", "Настройки"}, Case{"Pages", "Страницы"},
                        Case{"More games", "Другие игры"}, Case{"Quit", "Выход"}}) {
    EXPECT_TRUE(Drawn(texts, c.russian)) << c.russian;
    EXPECT_FALSE(Drawn(texts, c.english)) << c.english;
  }
  // A script written with the English captions still plays.
  engine_.input().QueueGuiClick("Settings");
  Frames(2);
  const std::vector<std::string> settings = DrawnTexts(world());
  EXPECT_TRUE(Drawn(settings, "Звук") && Drawn(settings, "Тени") && Drawn(settings, "Назад"));
}

}  // namespace
