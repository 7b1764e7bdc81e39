/*
 * Drives canvas widgets through whole engine frames and checks what a player would see and cause.
 * Tests build widgets under a canvas, or load them from scene text, put pointer, touch or script
 * clicks into the engine's input, then run a frame that handles them and draws again. Results are
 * read from the widgets' values, their listeners, the laid-out rectangles and the list of draw
 * commands. A frame has to run before a rectangle is asked for, because layout happens there.
 * Widget sizes and positions are in design units, while rectangles and pointer positions are in
 * screen pixels, so tests convert between them with UiScale.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/EngineFixture.hpp"
#include "engine/Application.hpp"
#include "engine/Engine.hpp"
#include "engine/EventSystem.hpp"
#include "engine/Input.hpp"
#include "engine/Localization.hpp"
#include "engine/Scenes.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"

namespace {

using engine::Button;
using engine::Canvas;
using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using testing_support::EngineTest;

Vector2 Centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// Anchor and pivot are fractions (0 is left or top, 1 is right or bottom), position and size are
// design units, and expected is in pixels with y growing downwards.
struct LayoutCase {
  int screenW, screenH;
  Vector2 anchor, pivot, position, size;
  Rect expected;
};

// The design screen is 1920x1080, and the smaller of the two screen ratios is the scale. At
// 1280x1080 that is 2/3: size 300x60 becomes 200x40, the inset of 30 becomes 20, and a right edge
// at 1280 - 20 = 1260 puts x at 1060. In the bottom-left case at 960x540 the scale is 1/2, so the
// bottom edge is 540 - 5 = 535 and y is 485.
TEST(UiLayoutTest, AnchorsPivotsAndSizesScaleWithTheScreen) {
  const LayoutCase cases[] = {
      {1920, 1080, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
      {960, 540, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {430, 245, 100, 50}},
      // A narrower screen scales by its width; top-right corner, inset.
      {1280, 1080, {1, 0}, {1, 0}, {-30, 30}, {300, 60}, {1060, 20, 200, 40}},
      {960, 540, {0, 1}, {0, 1}, {10, -10}, {100, 100}, {5, 485, 50, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screenW << "x" << c.screenH);
    // The screen size is given to the engine when it is constructed, so each case makes an engine
    // of its own instead of using the fixture's.
    engine::EngineOptions options;
    options.screenWidth = c.screenW;
    options.screenHeight = c.screenH;
    engine::Engine eng(options);
    GameObject& root = eng.world().CreateObject("Canvas");
    auto& canvas = root.AddComponent<Canvas>();
    GameObject& child = eng.world().CreateObject("Box");
    child.transform().SetParent(&root.transform());
    auto& image = child.AddComponent<engine::Image>();
    image.anchor = c.anchor;
    image.pivot = c.pivot;
    image.position = c.position;
    image.size = c.size;
    eng.Frame(1.0 / 60);
    // RectOf returns a pointer that is null for a widget without a place in the layout, so it is
    // checked before the reads below.
    const Rect* r = canvas.RectOf(image);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->x, c.expected.x, 1e-3);
    EXPECT_NEAR(r->y, c.expected.y, 1e-3);
    EXPECT_NEAR(r->width, c.expected.width, 1e-3);
    EXPECT_NEAR(r->height, c.expected.height, 1e-3);
    // A plain image gives one draw command, and its rectangle equals the laid-out one exactly; the
    // tolerance above is for the scaling arithmetic.
    ASSERT_EQ(canvas.lastDraw().size(), 1u);
    EXPECT_EQ(canvas.lastDraw()[0].rect, *r);
  }
}

// Gives every test an EventSystem, without which widgets take no input, and an empty canvas. Tests
// hang their widgets under canvasObject_ and run a frame before they ask for rectangles.
class UiTest : public EngineTest {
 protected:
  GameObject& Child(GameObject& parent, const std::string& name) {
    GameObject& o = world().CreateObject(name);
    o.transform().SetParent(&parent.transform());
    return o;
  }
  // Buttons made here have one size and, until a test moves them, one place, so a later one covers
  // an earlier one. The listener keeps the pointer to the counter, which therefore has to outlive
  // any click on the button.
  Button& AddButton(const std::string& name, const std::string& text, int* clicks) {
    auto& b = Child(*canvasObject_, name).AddComponent<Button>();
    b.text = text;
    b.size = {400, 200};
    b.onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // Down and up both arrive before a single frame, which must still count as a full click. The
  // point is in pixels and is matched against what the previous frame drew, so run a frame after
  // adding or moving widgets and before pressing.
  void Press(const Vector2& at) {
    engine_.input().PointerDown(at);
    engine_.input().PointerUp(at);
    Frames(1);
  }
  void SetUp() override {
    events_ = &world().CreateObject("EventSystem").AddComponent<engine::EventSystem>();
    canvasObject_ = &world().CreateObject("Canvas");
    canvas_ = &canvasObject_->AddComponent<Canvas>();
  }
  engine::EventSystem* events_ = nullptr;
  GameObject* canvasObject_ = nullptr;
  Canvas* canvas_ = nullptr;
};

// The widget added later is on top and takes the press alone. Once it is inactive it loses its
// rectangle and its draw commands, and the same point reaches the button beneath.
TEST_F(UiTest, APressHitsOnlyTheTopmostActiveWidget) {
  int below = 0, above = 0;
  Button& a = AddButton("Below", "A", &below);
  Button& b = AddButton("Above", "B", &above);
  b.position = {100, 0};  // overlaps A on its right part
  Frames(1);
  // B's centre is 100 units right of A's, and a quarter of B's width of 400 is also 100, so this
  // point is A's centre. Both buttons contain it. UiScale turns the units into pixels.
  const Vector2 overlap = Centre(*canvas_->RectOf(b)) - Vector2{b.size.x * engine::UiScale() / 4, 0};
  ASSERT_TRUE(canvas_->RectOf(a)->Contains(overlap));
  Press(overlap);
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);

  b.gameObject().SetActive(false);
  Frames(1);  // drawn without it: the player sees A there
  Press(overlap);
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 1);
  for (const auto& c : canvas_->lastDraw()) EXPECT_NE(c.widget, &b);
  EXPECT_EQ(canvas_->RectOf(b), nullptr);

  // A press outside every widget clicks nothing.
  Press({1, 1});
  EXPECT_EQ(below, 1);
}

// The two buttons lie exactly on each other. Switching off interactable stops the top button's own
// click but leaves it in the way, so the sum is zero: the press does not fall through to the one
// below.
TEST_F(UiTest, ANonInteractableWidgetOnTopSwallowsThePress) {
  int below = 0, above = 0;
  AddButton("Below", "A", &below);
  Button& top = AddButton("Above", "B", &above);
  top.interactable = false;
  Frames(1);
  Press(Centre(*canvas_->RectOf(top)));
  EXPECT_EQ(above + below, 0);
}

// One state of the EventSystem: whether it exists, whether the component is enabled and whether
// its object is active. Clicks are expected only when all three hold, once for a pointer press and
// once for a script click.
struct GateCase {
  const char* name;
  bool present, enabled, active;
  int expectedClicks;  // per delivery way
};

TEST_F(UiTest, WidgetsTakeInputOnlyWithAnEnabledEventSystem) {
  int clicks = 0;
  Button& b = AddButton("Play", "Play", &clicks);
  // The case without an EventSystem has to stay last: it destroys the fixture's, and nothing
  // creates another for a case after it.
  const GateCase cases[] = {
      {"enabled", true, true, true, 1},
      {"disabled", true, false, true, 0},
      {"on an inactive object", true, true, false, 0},
      {"none", false, true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.present && events_) {
      world().Destroy(*events_);
      // Cleared because the component is gone; the check below then skips the calls that would use
      // it.
      events_ = nullptr;
    }
    if (events_) {
      events_->SetEnabled(c.enabled);
      events_->gameObject().SetActive(c.active);
    }
    // Lets the new state take effect and gives the button a rectangle before the press aims at it.
    Frames(1);
    clicks = 0;
    Press(Centre(*canvas_->RectOf(b)));
    EXPECT_EQ(clicks, c.expectedClicks);
    clicks = 0;
    engine_.input().QueueGuiClick("Play");
    Frames(1);
    EXPECT_EQ(clicks, c.expectedClicks);
    engine_.input().ClearGuiClicks();
  }
}

// The captions differ from the object names, so each route is tested by itself: the first click
// matches a caption, the second a name. Both are handled in the same frame.
TEST_F(UiTest, ScriptClicksPressButtonsByTextOrName) {
  int play = 0, quit = 0;
  AddButton("PlayButton", "Play", &play);
  AddButton("QuitButton", "Quit", &quit);
  Frames(1);
  engine_.input().QueueGuiClick("Play");
  engine_.input().QueueGuiClick("QuitButton");
  Frames(1);
  EXPECT_EQ(play, 1);
  EXPECT_EQ(quit, 1);
  // Each queued click is used once.
  Frames(1);
  EXPECT_EQ(play, 1);
}

// Captions are written in English and drawn in the current language, from
// the next frame after a change of language; a script names a button by
// either caption; a text without a translation, or one code wrote in the
// language already, draws as it is.
TEST_F(UiTest, CaptionsDrawInTheCurrentLanguageAndScriptsClickEitherCaption) {
  engine::Localization& table = engine_.localization();
  table.LoadFromText(R"({"languages": ["English", "Russian"], "phrases": {}})", "Phrases.json");
  table.LoadCaptionsFromText(R"({"Play": {"Russian": "Играть"}, "Pages": {"Russian": "Страницы"}})",
                             "Menus.json");
  int clicks = 0;
  AddButton("PlayButton", "Play", &clicks);
  // The canvas draws widgets in the order they were added, so the expected lists begin with the
  // button's caption and go on in this order. Only "Pages" has a translation among these three.
  for (const char* written : {"Pages", "Vrakel", "Батарейка"}) {
    auto& text = Child(*canvasObject_, written).AddComponent<engine::Text>();
    text.text = written;
  }
  const auto drawn = [&] {
    std::vector<std::string> texts;
    for (const auto& c : canvas_->lastDraw())
      if (c.kind == engine::UiDrawCommand::Kind::Text) texts.push_back(c.text);
    return texts;
  };
  struct Case {
    const char* language;
    std::vector<std::string> texts;
  };
  // English comes again after Russian to show that translating happens at drawing and leaves the
  // widget's own text alone. Had "Играть" replaced "Play" in the widget, the third case would
  // still draw it.
  const Case cases[] = {{"English", {"Play", "Pages", "Vrakel", "Батарейка"}},
                        {"Russian", {"Играть", "Страницы", "Vrakel", "Батарейка"}},
                        {"English", {"Play", "Pages", "Vrakel", "Батарейка"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    table.SetLanguage(c.language);
    Frames(1);
    EXPECT_EQ(drawn(), c.texts);
    for (const char* caption : {"Play", "Играть"}) {
      clicks = 0;
      engine_.input().QueueGuiClick(caption);
      Frames(1);
      // In Russian either caption presses the button; in English only "Play" does. The std::string
      // conversions make this compare the characters, since comparing two const char* would
      // compare addresses.
      EXPECT_EQ(clicks, c.language == std::string("Russian") || caption == std::string("Play") ? 1 : 0)
          << caption;
      // Drops a click that matched no button, such as "Играть" in English, so that nothing is
      // carried over to the next caption or language.
      engine_.input().ClearGuiClicks();
    }
  }
}

// Listeners hear the new state, and setting the state a toggle already has is silent. No frame
// runs here: SetIsOn notifies before it returns.
TEST_F(UiTest, ToggleNotifiesOnChangesOnly) {
  struct Case {
    bool start, set;
    std::vector<bool> heard;
  };
  const Case cases[] = {{false, true, {true}}, {true, false, {false}}, {true, true, {}}, {false, false, {}}};
  for (const auto& c : cases) {
    auto& t = Child(*canvasObject_, "Toggle").AddComponent<engine::Toggle>();
    // The start state is written straight to the field before the listener is added, so heard
    // holds nothing but the effect of SetIsOn.
    t.isOn = c.start;
    std::vector<bool> heard;
    t.AddListener([&heard](bool on) { heard.push_back(on); });
    t.SetIsOn(c.set);
    EXPECT_EQ(heard, c.heard) << c.start << "->" << c.set;
    EXPECT_EQ(t.isOn, c.set);
  }
}

// With a fill image set, the slider passes its value on as a fraction of its range: 80 of 100
// gives 0.8, then 25 gives 0.25. The fraction is updated during a frame, so each check follows
// one.
TEST_F(UiTest, ASliderWithAFillImageLeavesTheFillToItAtTheValuesFraction) {
  GameObject& barObject = Child(*canvasObject_, "Bar");
  auto& bar = barObject.AddComponent<engine::Slider>();
  bar.maxValue = 100.0f;
  bar.value = 80.0f;
  auto& fill = Child(barObject, "Fill").AddComponent<engine::Image>();
  fill.color = {0, 1, 0, 1};
  bar.fillImage = &fill;
  Frames(1);
  EXPECT_FLOAT_EQ(fill.fillAmount, 0.8f) << "from the first frame";
  bar.SetValue(25.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(fill.fillAmount, 0.25f);
  // The slider draws its background only; the image's rectangle is the fill.
  ASSERT_EQ(canvas_->lastDraw().size(), 2u);
  EXPECT_EQ(canvas_->lastDraw()[0].widget, &bar);
  // The slider's own rectangle stays full at any value; a second partial fill here would be drawn
  // under the image's.
  EXPECT_FLOAT_EQ(canvas_->lastDraw()[0].fill, 1.0f);
  EXPECT_EQ(canvas_->lastDraw()[1].widget, &fill);
  EXPECT_FLOAT_EQ(canvas_->lastDraw()[1].fill, 0.25f);
  EXPECT_EQ(canvas_->lastDraw()[1].color, engine::Color(0, 1, 0, 1));
}

// The value is clamped first and compared with the old one afterwards. From 1 a request for 9
// becomes 2 and is heard as 2; from 2 the same request also becomes 2, which is no change, so
// nothing is heard.
TEST_F(UiTest, SliderClampsAndNotifiesWithTheResultingValue) {
  struct Case {
    float start, set;
    std::vector<float> heard;
    float after;
  };
  // Range 0.5 .. 2.
  const Case cases[] = {
      {1.0f, 1.5f, {1.5f}, 1.5f}, {1.0f, 1.0f, {}, 1.0f},      {1.0f, 9.0f, {2.0f}, 2.0f},
      {2.0f, 9.0f, {}, 2.0f},     {1.0f, -3.0f, {0.5f}, 0.5f}, {0.5f, 0.5f, {}, 0.5f},
  };
  for (const auto& c : cases) {
    auto& s = Child(*canvasObject_, "Slider").AddComponent<engine::Slider>();
    s.minValue = 0.5f;
    s.maxValue = 2.0f;
    s.value = c.start;
    std::vector<float> heard;
    s.AddListener([&heard](float v) { heard.push_back(v); });
    s.SetValue(c.set);
    EXPECT_EQ(heard, c.heard) << c.start << "->" << c.set;
    EXPECT_FLOAT_EQ(s.value, c.after);
  }
}

TEST_F(UiTest, PressingControlsChangesThem) {
  auto& toggle = Child(*canvasObject_, "Sound").AddComponent<engine::Toggle>();
  toggle.position = {-500, 0};
  auto& slider = Child(*canvasObject_, "Look").AddComponent<engine::Slider>();
  slider.size = {800, 50};
  slider.position = {300, 0};
  slider.maxValue = 10;
  Frames(1);
  Press(Centre(*canvas_->RectOf(toggle)));
  EXPECT_TRUE(toggle.isOn);
  const Rect r = *canvas_->RectOf(slider);
  // A quarter of the way along a range of 0 to 10 gives 2.5. The height within the bar does not
  // matter, so one pixel below its top edge is enough.
  Press({r.x + r.width * 0.25f, r.y + 1});
  EXPECT_NEAR(slider.value, 2.5f, 1e-3);
  // The fill drawn follows the value.
  EXPECT_NEAR(canvas_->lastDraw().back().fill, 0.25f, 1e-3);
}

// A panel sliding into place (an entrance animation moving it a long way
// each frame on a slow phone): the finger aims at the frame on screen, so a
// tap where the tab was drawn presses the tab, not the slider that the next
// frame's layout moves under that spot.
TEST_F(UiTest, ATapPressesWhatWasDrawnUnderTheFingerWhileAPanelSlidesIn) {
  GameObject& panelObject = Child(*canvasObject_, "Panel");
  auto& panel = panelObject.AddComponent<engine::Widget>();
  panel.size = {1920, 1080};
  // The panel covers the whole design screen, so it is taken out of hit testing and cannot catch
  // presses itself.
  panel.raycastTarget = false;
  int clicks = 0;
  auto& tab = Child(panelObject, "Tab").AddComponent<Button>();
  tab.size = {400, 100};
  tab.onClick.AddListener([&clicks] { ++clicks; });
  auto& slider = Child(panelObject, "Row").AddComponent<engine::Slider>();
  slider.size = {800, 100};
  slider.position = {0, 200};
  slider.value = 0.5f;
  Frames(1);
  const Rect tabRect = *canvas_->RectOf(tab);
  // A quarter along the 400-wide tab is 100 units left of the centre. On the 800-wide slider that
  // is 300 units from its left end, or 0.375. The tab's middle would give 0.5, the slider's
  // starting value, and a tap taken by the slider would go unnoticed.
  const Vector2 tabSeen{tabRect.x + tabRect.width / 4, tabRect.y + tabRect.height / 2};
  // The next step of the slide, taken before the canvas lays out again.
  panel.position = {0, -200};
  // The frame inside Press matches the tap against the old rectangles and then lays out the moved
  // panel, which brings the slider from 200 units below to the tab's old place.
  Press(tabSeen);
  EXPECT_EQ(clicks, 1) << "the tab drawn under the finger was not pressed";
  EXPECT_EQ(slider.value, 0.5f) << "the slider moved under the finger took the tap";
  ASSERT_TRUE(canvas_->RectOf(slider)->Contains(tabSeen));
  // Once drawn there, the slider is what a tap on that spot presses.
  Press(tabSeen);
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(slider.value, 0.375f, 1e-3);  // three eighths along its bar
}

// A touch row: the check box's target reaches over its label and the row's
// height, the slider's over the row's height; the slider draws a handle at
// its value. Outside the reach nothing is pressed.
TEST_F(UiTest, AControlsHitAreaReachesPastWhatItDrawsAndASliderShowsItsHandle) {
  auto& toggle = Child(*canvasObject_, "Box").AddComponent<engine::Toggle>();
  toggle.size = {40, 40};
  toggle.position = {0, -200};
  // hitBefore extends the target to the left and upwards, hitAfter to the right and downwards, in
  // design units. The box therefore answers from 600 units left of it to 20 right, and 30 above
  // and below.
  toggle.hitBefore = {600, 30};
  toggle.hitAfter = {20, 30};
  auto& slider = Child(*canvasObject_, "Bar").AddComponent<engine::Slider>();
  slider.size = {800, 20};
  slider.hitBefore = slider.hitAfter = {0, 40};
  slider.handleScale = 3.0f;
  Frames(1);
  const float s = engine::UiScale();
  const Rect box = *canvas_->RectOf(toggle), bar = *canvas_->RectOf(slider);
  Press({box.x - 500 * s, box.y - 25 * s});  // on the label's part of the row, above the box's top
  EXPECT_TRUE(toggle.isOn);
  // A hit would flip the toggle back off, so still being on shows that 700 units is past the reach
  // of 600.
  Press({box.x - 700 * s, box.y});  // left of the row
  EXPECT_TRUE(toggle.isOn);
  Press({bar.x + bar.width * 0.75f, bar.y - 35 * s});  // above the bar, inside its row
  EXPECT_NEAR(slider.value, 0.75f, 1e-3);
  // 45 units above the bar is past its reach of 40, while the 35 before was within it. A hit here
  // would have set 0.75 to 0.25.
  Press({bar.x + bar.width * 0.25f, bar.y - 45 * s});  // above the row
  EXPECT_NEAR(slider.value, 0.75f, 1e-3);
  // The handle is told from the slider's other pieces by its height: at a handleScale of 3 it is
  // three times the bar's, above the limit of 2.5.
  const auto handle =
      std::find_if(canvas_->lastDraw().begin(), canvas_->lastDraw().end(),
                   [&](const auto& c) { return c.widget == &slider && c.rect.height > bar.height * 2.5f; });
  ASSERT_NE(handle, canvas_->lastDraw().end()) << "no handle drawn";
  EXPECT_NEAR(handle->rect.x + handle->rect.width / 2, bar.x + bar.width * 0.75f, 0.5f);
  EXPECT_NEAR(handle->rect.y + handle->rect.height / 2, bar.y + bar.height / 2, 0.5f);
}

// What a player sees of a control's state: a button under a visible pointer
// has the focus frame (the hover is the focus, in its one style), one held
// down is darker, and neither shows without a visible cursor; a slider may
// write its value; a text may draw a backing behind it.
TEST_F(UiTest, ControlsShowHoverPressAndValue) {
  int clicks = 0;
  Button& play = AddButton("Play", "Play", &clicks);
  play.color = engine::Color(0.2f, 0.2f, 0.2f, 0.9f);
  play.textColor = engine::Color(0.9f, 0.9f, 0.9f, 1.0f);
  auto& slider = Child(*canvasObject_, "Look").AddComponent<engine::Slider>();
  slider.position = {0, 300};
  slider.size = {600, 40};
  slider.maxValue = 10;
  slider.value = 2.0f;
  slider.valueDecimals = 1;
  auto& phrase = Child(*canvasObject_, "Phrase").AddComponent<engine::Text>();
  phrase.position = {0, -300};
  phrase.text = "Keep the light on.";
  phrase.backgroundColor = engine::Color(0.0f, 0.0f, 0.0f, 0.8f);
  Frames(1);
  const Vector2 centre = Centre(*canvas_->RectOf(play));
  // Takes the widget's rectangles alone, leaving out its text, so a button with a caption still
  // counts as one box.
  const auto boxOf = [&](const engine::Widget& w) {
    std::vector<engine::UiDrawCommand> rects;
    for (const auto& c : canvas_->lastDraw())
      if (c.widget == &w && c.kind == engine::UiDrawCommand::Kind::Rect) rects.push_back(c);
    return rects;
  };
  // Leaves alpha out, so a box that merely turned more transparent would not pass for a darker
  // one.
  const auto brightness = [](const engine::Color& c) { return c.r + c.g + c.b; };

  engine::Cursor::SetVisible(true);
  engine_.input().SetPointerPosition({1, 1});
  Frames(1);
  const std::vector<engine::UiDrawCommand> idle = boxOf(play);
  ASSERT_EQ(idle.size(), 1u);
  // The focus frame belongs to no widget: its rectangles carry a null widget, and there are four
  // of them when it is shown.
  const auto framePieces = [&] {
    int n = 0;
    for (const auto& c : canvas_->lastDraw())
      if (c.widget == nullptr && c.kind == engine::UiDrawCommand::Kind::Rect) ++n;
    return n;
  };
  EXPECT_EQ(framePieces(), 0);
  engine_.input().SetPointerPosition(centre);
  Frames(1);
  const std::vector<engine::UiDrawCommand> hovered = boxOf(play);
  ASSERT_EQ(hovered.size(), 1u) << "the box as it is";
  EXPECT_EQ(hovered[0].color, idle[0].color);
  EXPECT_EQ(framePieces(), 4) << "the focus frame round it";
  EXPECT_EQ(canvas_->focused(), &play);
  engine_.input().PointerDown(centre);
  Frames(1);
  const std::vector<engine::UiDrawCommand> held = boxOf(play);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_LT(brightness(held[0].color), brightness(idle[0].color));
  engine_.input().PointerUp(centre);
  Frames(1);
  EXPECT_EQ(clicks, 1);
  engine::Cursor::SetVisible(false);
  // Moving away and back makes the pointer enter the button anew with the cursor hidden; leaving
  // it in place would not test that.
  engine_.input().SetPointerPosition({2, 2});
  Frames(1);
  engine_.input().SetPointerPosition(centre);
  Frames(1);
  EXPECT_EQ(framePieces(), 0) << "no hover while the cursor is hidden";
  // A tap: while the finger is down the button darkens; once it is lifted
  // nothing hovers where it was, though the cursor is visible (a phone's).
  engine::Cursor::SetVisible(true);
  engine_.input().TouchDown(4, centre);
  Frames(1);
  engine_.input().TouchUp(4, centre);
  Frames(2);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(framePieces(), 0) << "a lifted finger leaves no hover behind";
  EXPECT_EQ(boxOf(play)[0].color, idle[0].color);

  std::vector<std::string> texts;
  for (const auto& c : canvas_->lastDraw())
    if (c.widget == &slider && c.kind == engine::UiDrawCommand::Kind::Text) texts.push_back(c.text);
  EXPECT_EQ(texts, std::vector<std::string>{"2.0"});
  slider.SetValue(7.25f);
  // The number of decimals is read when the text is drawn, so changing it after SetValue still
  // shows in the next frame.
  slider.valueDecimals = 2;
  Frames(1);
  texts.clear();
  for (const auto& c : canvas_->lastDraw())
    if (c.widget == &slider && c.kind == engine::UiDrawCommand::Kind::Text) texts.push_back(c.text);
  EXPECT_EQ(texts, std::vector<std::string>{"7.25"});

  const std::vector<engine::UiDrawCommand> backing = boxOf(phrase);
  ASSERT_EQ(backing.size(), 1u);
  EXPECT_EQ(backing[0].rect, *canvas_->RectOf(phrase));
  const auto& draws = canvas_->lastDraw();
  // Finds the phrase's first command of a kind. The two iterators compared below must point into
  // the same list, so no frame may run between the lookups; the earlier one is drawn first and
  // lies behind.
  const auto at = [&](engine::UiDrawCommand::Kind kind) {
    return std::find_if(draws.begin(), draws.end(),
                        [&](const auto& c) { return c.widget == &phrase && c.kind == kind; });
  };
  EXPECT_LT(at(engine::UiDrawCommand::Kind::Rect), at(engine::UiDrawCommand::Kind::Text))
      << "the backing goes first";
}

TEST_F(UiTest, PointerDownAndUpReachAnEventTrigger) {
  auto& take = Child(*canvasObject_, "Take").AddComponent<engine::Image>();
  auto& trigger = take.gameObject().AddComponent<engine::EventTrigger>();
  std::vector<std::string> heard;
  trigger.onPointerDown.AddListener([&] { heard.push_back("down"); });
  trigger.onPointerUp.AddListener([&] { heard.push_back("up"); });
  Frames(1);
  const Vector2 at = Centre(*canvas_->RectOf(take));
  // The press is held over a frame without a release, so that "down" is heard by itself before
  // "up" is sent.
  engine_.input().PointerDown(at);
  Frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"down"}));
  // Released outside: the widget that took the press still hears it.
  engine_.input().PointerUp({0, 0});
  Frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"down", "up"}));
}

// The slider's value of 9 lies above its maximum of 5, so loading has to clamp it. The button's
// onClick names its target by id and passes 3, which is within the range and differs from the
// clamped 5, so the call leaves a visible change.
constexpr const char* kScene = R"({
  "objects": [
    {"id": "events", "components": [{"type": "EventSystem"}]},
    {"id": "canvas", "components": [{"type": "Canvas"}], "children": [
      {"id": "bar", "components": [{"type": "Image", "anchor": [0, 0], "pivot": [0, 0],
        "size": [600, 40], "color": "#ff000080", "fillAmount": 0.25}]},
      {"id": "hint", "components": [{"type": "Text", "text": "Find the pages", "fontSize": 54,
        "alignment": "UpperLeft"}]},
      {"id": "play", "name": "PlayButton", "components": [{"type": "Button", "text": "Play",
        "onClick": [{"target": "look", "method": "SetValue", "arg": 3}]}]},
      {"id": "look", "components": [{"type": "Slider", "minValue": 1, "maxValue": 5, "value": 9}]}
    ]}
  ]
})";

TEST_F(UiTest, ACanvasWithWidgetsLoadsFromSceneData) {
  engine_.scenes().LoadSceneFromText("Ui", kScene);
  Frames(1);
  // Looked up by type because canvas_ was set in SetUp, before the load, and does not refer to the
  // scene's canvas.
  auto* canvas = world().FindObjectOfType<Canvas>();
  ASSERT_NE(canvas, nullptr);
  auto* text = world().FindObjectOfType<engine::Text>();
  auto* image = world().FindObjectOfType<engine::Image>();
  auto* slider = world().FindObjectOfType<engine::Slider>();
  ASSERT_TRUE(text && image && slider);
  EXPECT_EQ(text->text, "Find the pages");
  EXPECT_EQ(text->alignment, engine::TextAnchor::UpperLeft);
  EXPECT_FLOAT_EQ(image->fillAmount, 0.25f);
  EXPECT_FLOAT_EQ(slider->value, 5.0f);  // clamped into range on creation
  const Rect* bar = canvas->RectOf(*image);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->x, 0.0f);
  // The rectangle keeps its full width of 600 units although fillAmount is 0.25: the fill does not
  // change the layout.
  EXPECT_NEAR(bar->width, 600 * engine::UiScale(), 1e-3);
  bool textDrawn = false;
  for (const auto& c : canvas->lastDraw())
    if (c.kind == engine::UiDrawCommand::Kind::Text && c.text == "Find the pages") {
      textDrawn = true;
      EXPECT_NEAR(c.fontSize, 54 * engine::UiScale(), 1e-3);
    }
  EXPECT_TRUE(textDrawn);

  // The button's data-authored call runs on a script click by its text.
  engine_.input().QueueGuiClick("Play");
  Frames(1);
  EXPECT_FLOAT_EQ(slider->value, 3.0f);
}

}  // namespace
