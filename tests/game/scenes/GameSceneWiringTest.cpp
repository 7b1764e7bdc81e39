// The level's parts reach each other through scene data: taking an item with
// the player's own view, pausing with Escape, and losing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../GameFixture.hpp"
#include "engine/Application.hpp"
#include "engine/Engine.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/Localization.hpp"
#include "engine/MeshRenderer.hpp"
#include "engine/Scenes.hpp"
#include "engine/Time.hpp"
#include "engine/TouchControls.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/FlashLightSystems.hpp"
#include "game/GameManager.hpp"
#include "game/LoseGame.hpp"
#include "game/VrakelMan.hpp"

namespace {

using engine::Vector3;
using testing_support::GameTest;

// Each test starts one frame into a freshly loaded level, on a desktop unless the constructor is
// told otherwise. Items are taken by moving the player and aiming the real camera, so the look,
// the key and the scene's references are tested together.
class GameSceneWiring : public GameTest {
 protected:
  // The platform flag is set before the load, so whatever reads it while the scene starts already
  // sees the right value.
  explicit GameSceneWiring(bool mobile = false) {
    engine_.application().isMobilePlatform = mobile;
    engine_.scenes().LoadSceneNow("Game");
    Frames(1);
  }
  engine::GameObject& Player() { return *world().Find("Player"); }
  // By name, inactive objects included.
  engine::GameObject& Object(const std::string& name) {
    // Destroyed objects can still be in the list and are skipped. A missing name throws, so the
    // returned reference is never null.
    for (const auto& o : world().objects())
      if (!o->destroyed() && o->name() == name) return *o;
    throw std::runtime_error("no object " + name);
  }

  // Places the player the player to stand `distance` m in front of `item`
  // and turns the view onto it.
  void LookAt(engine::GameObject& item, float distance) {
    const Vector3 at = item.transform().position();
    // The player goes on the side opposite the item's forward. Dropping the height keeps the
    // distance horizontal: for an item at (2, 1.5, 3) with forward (0, 0, 1) and a distance of
    // 1.5, the player lands at (2, 0.92, 1.5).
    Vector3 away = -item.transform().forward();
    away.y = 0.0f;
    // An item facing straight up or down has nothing left after flattening, and normalizing a zero
    // vector would give NaN.
    if (glm::length(away) < 1e-3f) away = Vector3(0, 0, -1);
    away = glm::normalize(away);
    Player().transform().SetPosition(Vector3(at.x, 0.92f, at.z) + away * distance);
    // The angles below start from the camera, so its position is read only after the moved player
    // has had frames to settle.
    Frames(2);
    const Vector3 eye = world().Find("PlayerCamera")->transform().position();
    const Vector3 to = at - eye;
    auto& look = *world().Find("PlayerCamera")->GetComponent<engine::FirstPersonLook>();
    // Yaw is 0 towards +Z and 90 towards +X, and pitch is positive upwards. A target at (1, -1, 1)
    // from the eye gives a yaw of 45 and a pitch of about -35.3 degrees.
    look.SetView(glm::degrees(std::atan2(to.x, to.z)),
                 glm::degrees(std::atan2(to.y, std::hypot(to.x, to.z))));
    Frames(1);
  }
};

TEST_F(GameSceneWiring, LookingAtAPageAndPressingETakesItAndFiresTheFirstMilestone) {
  auto& stalker = Get<game::VrakelMan>("Vrakel");
  // Saved before the take, because the milestone shortens this same field.
  const float chase = stalker.chaseDistance;
  engine::GameObject& page = *world().FindWithTag("Page1");
  LookAt(page, 1.5f);
  EXPECT_TRUE(Object("ItemName").activeSelf()) << "the item's name shows while looked at";
  EXPECT_TRUE(Object("PressE").activeSelf()) << "the desktop hint shows";
  Tap(engine::Key::E);
  Frames(1);
  EXPECT_EQ(Get<game::GameManager>("GameManager").pages, 1);
  EXPECT_FALSE(page.activeSelf());
  EXPECT_LT(stalker.chaseDistance, chase);
}

// The police car is built as a car, not a box with a box on it: glass round
// the cabin, four wheels at its corners touching the ground, and the light
// bar standing on the roof.
TEST_F(GameSceneWiring, ThePoliceCarHasGlassWheelsAndALightBarOnItsRoof) {
  engine::GameObject& car = Object("PoliceCar");
  int wheels = 0, glass = 0;
  float cabinTop = 0.0f;
  for (const engine::Transform* child : car.transform().children()) {
    const engine::GameObject& part = child->gameObject();
    const auto* mesh = part.GetComponent<engine::MeshRenderer>();
    ASSERT_NE(mesh, nullptr) << part.name();
    const Vector3 at = child->position();
    if (part.name() == "PoliceCarWheel") {
      ++wheels;
      EXPECT_EQ(mesh->mesh, engine::MeshShape::Cylinder);
      EXPECT_NEAR(at.y, mesh->size.x / 2.0f, 0.02f) << "a wheel stands on the ground";
    }
    if (part.name() == "PoliceCarWindows") ++glass;
    if (part.name() == "PoliceCarCabin") cabinTop = at.y + mesh->size.y / 2.0f;
  }
  EXPECT_EQ(wheels, 4);
  EXPECT_EQ(glass, 1);
  const engine::GameObject& bar = Object("PoliceLights");
  const float barBottom =
      bar.transform().position().y - bar.GetComponent<engine::MeshRenderer>()->size.y / 2.0f;
  EXPECT_NEAR(barBottom, cabinTop, 0.03f) << "the light bar stands on the roof";
}

TEST_F(GameSceneWiring, ThePagesMessageFadesInOnATakeAndOutFourSecondsLater) {
  Get<game::VrakelMan>("Vrakel").SetEnabled(false);  // no catch meanwhile
  const engine::Text& message = *Get<game::GameManager>("GameManager").CollectFromPage;
  auto& canvas = Get<engine::Canvas>("HUD");
  // The alpha the message is drawn with; -1 when it is not drawn.
  auto drawn = [&] {
    // Commands are matched by the widget's address. A result of -1 keeps "not drawn" apart from
    // "drawn fully transparent", which would be 0.
    for (const engine::UiDrawCommand& c : canvas.lastDraw())
      if (c.widget == &message) return c.color.a;
    return -1.0f;
  };
  EXPECT_EQ(drawn(), -1.0f) << "nothing shows before a take";
  LookAt(*world().FindWithTag("Page1"), 1.5f);
  Tap(engine::Key::E);
  ASSERT_EQ(Get<game::GameManager>("GameManager").pages, 1);
  Frames(9);
  EXPECT_GT(drawn(), 0.2f) << "fading in";
  EXPECT_LT(drawn(), 0.8f) << "fading in";
  // The waits add up from the ninth frame: 0.5 s is past the fade-in, 3.7 s is still short of the
  // four seconds, and 4.9 s is past the fade-out.
  Seconds(0.5);
  EXPECT_FLOAT_EQ(drawn(), 1.0f);
  EXPECT_NE(message.text.find('1'), std::string::npos) << message.text;
  Seconds(3.2);
  EXPECT_FLOAT_EQ(drawn(), 1.0f) << "still shown just before the 4 s";
  Seconds(1.2);
  EXPECT_EQ(drawn(), -1.0f) << "gone after the fade-out";
  EXPECT_FALSE(Object("PagesMessage").activeSelf());
  EXPECT_FLOAT_EQ(Object("PagesMessage").GetComponent<engine::CanvasGroup>()->alpha, 0.0f);
}

// A first-time player knows the goal from the first frame: the counter
// reads "0 / 8" in the player's language and follows each take; the goal
// is said large over the view once as the match starts, then fades.
TEST_F(GameSceneWiring, TheCounterReadsFromTheFirstFrameAndTheGoalIsSaidOnceThenFades) {
  Get<game::VrakelMan>("Vrakel").SetEnabled(false);  // no catch meanwhile
  auto& canvas = Get<engine::Canvas>("HUD");
  const engine::Widget& counter = *Get<game::GameManager>("GameManager").pageCounter;
  const engine::Widget& goal = *Object("Objective").GetComponent<engine::Text>();
  // What a widget drew last frame (text, alpha); an empty text when nothing.
  auto drawn = [&](const engine::Widget& w) {
    for (const engine::UiDrawCommand& c : canvas.lastDraw())
      if (c.widget == &w && c.kind == engine::UiDrawCommand::Kind::Text)
        return std::make_pair(c.text, c.color.a);
    return std::make_pair(std::string(), 0.0f);
  };
  EXPECT_EQ(drawn(counter), std::make_pair(std::string("Pages 0 / 8"), 1.0f)) << "the level's first frame";

  engine_.localization().LoadCaptions(engine_.options().assetsDir / "Localization" / "Interface");
  engine_.localization().SetLanguage("Russian");
  Frames(1);
  EXPECT_EQ(drawn(counter).first, "Страницы 0 / 8");
  engine_.localization().SetLanguage("English");

  Seconds(1.0);
  EXPECT_FLOAT_EQ(drawn(goal).second, 1.0f) << "the goal is up";
  EXPECT_EQ(drawn(goal).first, "Find the eight pages. Don't look at it for long.");
  float goalSize = 0.0f;
  for (const engine::UiDrawCommand& c : canvas.lastDraw())
    if (c.widget == &goal && c.kind == engine::UiDrawCommand::Kind::Text) goalSize = c.fontSize;
  EXPECT_GE(goalSize, 0.045f * static_cast<float>(engine::Screen::height())) << "large";
  LookAt(*world().FindWithTag("Page1"), 1.5f);
  Tap(engine::Key::E);
  Frames(1);
  EXPECT_EQ(drawn(counter).first, "Pages 1 / 8");
  Seconds(6.5);
  EXPECT_EQ(drawn(goal).first, "") << "gone after its fade";
  Tap(engine::Key::Escape);  // a pause and back shows it no more
  Frames(2);
  Tap(engine::Key::Escape);
  Seconds(2.0);
  EXPECT_EQ(drawn(goal).first, "") << "said once a match";
  EXPECT_EQ(drawn(counter).first, "Pages 1 / 8") << "the counter stays";
}

TEST_F(GameSceneWiring, ABatteryTakenFromItsCrateGoesToTheFlashlight) {
  engine::GameObject& battery = *world().FindWithTag("Battery");
  LookAt(battery, 1.3f);
  Tap(engine::Key::E);
  Frames(1);
  auto& flashlight = Get<game::FlashLightSystems>("PlayerCamera");
  // The count lives on the camera's component and the label on the HUD, so both are checked.
  EXPECT_EQ(flashlight.BatteryCount, 1);
  EXPECT_EQ(Get<engine::Text>("BatteryCount").text, "1");
}

TEST_F(GameSceneWiring, EscapeOpensThePausePanelAndItsResumeButtonCloses) {
  Tap(engine::Key::Escape);
  EXPECT_TRUE(Object("PausePanel").activeSelf());
  // The time scale is global, so closing the panel has to put it back to 1 or the level would stay
  // frozen.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
  Get<engine::Button>("ResumeButton").Click();
  Frames(1);
  EXPECT_FALSE(Object("PausePanel").activeSelf());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(GameSceneWiring, ALossHidesTheMatchInterfaceAndItsPanelRestarts) {
  Get<game::LoseGame>("Match").Lose();
  Frames(1);
  EXPECT_FALSE(Object("MatchUI").activeSelf());
  // activeInHierarchy also needs active parents, so this fails if the figure sits under the
  // interface just hidden.
  EXPECT_TRUE(Object("CaughtFigure").activeInHierarchy());
  // The panel comes some two seconds after the catch, leaving the figure on screen first.
  Seconds(2.1);
  ASSERT_TRUE(Object("LosePanel").activeSelf());
  Get<engine::Button>("LoseRestartButton").Click();
  Frames(1);
  // The name is "Game" before and after the restart, so only the hidden panel below shows that the
  // level was really loaded again.
  EXPECT_EQ(engine_.scenes().activeSceneName(), "Game");
  EXPECT_FALSE(Object("LosePanel").activeSelf()) << "a fresh level";
}

// What the charge bar shows: the colour and drawn fraction of the topmost
// rectangle drawn over the bar's own rectangle.
struct BarFill {
  engine::Color colour;
  // Stays at -1 when no rectangle matches, which fails the comparison for every charge tested.
  float fraction = -1.0f;
};

TEST_F(GameSceneWiring, TheChargeBarsFillTurnsFromGreenToYellowToRedAsTheChargeFalls) {
  auto& flashlight = Get<game::FlashLightSystems>("PlayerCamera");
  auto& canvas = Get<engine::Canvas>("HUD");
  auto shown = [&] {
    Frames(1);
    const engine::Rect* bar = canvas.RectOf(Get<engine::Slider>("EnergyBar"));
    BarFill fill;
    if (bar == nullptr) return fill;
    // There is no early exit: later commands are drawn on top, so the last match wins and a
    // background of the same size is overwritten by the fill.
    for (const engine::UiDrawCommand& c : canvas.lastDraw())
      if (c.kind == engine::UiDrawCommand::Kind::Rect && std::abs(c.rect.x - bar->x) < 0.5f &&
          std::abs(c.rect.y - bar->y) < 0.5f && std::abs(c.rect.width - bar->width) < 0.5f &&
          std::abs(c.rect.height - bar->height) < 0.5f)
        fill = {c.color, c.fill};
    return fill;
  };
  struct Case {
    float charge;
    engine::Color colour;
  };
  // 60 is still green, 49 is yellow and 9 is red, so the colour changes somewhere between those
  // values. The drawn fraction follows the charge, 0.49 for 49.
  const Case cases[] = {{100.0f, {0, 1, 0, 1}},
                        {60.0f, {0, 1, 0, 1}},
                        {49.0f, {1, 0.92156863f, 0.015686275f, 1}},
                        {9.0f, {1, 0, 0, 1}}};
  for (const Case& c : cases) {
    flashlight.EnergyValue = c.charge;
    const BarFill fill = shown();
    EXPECT_FLOAT_EQ(fill.colour.r, c.colour.r) << c.charge;
    EXPECT_FLOAT_EQ(fill.colour.g, c.colour.g) << c.charge;
    EXPECT_FLOAT_EQ(fill.colour.b, c.colour.b) << c.charge;
    EXPECT_NEAR(fill.fraction, c.charge / 100.0f, 0.01f) << "the coloured rectangle is the fill itself";
  }
}

// On a phone: the touch controls show, the controller reads them, and the
// take button appears over an item and takes it.
class GameSceneOnAPhone : public GameSceneWiring {
 protected:
  // The flag goes through the base constructor because the scene is loaded there; setting it in
  // this body would be too late.
  GameSceneOnAPhone() : GameSceneWiring(/*mobile=*/true) {}
};

TEST_F(GameSceneOnAPhone, TouchControlsShowAndTheTakeButtonTakesAPage) {
  for (const char* control : {"Joystick", "LookPad", "ZoomInButton", "ZoomOutButton", "FlashlightButton",
                              "BatteryButton", "PauseButton"})
    EXPECT_TRUE(Object(control).activeSelf()) << control;
  EXPECT_TRUE(Get<engine::FirstPersonInput>("Player").touchInput);
  // Nothing is looked at yet, so the button has to wait for an item.
  EXPECT_FALSE(Object("TakeButton").activeSelf());

  engine::GameObject& page = *world().FindWithTag("Page1");
  LookAt(page, 1.5f);
  ASSERT_TRUE(Object("TakeButton").activeSelf());
  EXPECT_FALSE(Object("PressE").activeSelf()) << "no keyboard hint on a phone";
  Get<engine::Button>("TakeButton").Click();
  Frames(1);
  EXPECT_EQ(Get<game::GameManager>("GameManager").pages, 1);
}

TEST_F(GameSceneWiring, OnADesktopTheTouchControlsStayHiddenAndTheCursorIsLocked) {
  for (const char* control : {"Joystick", "LookPad", "FlashlightButton", "PauseButton"})
    EXPECT_FALSE(Object(control).activeInHierarchy()) << control;
  EXPECT_FALSE(engine::Cursor::visible());
  EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked);
}

// The phone the browser build was tried on (2402 x 1082 pixels at 420 dpi) and
// a small dense one (1600 x 720 at 400 dpi): every touch control is at least
// 9 mm and the HUD's capitals at least 2.5 mm, whatever the pixels; on the
// larger one the pause list's buttons too. Fingers reach them through the
// canvas: a tap on Pause opens the panel, under which no control shows, and
// Settings there lists the touch rows instead of the keys.
class GameSceneOnPhoneScreens : public GameSceneWiring {
 protected:
  GameSceneOnPhoneScreens() : GameSceneWiring(/*mobile=*/true) {}

  void Screen(int width, int height, float dpi) {
    engine_.application().screenWidth = width;
    engine_.application().screenHeight = height;
    engine_.application().screenDpi = dpi;
    Frames(2);
  }
  const engine::Canvas& Hud() { return *Object("HUD").GetComponent<engine::Canvas>(); }
  engine::Rect Placed(const char* name) {
    const engine::Rect* rect = Hud().RectOf(*Object(name).GetComponent<engine::Widget>());
    if (rect == nullptr) throw std::runtime_error(std::string(name) + " is not drawn");
    return *rect;
  }
  float Millimetres(float pixels) { return pixels * 25.4f / engine::Screen::dpi(); }
  void Tap(const char* name, int finger) {
    const engine::Rect r = Placed(name);
    engine_.input().TouchDown(finger, {r.x + r.width / 2, r.y + r.height / 2});
    Frames(1);
    engine_.input().TouchUp(finger, {r.x + r.width / 2, r.y + r.height / 2});
    Frames(2);  // the release clicks in the canvas's pass; what it changes shows by the next
  }
  // The smallest capital drawn for `widget`'s texts, in millimetres.
  float Letters(const char* name) {
    const engine::Widget* widget = Object(name).GetComponent<engine::Widget>();
    float least = 1e9f;
    for (const engine::UiDrawCommand& c : Hud().lastDraw())
      if (c.widget == widget && c.kind == engine::UiDrawCommand::Kind::Text)
        least = std::min(least, Millimetres(c.fontSize * 0.626f));
    return least;
  }
};

TEST_F(GameSceneOnPhoneScreens, ControlsAndLettersKeepTheirSizeAndMenusWorkByTouch) {
  struct ScreenCase {
    int width, height;
    float dpi;
    bool pauseListFits;  // the small one has no room for four 9 mm buttons under the title
  };
  for (const ScreenCase& screen :
       {ScreenCase{2402, 1082, 420.0f, true}, ScreenCase{1600, 720, 400.0f, false}}) {
    SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
    Screen(screen.width, screen.height, screen.dpi);
    for (const char* control :
         {"Joystick", "ZoomInButton", "ZoomOutButton", "FlashlightButton", "BatteryButton", "PauseButton"}) {
      const engine::Rect r = Placed(control);
      EXPECT_GE(Millimetres(std::min(r.width, r.height)), 9.0f - 1e-3f) << control;
      EXPECT_GE(r.x, 0.0f) << control;
      EXPECT_LE(r.x + r.width, static_cast<float>(screen.width)) << control;
      EXPECT_GE(r.y, 0.0f) << control;
    }
    // The zoom buttons do not overlap the light's.
    EXPECT_LE(Placed("ZoomOutButton").x + Placed("ZoomOutButton").width, Placed("FlashlightButton").x);
    for (const char* text : {"BatteryLabel", "BatteryCount"}) EXPECT_GE(Letters(text), 2.5f - 1e-3f) << text;
  }

  Screen(2402, 1082, 420.0f);
  Tap("PauseButton", 3);
  ASSERT_TRUE(Object("PausePanel").activeSelf());
  for (const char* control : {"Joystick", "LookPad", "FlashlightButton", "PauseButton"})
    EXPECT_FALSE(Object(control).activeInHierarchy()) << control << " shows under the pause panel";
  for (const char* button : {"ResumeButton", "RestartButton", "MenuButton", "PauseSettingsButton"})
    EXPECT_GE(Millimetres(Placed(button).height), 9.0f - 1e-3f) << button;
  Tap("PauseSettingsButton", 4);
  Tap("ControlsTab", 5);
  for (const char* row : {"TouchSizeSlider", "TouchOpacitySlider", "SensitivitySlider", "InvertLookToggle"})
    EXPECT_TRUE(Object(row).activeInHierarchy()) << row;
  for (const char* row : {"KeyBindings", "GamepadLookSpeedSlider"})
    EXPECT_FALSE(Object(row).activeInHierarchy()) << row << " on a touch device";
  Tap("SettingsBackButton", 6);
  Tap("ResumeButton", 7);
  EXPECT_FALSE(Object("PausePanel").activeSelf());
  EXPECT_TRUE(Object("Joystick").activeInHierarchy()) << "the controls come back with the match";

  // A page in reach: a finger on Take takes it while another holds the stick.
  LookAt(*world().FindWithTag("Page1"), 1.5f);
  ASSERT_TRUE(Object("TakeButton").activeSelf());
  Frames(1);  // sized at creation for the screen of then; this one came later
  EXPECT_GE(Millimetres(Placed("TakeButton").height), 9.0f - 1e-3f);
  const engine::Rect stick = Placed("Joystick");
  engine_.input().TouchDown(8, {stick.x + stick.width / 2, stick.y + stick.height / 2});
  Frames(1);
  Tap("TakeButton", 9);
  EXPECT_EQ(Get<game::GameManager>("GameManager").pages, 1);
  EXPECT_TRUE(Get<engine::TouchJoystick>("Joystick").dragging()) << "the other finger still holds the stick";
  engine_.input().TouchUp(8, {stick.x + stick.width / 2, stick.y + stick.height / 2});
}

}  // namespace
