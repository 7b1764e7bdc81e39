// The scenes' animated interface plays through the objects' animators: the
// lose panel, the ending and credits, the loading screen and its next button,
// the page gallery, and the figure that lunges at a catch.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "../GameFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Scenes.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/LoseGame.hpp"
#include "game/VrakelMan.hpp"

namespace {

using testing_support::GameTest;

class SceneAnimations : public GameTest {
 public:
  using GameTest::Get;
  // By name, inactive objects included.
  engine::GameObject& Object(const std::string& name) {
    for (const auto& o : world().objects())
      if (!o->destroyed() && o->name() == name) return *o;
    throw std::runtime_error("no object " + name);
  }
  // The alpha the widget of `name` was drawn with in the latest frame, or -1.
  float DrawnAlpha(const std::string& name) {
    const engine::Widget* widget = Object(name).GetComponent<engine::Widget>();
    for (engine::Canvas* canvas : world().FindObjectsOfType<engine::Canvas>())
      for (const engine::UiDrawCommand& c : canvas->lastDraw())
        if (c.widget == widget) return c.color.a;
    return -1.0f;
  }
  float DrawnWidth(const std::string& name) {
    const engine::Widget& widget = *Object(name).GetComponent<engine::Widget>();
    for (engine::Canvas* canvas : world().FindObjectsOfType<engine::Canvas>())
      if (const engine::Rect* r = canvas->RectOf(widget)) return r->width;
    return -1.0f;
  }
};

struct FadeCase {
  const char* scene;
  void (*trigger)(SceneAnimations&);  // run after the first frame
  const char* drawn;                  // the widget whose alpha is read
  double hidden, fading, shown;       // seconds after the trigger; hidden < 0: not checked
};

void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.scene << " " << c.drawn; }

void NoTrigger(SceneAnimations&) {}

const FadeCase kFades[] = {
    {"Game",
     [](SceneAnimations& t) {
       t.Get<game::VrakelMan>("Vrakel").SetEnabled(false);
       t.Get<game::LoseGame>("Match").Lose();
     },
     "LoseShade", 1.9, 2.5, 3.2},
    {"Menu", [](SceneAnimations& t) { t.Get<engine::Button>("PagesButton").Click(); }, "GalleryTitle", -1,
     0.15, 0.5},
    {"Loading", NoTrigger, "Caption", -1, 0.25, 0.7},
    {"Loading", NoTrigger, "NextButton", 4.9, 5.15, 5.5},
    {"Titles", NoTrigger, "Ending", -1, 0.7, 1.7},
    {"Titles", NoTrigger, "Credits", 0.9, 1.7, 2.7},
};

// Each case in an engine of its own: a menu's interstitial, once loaded,
// would stop the time of every scene after it.
class SceneFade : public SceneAnimations, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(SceneFade, FadesInWhenItShows) {
  const FadeCase& c = GetParam();
  engine_.scenes().LoadSceneNow(c.scene);
  Frames(1);
  c.trigger(*this);
  double now = 0.0;
  auto until = [&](double t) {
    Seconds(t - now);
    now = t;
  };
  if (c.hidden >= 0) {
    until(c.hidden);
    EXPECT_LE(DrawnAlpha(c.drawn), 0.0f) << "not shown yet, or shown transparent";
  }
  until(c.fading);
  const float fading = DrawnAlpha(c.drawn);
  until(c.shown);
  const float shown = DrawnAlpha(c.drawn);
  EXPECT_GT(shown, 0.5f);
  EXPECT_GT(fading, 0.1f * shown) << "fading in";
  EXPECT_LT(fading, 0.9f * shown) << "fading in";
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneFade, ::testing::ValuesIn(kFades),
                         [](const auto& info) { return std::string(info.param.scene) + info.param.drawn; });

TEST_F(SceneAnimations, GalleryPagesSettleIntoTheirSizeWhenTheGalleryOpens) {
  engine_.store().SetInt("ButtonUnlocked_1", 1);
  engine_.scenes().LoadSceneNow("Menu");
  Frames(1);
  Get<engine::Button>("PagesButton").Click();
  Frames(6);
  const float growing = DrawnWidth("PageButton2");
  Seconds(0.5);
  const float settled = DrawnWidth("PageButton2");
  EXPECT_GT(growing, 0.85f * settled - 0.5f);
  EXPECT_LT(growing, 0.97f * settled) << "the page settles from a smaller size";
}

TEST_F(SceneAnimations, AtACatchTheFigureLungesAndTheLoseTitleSettlesIntoItsSize) {
  engine_.scenes().LoadSceneNow("Game");
  Frames(1);
  Get<game::VrakelMan>("Vrakel").SetEnabled(false);
  Get<game::LoseGame>("Match").Lose();
  Frames(1);
  const float far = Object("CaughtFigure").transform().localPosition().z;
  Seconds(0.3);
  EXPECT_NEAR(far - Object("CaughtFigure").transform().localPosition().z, 1.5f, 0.01f) << "the figure lunges";
  Seconds(1.75);
  const float large = DrawnWidth("LoseTitle");
  Seconds(1.2);
  EXPECT_GT(large, DrawnWidth("LoseTitle") * 1.1f) << "the lose title settles from a larger size";
}

}  // namespace
