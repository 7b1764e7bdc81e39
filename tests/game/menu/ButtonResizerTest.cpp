// The page gallery: which pages show, and how a pressed page grows into the
// main display area and goes home again.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Localization.hpp"
#include "engine/Time.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/ButtonResizer.hpp"
#include "game/menu/MenuFixture.hpp"

namespace {

using engine::Vector2;

// Page 1 has a placeholder home away from where it is authored; page 2 is
// its own home (no entry); page 3 names itself.
constexpr const char* kScene = R"({"objects": [
  {"components": [{"type": "EventSystem"}]},
  {"id": "canvas", "name": "canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "home1", "components": [{"type": "Widget", "position": [-600, 300], "size": [150, 200]}]},
    {"id": "p1", "name": "Page1", "components": [{"type": "Button", "position": [-600, 0], "size": [100, 100]}]},
    {"id": "p2", "name": "Page2", "components": [{"type": "Button", "position": [-300, 0], "size": [120, 160]}]},
    {"id": "p3", "name": "Page3", "components": [{"type": "Button", "position": [0, 200], "size": [100, 100]}]},
    {"id": "p4", "name": "Page4", "components": [{"type": "Button", "position": [300, 0], "size": [100, 100]}]},
    {"id": "main", "name": "Main", "components": [{"type": "Widget", "position": [0, -40], "size": [900, 700], "raycastTarget": false}]},
    {"id": "text", "name": "PageText", "components": [{"type": "Text", "enabled": false, "text": "-"}]}]},
  {"name": "Gallery", "components": [{"type": "ButtonResizer",
    "buttons": [{"ref": "p1"}, {"ref": "p2"}, {"ref": "p3"}, {"ref": "p4"}],
    "buttonPositions": [{"ref": "home1"}, null, {"ref": "p3"}, {"ref": "p4"}],
    "buttonText": {"ref": "text"}, "mainButton": {"ref": "main"}}]}
]})";

// The same numbers as the Main widget in the scene above; change the two together.
const Vector2 kMainSize{900, 700}, kMainPosition{0, -40};

class ButtonResizerTest : public menu_test::MenuTest {
 protected:
  // Every page taken, the gallery loaded.
  void Start() {
    // The stored keys count from 0 and the page names from 1, so ButtonUnlocked_0 belongs to
    // Page1. They are written before the scene loads, since a page without its key does not show.
    for (int i = 0; i < 4; ++i) engine_.store().SetInt("ButtonUnlocked_" + std::to_string(i), 1);
    LoadScene(kScene);
    Frames(1);
  }

  engine::Button& Page(int n) { return Get<engine::Button>("Page" + std::to_string(n)); }
  engine::Text& text() { return Get<engine::Text>("PageText"); }
  game::ButtonResizer& gallery() { return Get<game::ButtonResizer>("Gallery"); }

  // A tolerance of 0 demands exact equality. It suits a page at rest, which must land on its
  // target precisely; the halfway checks allow for rounding.
  static void ExpectAt(const engine::Widget& w, Vector2 size, Vector2 position, float tolerance = 0) {
    EXPECT_NEAR(w.size.x, size.x, tolerance);
    EXPECT_NEAR(w.size.y, size.y, tolerance);
    EXPECT_NEAR(w.position.x, position.x, tolerance);
    EXPECT_NEAR(w.position.y, position.y, tolerance);
  }
};

// A page shows only for a stored value of exactly 1. In the last case the values 2, 0 and -1 keep
// pages 1 to 3 hidden, and page 4 alone appears.
TEST_F(ButtonResizerTest, OnlyThePagesTakenInEarlierMatchesShow) {
  struct Case {
    std::vector<std::pair<int, int>> stored;  // index, value
    std::vector<bool> shown;
  };
  const Case cases[] = {
      {{}, {false, false, false, false}},                                // a fresh installation
      {{{0, 1}, {2, 1}}, {true, false, true, false}},                    // pages 1 and 3
      {{{0, 2}, {1, 0}, {2, -1}, {3, 1}}, {false, false, false, true}},  // only exactly 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.stored));
    // Keys that a case does not name would otherwise keep their values from an earlier case.
    engine_.store().DeleteAll();
    for (const auto& [i, value] : c.stored)
      engine_.store().SetInt("ButtonUnlocked_" + std::to_string(i), value);
    LoadScene(kScene);
    Frames(1);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(world().Find("Page" + std::to_string(i + 1)) != nullptr, c.shown[i]) << i;
  }
}

TEST_F(ButtonResizerTest, PressingAPageEnlargesItWithItsTextAndPressingAgainSendsItHome) {
  Start();
  auto& page = Page(2);
  page.Click();
  // The current page and its text change within the click, before a frame runs. The rectangle is
  // still the old one and moves only in the frames that follow.
  EXPECT_EQ(gallery().currentExpandedButton, &page);
  EXPECT_TRUE(text().enabled());
  EXPECT_EQ(text().text, engine::Localization::Current().Get("Page2"));
  EXPECT_FALSE(text().text.empty());
  ExpectAt(page, {120, 160}, {-300, 0});

  Frames(15);  // a quarter of a second in: half way
  // The middle between start and end: (120 + 900) / 2 by (160 + 700) / 2 gives 510 by 430, and the
  // position comes to (-150, -20).
  const Vector2 halfSize = (Vector2{120, 160} + kMainSize) * 0.5f;
  const Vector2 halfPosition = (Vector2{-300, 0} + kMainPosition) * 0.5f;
  ExpectAt(page, halfSize, halfPosition, 0.01f);
  // Scaled time: nothing moves while the game stands (after the step that
  // shows the time already counted).
  engine::Time::SetTimeScale(0);
  Frames(1);
  const Vector2 frozen = page.size;
  Frames(30);
  EXPECT_EQ(page.size, frozen);
  engine::Time::SetTimeScale(1);
  // The whole growth takes 30 frames. 15 have run, so 17 more finish it with a little to spare,
  // and the page must stop exactly at the main area.
  Frames(17);
  ExpectAt(page, kMainSize, kMainPosition);

  page.Click();
  EXPECT_EQ(gallery().currentExpandedButton, nullptr);
  EXPECT_FALSE(text().enabled());
  Frames(15);
  // The way home passes through the same middle after the same 15 frames.
  ExpectAt(page, halfSize, halfPosition, 0.01f);
  Frames(17);
  ExpectAt(page, {120, 160}, {-300, 0});  // its own rectangle as it started
}

TEST_F(ButtonResizerTest, APointerPressOnAPageOpensIt) {
  Start();
  auto& page = Page(3);
  // The canvas supplies the rectangle as laid out, which is where a pointer has to strike. Null
  // would mean that it has none for this page.
  const engine::Rect* rect = Get<engine::Canvas>("canvas").RectOf(page);
  ASSERT_NE(rect, nullptr);
  const Vector2 centre{rect->x + rect->width / 2, rect->y + rect->height / 2};
  // Both halves of the press arrive before the frame runs, so a quick tap within one frame must
  // count. Unlike the other tests, this one goes through the input and not through Click.
  engine_.input().PointerDown(centre);
  engine_.input().PointerUp(centre);
  Frames(1);
  EXPECT_EQ(gallery().currentExpandedButton, &page);
  EXPECT_TRUE(text().enabled());
}

TEST_F(ButtonResizerTest, PressingAnotherPageSendsTheEnlargedOneToItsHome) {
  Start();
  Page(1).Click();
  // A second is twice the length of the animation, so the page is at rest when it is checked.
  Seconds(1);
  ExpectAt(Page(1), kMainSize, kMainPosition);
  Page(3).Click();
  EXPECT_EQ(gallery().currentExpandedButton, &Page(3));
  // Sending page 1 home must not switch off the text that page 3 has just switched on.
  EXPECT_TRUE(text().enabled());
  EXPECT_EQ(text().text, engine::Localization::Current().Get("Page3"));
  Seconds(1);
  ExpectAt(Page(1), {150, 200}, {-600, 300});  // the placeholder's rectangle
  ExpectAt(Page(3), kMainSize, kMainPosition);
  // Back home, page 3 finds the rectangle it started with.
  Page(3).Click();
  Seconds(1);
  // Page 3 is its own placeholder, and while enlarged its live rectangle is the main area's. Its
  // home must therefore be the one recorded at the start; reading it now would leave the page
  // where it is.
  ExpectAt(Page(3), {100, 100}, {0, 200});
}

TEST_F(ButtonResizerTest, AQuickDoublePressLeavesThePageHome) {
  Start();
  Page(4).Click();
  // The growth would end at frame 30. The shrink starts at frame 5 and ends at about frame 35, so
  // it has the last word on where the page rests.
  Frames(5);
  Page(4).Click();  // both animations run; the shrink ends last
  Seconds(1);
  ExpectAt(Page(4), {100, 100}, {300, 0});
  EXPECT_FALSE(text().enabled());
}

// The buttons belong to the canvas and outlive the gallery, so a listener left on them would call
// into a destroyed object.
TEST_F(ButtonResizerTest, ADestroyedGalleryNoLongerHearsItsButtons) {
  Start();
  world().Destroy(*world().Find("Gallery"));
  // Gives the removal a frame to take effect before the click.
  Frames(1);
  Page(1).Click();
  Seconds(1);
  // Page 1 keeps its authored rectangle. Its placeholder home is at (-600, 300), so this rules out
  // a move home as well as a growth.
  ExpectAt(Page(1), {100, 100}, {-600, 0});
  EXPECT_FALSE(text().enabled());
}

}  // namespace
