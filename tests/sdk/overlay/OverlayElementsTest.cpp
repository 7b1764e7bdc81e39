/*
 * Tests the overlay's elements one by one, without a whole overlay around them: layout, style
 * sizes, the turning circle, drawing and clicks. Small subclasses set the button texts and record
 * clicks, and the fixture lists one of each element so that they can be laid out together for a
 * chosen screen. Tests that draw put a GuiHost on the dispatcher, which calls Draw on its elements
 * when Frames runs a GUI pass. The host does no layout, so Recalculate has to come first.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "OverlayTestSupport.hpp"
#include "common/EngineFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Time.hpp"
#include "zorva/overlay/CountdownNotification.hpp"
#include "zorva/overlay/LoadingMessage.hpp"
#include "zorva/overlay/PopupOneButton.hpp"
#include "zorva/overlay/PopupThreeButtons.hpp"
#include "zorva/overlay/PopupTwoButtons.hpp"
#include "zorva/overlay/ShadowMessage.hpp"

namespace {

using engine::Rect;
using zorva::LanguageType;
using zorva::ResponsiveValues;

// The elements with buttons that count their clicks and texts to click by.
struct OneButton : zorva::PopupOneButton {
  // A queued GUI click names its button by text, so the texts differ across the three popups.
  // Localize does nothing here, which leaves these texts in place.
  OneButton() { buttonText = "Only"; }
  void Localize(LanguageType) override {}
  void OnButtonClick() override { clicks.push_back("Only"); }
  std::vector<std::string> clicks;
};
struct TwoButtons : zorva::PopupTwoButtons {
  TwoButtons() {
    firstButtonText = "First";
    secondButtonText = "Second";
  }
  void Localize(LanguageType) override {}
  void OnFirstButtonClick() override {
    clicks.push_back("First");
    if (hideOnFirst) Visible = false;
  }
  void OnSecondButtonClick() override { clicks.push_back("Second"); }
  std::vector<std::string> clicks;
  bool hideOnFirst = false;
};
struct ThreeButtons : zorva::PopupThreeButtons {
  ThreeButtons() {
    firstButtonText = "One";
    secondButtonText = "Two";
    thirdButtonText = "Three";
  }
  void Localize(LanguageType) override {}
  void OnFirstButtonClick() override { clicks.push_back("One"); }
  void OnSecondButtonClick() override { clicks.push_back("Two"); }
  void OnThirdButtonClick() override { clicks.push_back("Three"); }
  std::vector<std::string> clicks;
};
struct Shadow : zorva::ShadowMessage {
  void Localize(LanguageType) override {}
};
struct Notification : zorva::CountdownNotification {
  void Localize(LanguageType) override {}
};
struct Loading : zorva::LoadingMessage {
  explicit Loading(std::shared_ptr<zorva::RuntimeAssets> assets) : LoadingMessage(std::move(assets)) {}
  void Localize(LanguageType) override {}
};

class OverlayElementsTest : public testing_support::EngineTest {
 protected:
  // The sizes come from the argument, not from the engine's screen, so a test can lay out for any
  // screen it likes.
  void RecalculateAll(const ResponsiveValues& v) {
    for (zorva::OverlayModule* m : all) m->Recalculate(v);
  }

  std::shared_ptr<zorva::RuntimeAssets> assets = overlay_test::MakeRuntimeAssets();
  std::shared_ptr<zorva::EventDispatcher> dispatcher = std::make_shared<zorva::EventDispatcher>();
  OneButton one;
  TwoButtons two;
  ThreeButtons three;
  Shadow shadow;
  Notification notification;
  // Has to stay below assets: members are initialised in declaration order, and the constructor
  // takes that pointer.
  Loading loading{assets};
  // A GuiHost given this list draws in this order. The pointers aim at fixture members, so a host
  // must not outlive the fixture; the tests keep theirs local.
  std::vector<zorva::OverlayModule*> all{&one, &two, &three, &shadow, &notification, &loading};
};

// A popup is one centred column: a message 400 high, then buttons of 200, with gaps of 50. With
// two buttons that makes 400 + 50 + 200 + 50 + 200 = 900, so the message starts at (1920 - 900) /
// 2 = 510 and the buttons at 960 and 1210. The notification sits at the right edge instead: 280 +
// 800 = 1080.
TEST_F(OverlayElementsTest, RectanglesOnTheReferenceScreen) {
  RecalculateAll(ResponsiveValues(1080, 1920));
  struct Case {
    const char* what;
    const Rect& actual;
    Rect expected;
  } cases[] = {
      {"one: message", one.messageRect, {140, 635, 800, 400}},
      {"one: button", one.buttonRect, {140, 1085, 800, 200}},
      {"two: message", two.messageRect, {140, 510, 800, 400}},
      {"two: first", two.firstButtonRect, {140, 960, 800, 200}},
      {"two: second", two.secondButtonRect, {140, 1210, 800, 200}},
      {"three: message", three.messageRect, {140, 385, 800, 400}},
      {"three: first", three.firstButtonRect, {140, 835, 800, 200}},
      {"three: second", three.secondButtonRect, {140, 1085, 800, 200}},
      {"three: third", three.thirdButtonRect, {140, 1335, 800, 200}},
      {"notification", notification.notificationRect, {280, 1520, 800, 200}},
      {"loading: header", loading.headerRect, {0, 855, 1080, 55}},
      {"loading: circle", loading.circleRect, {490, 1015, 100, 100}},
      {"shadow", shadow.shadowRect, {0, 0, 1080, 1920}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FLOAT_EQ(c.actual.x, c.expected.x);
    EXPECT_FLOAT_EQ(c.actual.y, c.expected.y);
    EXPECT_FLOAT_EQ(c.actual.width, c.expected.width);
    EXPECT_FLOAT_EQ(c.actual.height, c.expected.height);
  }
}

TEST_F(OverlayElementsTest, StylesTakeTheirSizesFromTheFrame) {
  const ResponsiveValues v(1920, 1080);  // landscape: sizes differ from the design
  RecalculateAll(v);
  const engine::RectOffset padding = v.defaultPaddingRect;
  struct Case {
    const char* what;
    const engine::GuiStyle& style;
    int fontSize;
    engine::RectOffset padding;
  } cases[] = {
      {"one: message", *one.messageStyle, v.defaultFontSize, padding},
      {"one: button", *one.buttonStyle, v.defaultFontSize, padding},
      {"two: second", *two.secondButtonStyle, v.defaultFontSize, padding},
      {"three: third", *three.thirdButtonStyle, v.defaultFontSize, padding},
      // Not popups: only the font size, the padding stays as authored.
      {"notification", *notification.notificationStyle, v.defaultFontSize, {}},
      {"shadow", *shadow.shadowStyle, v.headerFontSize, {}},
      {"loading: header", *loading.headerStyle, v.headerFontSize, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.style.fontSize, c.fontSize);
    EXPECT_EQ(c.style.padding, c.padding);
  }
}

// The step is 4 radians times the unscaled frame time, so 0.025 seconds add 0.1. From 6.1 that
// gives 6.2; from 6.2 it gives 6.3, past the full turn of about 6.283, and the angle restarts at
// exactly 0 without carrying the excess over.
TEST_F(OverlayElementsTest, TheCircleTurnsInRealTimeAndWrapsWithinAFullTurn) {
  constexpr float kFullTurn = 2 * std::numbers::pi_v<float>;
  struct Case {
    float start;
    double frameSeconds;
    float timeScale;
    float expected;
  } cases[] = {
      {6.2f, 0.025, 1, 0.0f},      // 6.3 is past a full turn: back to 0, not 6.3
      {6.1f, 0.025, 1, 6.2f},      // still within the turn
      {0.0f, 0.25, 0, 1.0f},       // 4 radians a second, paused game or not
      {-0.5f, 0.0, 1, kFullTurn},  // below 0: a full turn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    engine::Time::SetTimeScale(c.timeScale);
    // The frame is run for its frame time. No host or overlay drives the loading message here, so
    // the explicit Recalculate below makes the single step from the start angle.
    Frames(1, c.frameSeconds);
    loading.circleRotation = c.start;
    loading.Recalculate(ResponsiveValues(1080, 1920));
    EXPECT_NEAR(loading.circleRotation, c.expected, 1e-5f);
    EXPECT_EQ(assets->LoadingCircleMaterial->GetFloat("_RotationAngle"), loading.circleRotation);
  }
}

TEST_F(OverlayElementsTest, DrawingPaintsOnlyVisibleElementsInTheirOrder) {
  RecalculateAll(ResponsiveValues(1080, 1920));
  overlay_test::GuiHost host(*dispatcher, all);
  Frames(1);
  EXPECT_TRUE(engine_.gui().lastPass().empty());

  // Loading is shown first but painted last: the host's list decides, not the order in which
  // elements become visible.
  loading.Visible = true;
  loading.headerText = "Loading";
  three.Visible = true;
  three.messageText = "Pick one";
  Frames(1);
  const auto& pass = engine_.gui().lastPass();
  // The popup gives a box and three buttons, the loading message a box and a texture. The texture
  // has no text, hence five texts for six commands. ASSERT stops here on a wrong count, before the
  // indexing below.
  ASSERT_EQ(pass.size(), 6u);
  using Kind = engine::GuiCommand::Kind;
  EXPECT_EQ(engine_.gui().Texts(), (std::vector<std::string>{"Pick one", "One", "Two", "Three", "Loading"}));
  EXPECT_EQ(pass[0].kind, Kind::Box);
  EXPECT_EQ(pass[3].kind, Kind::Button);
  EXPECT_EQ(pass[3].rect, three.thirdButtonRect);
  EXPECT_EQ(pass[4].kind, Kind::Box);
  // The circle goes through its material, with the angle of this frame.
  EXPECT_EQ(pass[5].kind, Kind::Texture);
  EXPECT_EQ(pass[5].texture, assets->LoadingCircleTexture);
  EXPECT_EQ(pass[5].shader, "RotateTexture");
  EXPECT_EQ(pass[5].material.at("_RotationAngle"), loading.circleRotation);
  EXPECT_EQ(pass[5].rect, loading.circleRect);
}

TEST_F(OverlayElementsTest, AClickReachesOnlyItsOwnButtonAndOnlyWhenVisible) {
  RecalculateAll(ResponsiveValues(1080, 1920));
  overlay_test::GuiHost host(*dispatcher, all);
  struct Case {
    const char* click;
    bool visible;
    std::vector<std::string> one, two, three;
  } cases[] = {
      {"Only", true, {"Only"}, {}, {}},     {"First", true, {}, {"First"}, {}},
      {"Second", true, {}, {"Second"}, {}}, {"Two", true, {}, {}, {"Two"}},
      {"Three", true, {}, {}, {"Three"}},   {"Only", false, {}, {}, {}},
      {"Second", false, {}, {}, {}},        {"One", false, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.click) + (c.visible ? " visible" : " hidden"));
    // The same popups serve all the cases, so earlier clicks must go before the next comparison.
    one.clicks.clear();
    two.clicks.clear();
    three.clicks.clear();
    // The three popups are shown together, so a click that reached a neighbour would appear in
    // that neighbour's list.
    one.Visible = two.Visible = three.Visible = c.visible;
    engine_.input().QueueGuiClick(c.click);
    Frames(1);
    EXPECT_EQ(one.clicks, c.one);
    EXPECT_EQ(two.clicks, c.two);
    EXPECT_EQ(three.clicks, c.three);
  }
}

TEST_F(OverlayElementsTest, AButtonThatHidesItsPopupLetsTheRestOfThePassDraw) {
  RecalculateAll(ResponsiveValues(1080, 1920));
  overlay_test::GuiHost host(*dispatcher, {&two});
  two.Visible = true;
  two.hideOnFirst = true;
  // Both buttons clicked in the same pass: the first hides the popup, and the
  // second is still drawn and handled in that pass.
  engine_.input().QueueGuiClick("First");
  engine_.input().QueueGuiClick("Second");
  Frames(1);
  EXPECT_EQ(two.clicks, (std::vector<std::string>{"First", "Second"}));
  EXPECT_NE(engine_.gui().Find("Second"), nullptr);
  // Hiding takes effect from the next pass on, where Draw finds the popup not visible and paints
  // nothing.
  Frames(1);
  EXPECT_TRUE(engine_.gui().lastPass().empty());
}

}  // namespace
