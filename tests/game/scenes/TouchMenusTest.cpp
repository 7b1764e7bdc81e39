// The menus on a touch device, on two small phone screens (2402 x 1082 at
// 420 dpi, 1600 x 720 at 400 dpi): every button, check box and slider a
// finger can press takes it over at least 9 mm each way, on the screen and
// clear of the others, whatever the pixels; the labels' capitals are at
// least 2.5 mm; every row of Settings is shown on some page of its tab; a
// check box's whole row toggles it and a slider's row over its bar drags it.
// Fingers reach them through the canvas, as on the phone. Each measure is
// printed, for the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "../GameFixture.hpp"
#include "engine/Application.hpp"
#include "engine/Engine.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/Localization.hpp"
#include "engine/Scenes.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/Captions.hpp"
#include "game/ComfortSettings.hpp"

namespace {

using engine::Rect;
using testing_support::GameTest;

struct PhoneScreen {
  int width, height;
  float dpi;
};
// A capital letter's height as a part of the font size, as the painter
// draws the interface's face (measured on its screenshots).
constexpr float kCapHeight = 0.626f;
constexpr PhoneScreen kScreens[] = {{2402, 1082, 420.0f}, {1600, 720, 400.0f}};

class TouchMenus : public GameTest {
 protected:
  void Load(const char* scene, const PhoneScreen& screen) {
    engine_.application().isMobilePlatform = true;
    engine_.application().screenWidth = screen.width;
    engine_.application().screenHeight = screen.height;
    engine_.application().screenDpi = screen.dpi;
    engine_.localization().Load(engine_.options().assetsDir / "Localization" / "Phrases.json");
    engine_.scenes().LoadSceneNow(scene);
    Frames(2);
    name_ = std::to_string(screen.width) + "x" + std::to_string(screen.height);
  }
  engine::GameObject& Object(const std::string& name) {
    for (const auto& o : world().objects())
      if (!o->destroyed() && o->name() == name) return *o;
    throw std::runtime_error("no object " + name);
  }
  float Mm(float pixels) const { return pixels * 25.4f / engine::Screen::dpi(); }
  // Where a press reaches the widget, as drawn last.
  const Rect* Hit(const engine::Widget& widget) {
    for (const engine::Canvas* canvas : world().FindObjectsOfType<engine::Canvas>())
      if (const Rect* r = canvas->HitAreaOf(widget)) return r;
    return nullptr;
  }
  Rect Drawn(const engine::Widget& widget) {
    for (const engine::Canvas* canvas : world().FindObjectsOfType<engine::Canvas>())
      if (const Rect* r = canvas->RectOf(widget)) return *r;
    throw std::runtime_error(widget.gameObject().name() + " is not drawn");
  }
  Rect HitOf(const std::string& name) {
    const Rect* r = Hit(*Object(name).GetComponent<engine::Widget>());
    if (r == nullptr) throw std::runtime_error(name + " is not drawn");
    return *r;
  }
  // A tap; what it opened is drawn in the frame of the release, so one
  // frame after it (`framesAfter` 1) shows what the player sees first.
  void TapAt(float x, float y, int framesAfter = 2) {
    engine_.input().TouchDown(finger_, {x, y});
    Frames(1);
    engine_.input().TouchUp(finger_, {x, y});
    ++finger_;
    Frames(framesAfter);
  }
  void Tap(const std::string& name, int framesAfter = 2) {
    const Rect r = HitOf(name);
    TapAt(r.x + r.width / 2, r.y + r.height / 2, framesAfter);
  }
  // The controls a finger can press now, drawn on any canvas.
  std::vector<const engine::Widget*> Controls() {
    std::vector<const engine::Widget*> out;
    for (const engine::Canvas* canvas : world().FindObjectsOfType<engine::Canvas>())
      for (const engine::UiDrawCommand& c : canvas->lastDraw())
        if (c.widget && c.widget->interactable && c.widget->raycastTarget &&
            (dynamic_cast<const engine::Button*>(c.widget) || dynamic_cast<const engine::Toggle*>(c.widget) ||
             dynamic_cast<const engine::Slider*>(c.widget)) &&
            std::find(out.begin(), out.end(), c.widget) == out.end())
          out.push_back(c.widget);
    return out;
  }
  // Every control now drawn: 9 mm each way, on the screen, overlapping no other.
  void ExpectFingerSized(const std::string& where) {
    const auto controls = Controls();
    EXPECT_FALSE(controls.empty()) << where;
    const float w = static_cast<float>(engine::Screen::width()),
                h = static_cast<float>(engine::Screen::height());
    for (const engine::Widget* c : controls) {
      const Rect r = *Hit(*c);
      const std::string name = where + " " + c->gameObject().name();
      std::printf("  %-9s %-44s %5.1f x %4.1f mm\n", name_.c_str(), name.c_str(), Mm(r.width), Mm(r.height));
      EXPECT_GE(Mm(std::min(r.width, r.height)), 9.0f - 1e-3f) << name;
      EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= w + 0.5f && r.y + r.height <= h + 0.5f)
          << name << " leaves the screen";
      for (const engine::Widget* other : controls) {
        if (other == c) continue;
        const Rect o = *Hit(*other);
        const bool overlap = r.x + 0.5f < o.x + o.width && o.x + 0.5f < r.x + r.width &&
                             r.y + 0.5f < o.y + o.height && o.y + 0.5f < r.y + r.height;
        EXPECT_FALSE(overlap) << name << " overlaps " << other->gameObject().name();
      }
    }
  }
  // The least capital letter among the texts drawn, in millimetres.
  float LeastLetters() {
    float least = 1e9f;
    for (const engine::Canvas* canvas : world().FindObjectsOfType<engine::Canvas>())
      for (const engine::UiDrawCommand& c : canvas->lastDraw())
        if (c.kind == engine::UiDrawCommand::Kind::Text && !c.text.empty() &&
            Mm(c.fontSize * kCapHeight) < least) {
          least = Mm(c.fontSize * kCapHeight);
          smallestText_ = c.text;
        }
    return least;
  }

  std::string name_;
  std::string smallestText_;  // of the latest LeastLetters
  int finger_ = 1;
};

TEST_F(TouchMenus, TheMainMenuAndEverySettingsRowAreFingerSizedAndReachable) {
  for (const PhoneScreen& screen : kScreens) {
    Load("Menu", screen);
    SCOPED_TRACE(name_);
    ExpectFingerSized("menu");
    EXPECT_GE(LeastLetters(), 2.5f - 1e-3f) << "menu: " << smallestText_;
    Tap("SettingsButton", 1);
    ASSERT_TRUE(Object("SettingsPanel").activeSelf()) << "a tap on Settings did not open it";
    ExpectFingerSized("settings, first frame");
    for (const char* tab : {"PictureTab", "SoundTab", "ControlsTab", "LanguageTab"}) {
      Tap(tab);
      std::set<std::string> seen;
      for (int page = 0; page < 8; ++page) {
        ExpectFingerSized(std::string(tab) + " " + std::to_string(page + 1));
        EXPECT_GE(LeastLetters(), 2.5f - 1e-3f) << tab << " page " << page + 1 << ": " << smallestText_;
        for (const engine::Widget* c : Controls()) seen.insert(c->gameObject().name());
        if (!Object("SettingsNextPage").activeInHierarchy() ||
            !Object("SettingsNextPage").GetComponent<engine::Button>()->interactable)
          break;
        Tap("SettingsNextPage");
      }
      // Every row of the tab a touch device has was on one of its pages.
      std::vector<std::string> rows;
      if (std::string(tab) == "PictureTab")
        rows = {"BrightnessSlider",  "FieldOfViewSlider",    "ShadowToggle",
                "RenderScaleButton", "ReduceFlashingToggle", "PhotosensitivityButton"};
      if (std::string(tab) == "SoundTab")
        rows = {"SoundToggle", "MasterVolumeSlider", "EffectsVolumeSlider", "AmbienceVolumeSlider",
                "CaptionsToggle"};
      if (std::string(tab) == "ControlsTab")
        rows = {"SensitivitySlider", "InvertLookToggle", "TouchSizeSlider", "TouchOpacitySlider"};
      if (std::string(tab) == "LanguageTab")
        rows = {"Language.English", "Language.French", "Language.Hindi", "Language.Ukrainian"};
      for (const std::string& row : rows)
        EXPECT_TRUE(seen.count(row)) << tab << ": " << row << " never shown";
    }
    // A tap on the far left of the sound row (its label) toggles the box; a
    // tap in the volume row above its bar sets the volume there.
    Tap("SoundTab");
    auto& sound = *Object("SoundToggle").GetComponent<engine::Toggle>();
    const bool was = sound.isOn;
    const Rect row = HitOf("SoundToggle");
    TapAt(row.x + 10.0f, row.y + 5.0f);
    EXPECT_NE(sound.isOn, was) << "the row's label did not toggle the box";
    auto& volume = *Object("MasterVolumeSlider").GetComponent<engine::Slider>();
    const Rect bar = Drawn(volume);
    const Rect reach = HitOf("MasterVolumeSlider");
    TapAt(bar.x + bar.width * 0.25f, reach.y + 3.0f);
    EXPECT_NEAR(volume.value, 0.25f, 0.02f) << "a tap above the bar, in its row, did not set it";
    Tap("SettingsBackButton");
    EXPECT_TRUE(Object("MainPanel").activeSelf());
  }
}

TEST_F(TouchMenus, ThePauseListIsFingerSized) {
  for (const PhoneScreen& screen : kScreens) {
    Load("Game", screen);
    SCOPED_TRACE(name_);
    // Measured in the frame each panel first shows: a tap in the next lands on what it drew.
    Tap("PauseButton", 1);
    ASSERT_TRUE(Object("PausePanel").activeSelf());
    for (const char* button : {"ResumeButton", "RestartButton", "MenuButton", "PauseSettingsButton"})
      EXPECT_GE(Mm(HitOf(button).height), 9.0f - 1e-3f) << button << " in the pause panel's first frame";
    Frames(1);  // the touch controls hide under it
    ExpectFingerSized("pause");
    EXPECT_GE(LeastLetters(), 2.5f - 1e-3f) << "pause: " << smallestText_;
    Tap("PauseSettingsButton", 1);
    ExpectFingerSized("pause settings");
    Tap("ControlsTab", 1);
    ExpectFingerSized("pause settings controls");
    Tap("SettingsBackButton");
    Tap("ResumeButton");
    EXPECT_FALSE(Object("PausePanel").activeSelf());
  }
}

// The HUD's words while a page is looked at and a sound is captioned: the
// item's name and the captions at least 2.5 mm tall (capitals), on the
// screen, clear of the Take button and every other touch control.
TEST_F(TouchMenus, TheHudsWordsAreLargeEnoughAndClearOfTheTouchControls) {
  for (const PhoneScreen& screen : kScreens) {
    Load("Game", screen);
    SCOPED_TRACE(name_);
    engine::GameObject& page = *world().FindWithTag("Page1");
    const engine::Vector3 at = page.transform().position();
    engine::Vector3 away = -page.transform().forward();
    away.y = 0.0f;
    away = glm::normalize(away);
    world().Find("Player")->transform().SetPosition(engine::Vector3(at.x, 0.92f, at.z) + away * 1.5f);
    Frames(2);
    const engine::Vector3 to = at - world().Find("PlayerCamera")->transform().position();
    world()
        .Find("PlayerCamera")
        ->GetComponent<engine::FirstPersonLook>()
        ->SetView(glm::degrees(std::atan2(to.x, to.z)),
                  glm::degrees(std::atan2(to.y, std::hypot(to.x, to.z))));
    game::ComfortSettings::SetOn(game::Comfort::Captions, true);
    Get<game::Captions>("Captions").Show("[Static grows louder]");
    Get<game::Captions>("Captions").Show("[Heavy breathing]");
    Frames(2);
    ASSERT_TRUE(Object("ItemName").activeInHierarchy());
    ASSERT_TRUE(Object("TakeButton").activeInHierarchy());
    const float w = static_cast<float>(engine::Screen::width()),
                h = static_cast<float>(engine::Screen::height());
    for (const char* words : {"ItemName", "Captions"}) {
      const engine::Widget* widget = Object(words).GetComponent<engine::Widget>();
      float least = 1e9f;
      std::vector<Rect> drawn;
      for (const engine::Canvas* canvas : world().FindObjectsOfType<engine::Canvas>())
        for (const engine::UiDrawCommand& c : canvas->lastDraw())
          if (c.widget == widget) {
            drawn.push_back(c.rect);
            if (c.kind == engine::UiDrawCommand::Kind::Text)
              least = std::min(least, Mm(c.fontSize * kCapHeight));
          }
      std::printf("  %-9s %-44s capitals %.2f mm\n", name_.c_str(), words, least);
      EXPECT_GE(least, 2.5f - 1e-3f) << words;
      ASSERT_FALSE(drawn.empty()) << words;
      for (const Rect& r : drawn) {
        EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= w + 0.5f && r.y + r.height <= h + 0.5f)
            << words << " leaves the screen";
        for (const engine::Widget* control : Controls()) {
          const Rect o = *Hit(*control);
          const bool overlap =
              r.x < o.x + o.width && o.x < r.x + r.width && r.y < o.y + o.height && o.y < r.y + r.height;
          EXPECT_FALSE(overlap) << words << " lies over " << control->gameObject().name();
        }
      }
    }
  }
}

}  // namespace

namespace {

// The match's opening words, grown on a phone, need the corner the status
// stands in: the status fades out while they show and back once they go.
TEST_F(TouchMenus, TheStatusGivesWayToTheOpeningWords) {
  for (const PhoneScreen& screen : kScreens) {
    Load("Game", screen);
    SCOPED_TRACE(name_);
    // The most visible any of the status's widgets is drawn.
    auto statusAlpha = [&] {
      const engine::Widget* counter = Object("PageCounter").GetComponent<engine::Widget>();
      const engine::Widget* batteries = Object("BatteryLabel").GetComponent<engine::Widget>();
      float most = 0.0f;
      for (const engine::Canvas* canvas : world().FindObjectsOfType<engine::Canvas>())
        for (const engine::UiDrawCommand& c : canvas->lastDraw())
          if (c.widget == counter || c.widget == batteries) most = std::max(most, c.color.a);
      return most;
    };
    Frames(90);  // the words have faded in and hold
    ASSERT_TRUE(Object("Objective").activeInHierarchy());
    EXPECT_LT(statusAlpha(), 0.01f);
    Frames(420);  // past their fade and hide, at 6.5 s
    ASSERT_FALSE(Object("Objective").activeInHierarchy());
    EXPECT_GT(statusAlpha(), 0.99f);
  }
}

}  // namespace
