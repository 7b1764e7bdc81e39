// The menu's buttons reach their panels, the settings and the page gallery
// through scene data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "../GameFixture.hpp"
#include "engine/Application.hpp"
#include "engine/Audio.hpp"
#include "engine/AudioSource.hpp"
#include "engine/GameObject.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Light.hpp"
#include "engine/Localization.hpp"
#include "engine/MeshRenderer.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"

namespace {

using testing_support::GameTest;

class MenuScene : public GameTest {
 protected:
  // Addresses are recorded, never handed to the machine's browser.
  MenuScene() {
    engine_.application().urlOpener = [](const std::string&) {};
  }
  void Load() {
    engine_.scenes().LoadSceneNow("Menu");
    Frames(1);
  }
  // By name, inactive objects included.
  engine::GameObject& Object(const std::string& name) {
    for (const auto& o : world().objects())
      if (!o->destroyed() && o->name() == name) return *o;
    throw std::runtime_error("no object " + name);
  }
  void Click(const std::string& name) {
    auto* button = Object(name).GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(Object(name).activeInHierarchy()) << name << " is not on screen";
    button->Click();
    Frames(1);
  }
};

// The menu is played with the pointer: a locked cursor on a desktop would
// leave no way to press its buttons.
TEST_F(MenuScene, OnADesktopTheCursorStaysFreeAndVisible) {
  // Starts from the opposite state, so the test passes only if the menu itself frees the cursor.
  engine::Cursor::SetVisible(false);
  engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
  Load();
  EXPECT_TRUE(engine::Cursor::visible());
  EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::None);
}

// The menu is not silent: its theme and a wind play on a loop from the
// start, and now and then a sound of the night comes from somewhere around.
// With sound switched off in the settings, none of it is heard.
TEST_F(MenuScene, TheMenuPlaysItsThemeWindAndNightSounds) {
  Load();
  for (const char* name : {"MenuMusic", "MenuWind"}) {
    auto& source = *Object(name).GetComponent<engine::AudioSource>();
    EXPECT_TRUE(source.clipPlaying() && source.loop) << name;
    EXPECT_GT(source.gain(), 0.1f) << name;
  }
  auto& night = *Object("MenuNight").GetComponent<engine::AudioSource>();
  Seconds(30.0);
  EXPECT_GE(night.oneShots().size(), 2u);
  EXPECT_TRUE(night.spatial);
  const engine::Vector3 at = Object("MenuNight").transform().position();
  // Only x and z count: the sound sits on a circle of radius 8 about the scene's origin, at
  // whatever height.
  EXPECT_NEAR(std::hypot(at.x, at.z), 8.0f, 1e-3f) << "around the listener";

  Object("SettingsButton").GetComponent<engine::Button>()->Click();
  Frames(1);
  auto* sound = Object("SoundToggle").GetComponent<engine::Toggle>();
  ASSERT_NE(sound, nullptr);
  sound->SetIsOn(false);
  Frames(1);
  // The listener's volume applies to all sources at once, so music, wind and night sounds are
  // silenced together.
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
}

TEST_F(MenuScene, SettingsAndPagesOpenTheirPanelsAndBackReturns) {
  Load();
  const struct {
    const char* open;
    const char* panel;
    const char* back;
  } cases[] = {{"SettingsButton", "SettingsPanel", "SettingsBackButton"},
               {"PagesButton", "GalleryPanel", "GalleryBackButton"}};
  // The second row starts from the main panel that the first row's back button restored, so the
  // order also tests the return.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.open);
    Click(c.open);
    EXPECT_TRUE(Object(c.panel).activeSelf());
    EXPECT_FALSE(Object("MainPanel").activeSelf());
    Click(c.back);
    EXPECT_FALSE(Object(c.panel).activeSelf());
    EXPECT_TRUE(Object("MainPanel").activeSelf());
  }
}

TEST_F(MenuScene, TheSettingsWidgetsDriveTheStoredSettings) {
  Load();
  Click("SettingsButton");
  auto& sound = *Object("SoundToggle").GetComponent<engine::Toggle>();
  EXPECT_TRUE(sound.isOn) << "a fresh installation has sound on";
  sound.SetIsOn(false);
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(engine_.store().GetInt("SoundEnabled", -1), 0);
  auto& slider = *Object("SensitivitySlider").GetComponent<engine::Slider>();
  EXPECT_FLOAT_EQ(slider.value, 2.0f);
  // The limits are bounds, not exact values: the slider must at least cover 0.5 to 10.
  EXPECT_LE(slider.minValue, 0.5f);
  EXPECT_GE(slider.maxValue, 10.0f);
}

TEST_F(MenuScene, TheGalleryShowsTheTakenPagesAndEnlargesOne) {
  // Store keys count from 0 and buttons from 1, so keys 0 and 2 unlock PageButton1 and
  // PageButton3. They are written before the load, so the menu finds them when it starts.
  engine_.store().SetInt("ButtonUnlocked_0", 1);
  engine_.store().SetInt("ButtonUnlocked_2", 1);
  Load();
  Click("PagesButton");
  for (int n = 1; n <= 8; ++n)
    EXPECT_EQ(Object("PageButton" + std::to_string(n)).activeSelf(), n == 1 || n == 3) << n;
  Click("PageButton3");
  // The page grows over time; after this wait it must match the size and position of MainPage
  // exactly.
  Seconds(0.6);
  const auto& main = *Object("MainPage").GetComponent<engine::Widget>();
  const auto& page = *Object("PageButton3").GetComponent<engine::Widget>();
  EXPECT_EQ(page.size, main.size);
  EXPECT_EQ(page.position, main.position);
  EXPECT_TRUE(Object("PageText").GetComponent<engine::Text>()->enabled());
}

// The gallery reads as eight places from the first visit, found or not,
// with the count found; an open page's words sit on their own card, inset,
// clear of the page and of the screen's edge; Escape sends an open page home
// before it leaves the gallery. Judged from what the canvas drew.
TEST_F(MenuScene, TheGalleryShowsEightPlacesTheCountAndAnOpenPageClosesFirst) {
  engine_.localization().Load(engine_.options().assetsDir / "Localization" / "Phrases.json");
  engine_.localization().LoadCaptions(engine_.options().assetsDir / "Localization" / "Interface");
  // The menu's canvas, anew after each load.
  const auto canvas = [&]() -> engine::Canvas& { return Get<engine::Canvas>("Canvas"); };
  const auto drawnRect = [&](const std::string& name) -> const engine::Rect* {
    const auto* widget = Object(name).GetComponent<engine::Widget>();
    for (const engine::UiDrawCommand& c : canvas().lastDraw())
      if (c.widget == widget && c.kind == engine::UiDrawCommand::Kind::Rect) return &c.rect;
    return nullptr;
  };
  const auto drawnText = [&](const std::string& name) {
    const auto* widget = Object(name).GetComponent<engine::Widget>();
    for (const engine::UiDrawCommand& c : canvas().lastDraw())
      if (c.widget == widget && c.kind == engine::UiDrawCommand::Kind::Text) return c.text;
    return std::string();
  };
  const struct {
    std::vector<int> taken;  // page numbers
    const char* count;
  } cases[] = {{{}, "Found 0 of 8"}, {{1, 3, 6}, "Found 3 of 8"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    engine_.store().DeleteAll();
    for (int n : c.taken) engine_.store().SetInt("ButtonUnlocked_" + std::to_string(n - 1), 1);
    Load();
    Click("PagesButton");
    Seconds(0.5);
    EXPECT_EQ(drawnText("GalleryCount"), c.count);
    for (int n = 1; n <= 8; ++n) {
      SCOPED_TRACE(n);
      const bool taken = std::find(c.taken.begin(), c.taken.end(), n) != c.taken.end();
      const engine::Rect* place = drawnRect("Home" + std::to_string(n));
      ASSERT_NE(place, nullptr) << "every place is drawn";
      EXPECT_EQ(Object("Lock" + std::to_string(n)).activeInHierarchy(), !taken)
          << "a padlock on a page not found";
      if (taken) {
        const engine::Rect* page = drawnRect("PageButton" + std::to_string(n));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(*page, *place) << "a found page covers its place";
      }
    }
  }

  // Page 3 open: its words on their card, a margin all round, the card off the page and the edge.
  Click("PageButton3");
  Seconds(0.6);
  const engine::Rect* card = drawnRect("PageCard");
  const engine::Rect* page = drawnRect("PageButton3");
  ASSERT_NE(card, nullptr);
  ASSERT_NE(page, nullptr);
  const engine::Rect words = *canvas().RectOf(*Object("PageText").GetComponent<engine::Widget>());
  const float margin = 0.015f * static_cast<float>(engine::Screen::height());
  EXPECT_GE(words.x - card->x, margin);
  EXPECT_GE(words.y - card->y, margin);
  EXPECT_GE(card->x + card->width - (words.x + words.width), margin);
  EXPECT_GE(card->x - (page->x + page->width), margin) << "clear of the page";
  EXPECT_GE(static_cast<float>(engine::Screen::width()) - (card->x + card->width),
            0.03f * static_cast<float>(engine::Screen::width()))
      << "clear of the window's edge";
  EXPECT_EQ(drawnText("PageText"), "Keep the light on.");

  Tap(engine::Key::Escape);
  Seconds(0.6);
  EXPECT_TRUE(Object("GalleryPanel").activeSelf()) << "the first Escape closes the page only";
  EXPECT_EQ(*drawnRect("PageButton3"), *drawnRect("Home3"));
  EXPECT_FALSE(Object("PageCard").activeSelf());
  Tap(engine::Key::Escape);
  Frames(1);
  EXPECT_FALSE(Object("GalleryPanel").activeSelf()) << "the second leaves the gallery";
  EXPECT_TRUE(Object("MainPanel").activeSelf());
}

TEST_F(MenuScene, TheLinkButtonOpensAnHttpsAddress) {
  Load();
  Click("LinkButton");
  ASSERT_EQ(engine_.application().openedUrls.size(), 1u);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(engine_.application().openedUrls[0].rfind("https://", 0), 0u);
}

// In a page a portal decides the way out: the link and the quit button show
// only when the page's configuration asks for them, and the link leads where
// the portal says, never to the game's own address.
TEST_F(MenuScene, InAHostedPageTheLinkAndQuitShowOnlyWhenThePageAsksForThem) {
  struct Case {
    const char* what;
    std::map<std::string, std::string, std::less<>> settings;
    bool link, quit;
  };
  const Case cases[] = {
      {"no configuration", {}, false, false},
      {"a portal's address", {{"moreGamesUrl", "https://portal.example/more"}}, true, false},
      {"a quit button asked for", {{"showQuit", "true"}}, false, true},
      {"an address that is not http", {{"moreGamesUrl", "javascript:alert(1)"}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine_.application().platform = engine::RuntimePlatform::WebGLPlayer;
    engine_.application().pageSettings = c.settings;
    engine_.application().openedUrls.clear();
    Load();
    EXPECT_EQ(Object("LinkButton").activeInHierarchy(), c.link);
    EXPECT_EQ(Object("QuitButton").activeInHierarchy(), c.quit);
    if (c.link) {
      Click("LinkButton");
      EXPECT_EQ(engine_.application().openedUrls, std::vector<std::string>{"https://portal.example/more"});
    }
  }
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "moreGamesUrl \"javascript:alert(1)\""));
}

TEST_F(MenuScene, TheQuitButtonEndsTheProgram) {
  Load();
  EXPECT_FALSE(engine_.quitRequested());
  Click("QuitButton");
  // Quitting is only a request flag here, so the test keeps running and can read it.
  EXPECT_TRUE(engine_.quitRequested());
}

// The backdrop's light is the moon's: it hangs above the crowns near it, so
// none lights a crown from below. A crown's underside lit from beneath, its
// middle hidden inside the crown under it, showed as a bright green ring.
TEST_F(MenuScene, NoLightShinesOnACrownsUndersideInTheBackdrop) {
  Load();
  std::vector<const engine::Light*> lights;
  for (const auto& o : world().objects())
    if (const auto* light = o->GetComponent<engine::Light>();
        light && light->type == engine::LightType::Point)
      lights.push_back(light);
  ASSERT_FALSE(lights.empty()) << "the backdrop's moonlight";
  int crowns = 0;
  for (const auto& o : world().objects()) {
    const auto* mesh = o->GetComponent<engine::MeshRenderer>();
    if (o->name() != "Crown" || mesh == nullptr || mesh->mesh != engine::MeshShape::Cone) continue;
    ++crowns;
    const engine::Vector3 at = o->transform().position();
    const float base = at.y - mesh->size.y / 2.0f, radius = mesh->size.x / 2.0f;
    for (const engine::Light* light : lights) {
      const engine::Vector3 l = light->transform().position();
      if (l.y >= base) continue;  // above the underside: it cannot light it
      const float across = std::max(std::hypot(l.x - at.x, l.z - at.z) - radius, 0.0f);
      EXPECT_GT(std::hypot(across, base - l.y), light->range)
          << "a light at (" << l.x << ", " << l.y << ", " << l.z
          << ") reaches the underside of the crown at (" << at.x << ", " << base << ", " << at.z << ")";
    }
  }
  EXPECT_GT(crowns, 20);
}

}  // namespace
