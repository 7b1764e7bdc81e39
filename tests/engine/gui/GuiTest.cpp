/*
 * Tests the immediate-mode GUI, where a component calls draw functions on each pass and a button's
 * return value says whether it was clicked. A test panel counts those clicks, and the tests run a
 * frame and then read either the counts or the list of commands recorded in the last pass. Clicks
 * come in two ways, scripted by button text or as a pointer press at a position. A separate test
 * covers font lookup and generated textures.
 */
#include "engine/Gui.hpp"

#include <gtest/gtest.h>

#include "common/EngineFixture.hpp"
#include "engine/Component.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Reflection.hpp"
#include "engine/World.hpp"

namespace {

using engine::Gui;
using engine::Rect;

// Draws two overlapping buttons and a box each pass; counts clicks.
class Panel : public engine::Component {
 public:
  void GuiPass() override {
    Gui::Box({0, 0, 100, 100}, "Panel", style);
    // Both buttons have the same rectangle, so only the order of these calls decides which one
    // gets a pointer press.
    if (Gui::Button({10, 10, 50, 20}, "OK", style)) ++ok;
    if (Gui::Button({10, 10, 50, 20}, "Also here", style)) ++other;
    // Optional, so a pass holds three commands without the texture and four with it.
    if (drawTexture) Gui::DrawTexture({0, 0, 8, 8}, texture, &material);
  }
  engine::GuiStyle style;
  int ok = 0, other = 0;
  bool drawTexture = false;
  std::shared_ptr<engine::Texture> texture = std::make_shared<engine::Texture>();
  engine::Material material;
};

class GuiTest : public testing_support::EngineTest {
 protected:
  // Initialised after the base fixture, whose world it needs. The world owns the panel; this is
  // only a reference.
  Panel& panel = world().CreateObject("panel").AddComponent<Panel>();
};

TEST_F(GuiTest, EachPassRecordsWhatItDrew) {
  panel.style.fontSize = 31;
  Frames(1);
  const auto& pass = engine_.gui().lastPass();
  ASSERT_EQ(pass.size(), 3u);
  EXPECT_EQ(engine_.gui().Texts(), (std::vector<std::string>{"Panel", "OK", "Also here"}));
  EXPECT_EQ(pass[0].kind, engine::GuiCommand::Kind::Box);
  EXPECT_EQ(pass[1].rect, (Rect{10, 10, 50, 20}));
  EXPECT_EQ(pass[1].style.fontSize, 31);
  panel.drawTexture = true;
  // The record must carry the material's values as well. The texture is drawn after the box and
  // two buttons, so it is command 3.
  panel.material.SetFloat("_RotationAngle", 1.5f);
  Frames(1);
  ASSERT_EQ(engine_.gui().lastPass().size(), 4u);
  EXPECT_EQ(engine_.gui().lastPass()[3].material.at("_RotationAngle"), 1.5f);
}

TEST_F(GuiTest, AScriptedClickPressesTheNextButtonWithItsTextInItsFrameOnly) {
  // A scripted click is matched by text, so it reaches the second button although the first covers
  // the same spot.
  engine_.input().QueueGuiClick("Also here");
  Frames(1);
  EXPECT_EQ(panel.other, 1);
  EXPECT_EQ(panel.ok, 0);
  EXPECT_TRUE(engine_.gui().Find("Also here")->clicked);
  engine_.input().QueueGuiClick("Missing");
  // The unmatched click is dropped with a warning and does not wait for a button to appear later.
  Frames(2);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "GUI click \"Missing\": no button"));
  EXPECT_TRUE(engine_.input().pendingGuiClicks().empty());
}

TEST_F(GuiTest, APointerPressGoesToTheFirstButtonUnderIt) {
  // The point lies inside x 10 to 60 and y 10 to 30, so both buttons are under it. The first one
  // drawn uses up the press.
  engine_.input().PointerDown({20, 15});
  Frames(1);
  EXPECT_EQ(panel.ok, 1);
  EXPECT_EQ(panel.other, 0);
  engine_.input().PointerDown({90, 90});  // on the box, no button
  Frames(1);
  // The sum is still 1 from the first press, so the second one reached neither button.
  EXPECT_EQ(panel.ok + panel.other, 1);
}

TEST(GuiAssets, FontsAreFoundOnTheSystemAndRingsAreGenerated) {
  testing_support::LogCapture log;
  engine::Font missing;
  missing.family = "Nowhere Sans";
  // One bare file name and one full path, so both ways of naming a font come up empty. The result
  // is an empty path and a warning naming the family.
  missing.files = {"NoSuchFont-Regular.ttf", "/no/such/font.ttf"};
  EXPECT_EQ(missing.path(), "");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Nowhere Sans"));
  engine::Texture ring;
  ring.generator = "ring";
  ring.width = ring.height = 16;
  const auto& pixels = ring.pixels();
  ASSERT_EQ(pixels.size(), 16u * 16 * 4);
  // Four bytes a pixel with alpha last: column 8 of row 8 is pixel 136, so its alpha is byte 547.
  EXPECT_EQ(pixels[(8 * 16 + 8) * 4 + 3], 0);                                 // the hole in the middle
  // Samples near the left and top edges are added, so it is enough that either one is painted.
  EXPECT_GT(pixels[(8 * 16 + 1) * 4 + 3] + pixels[(1 * 16 + 8) * 4 + 3], 0);  // the ring itself
  engine::Texture disc;
  disc.generator = "disc";
  disc.width = disc.height = 16;
  const auto& round = disc.pixels();
  ASSERT_EQ(round.size(), 16u * 16 * 4);
  EXPECT_EQ(round[(8 * 16 + 8) * 4 + 3], 255);  // solid in the middle
  EXPECT_EQ(round[(0 * 16 + 0) * 4 + 3], 0);    // nothing in the corners
  EXPECT_EQ(round[(15 * 16 + 15) * 4 + 3], 0);
}

}  // namespace
