/*
 * Checks what the player sees and what is stored when the view centre rests on an item, first with
 * a key on a desktop and then with an on-screen button on a phone. A test aims the camera, runs a
 * frame so that the pick and the interface follow, then takes the item and looks at the objects,
 * the manager, the flashlight and the key-value store. The store is checked both in memory and in
 * its file, because a flag that is set but not saved would be lost on a restart.
 */
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "PagesScene.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/FlashLightSystems.hpp"
#include "game/GameManager.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace {

using engine::Key;
using engine::KeyValueStore;
using testing_support::PagesTest;

int UnlockFlags() {
  int count = 0;
  // Counts keys by prefix whatever their value, so a flag written under a wrong number still shows
  // up in the total.
  for (const auto& [key, value] : KeyValueStore::Current().entries())
    if (key.rfind("ButtonUnlocked_", 0) == 0) ++count;
  return count;
}

// The entries of the store's file on disk.
std::map<std::string, KeyValueStore::Value, std::less<>> SavedEntries() {
  // Reads the file afresh on each call, past the store's copy in memory, so it shows what has
  // really been written.
  std::ifstream in(KeyValueStore::Current().file());
  return KeyValueStore::Decode(std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST_F(PagesTest, LookingAtAnItemNamesItAndShowsThePressEHintOnDesktops) {
  LoadLevel({"Page1", "Battery", "Door"});
  struct Case {
    int aim;
    bool hint;
    std::string name;  // empty: the label is hidden
  };
  // The order matters: the last two cases follow ones that showed the label and the hint, so they
  // also prove that both are hidden again.
  const Case cases[] = {
      {0, true, "the first page"},
      {1, true, "a battery"},
      {2, false, ""},   // an object with another tag is no item
      {-1, false, ""},  // nothing under the view centre
  };
  for (const Case& c : cases) {
    Aim(c.aim);
    Frames(1);
    EXPECT_EQ(Active("PressE"), c.hint) << "aim " << c.aim;
    EXPECT_FALSE(Active("TakeButton")) << "aim " << c.aim << ": no on-screen button on a desktop";
    EXPECT_EQ(Active("PageName"), !c.name.empty()) << "aim " << c.aim;
    if (!c.name.empty()) {
      EXPECT_EQ(Get<engine::Text>("PageName").text, c.name);
    }
  }
}

TEST_F(PagesTest, TakingAPageHidesItAndSavesItsGalleryFlag) {
  LoadLevel({"Page1", "Page3", "Page8"});
  Aim(1);
  Tap(Key::E);
  EXPECT_FALSE(Active("Item1"));
  EXPECT_EQ(Get<game::GameManager>("Manager").pages, 1);
  // Flag numbers start at 0, one below the page number: Page3 sets ButtonUnlocked_2 and Page8 sets
  // ButtonUnlocked_7. The item's index in the level plays no part.
  EXPECT_EQ(KeyValueStore::Current().GetInt("ButtonUnlocked_2"), 1);
  EXPECT_EQ(UnlockFlags(), 1);
  Aim(2);
  Tap(Key::E);
  EXPECT_EQ(KeyValueStore::Current().GetInt("ButtonUnlocked_7"), 1);
  EXPECT_FALSE(KeyValueStore::Current().dirty()) << "the store is saved after each take";
  EXPECT_EQ(SavedEntries().count("ButtonUnlocked_7"), 1u) << "the flag is in the file";
}

TEST_F(PagesTest, TakingABatteryAddsASpareWritesNoFlagButSavesTheStore) {
  LoadLevel({"Battery"});
  // Taking a battery writes no flag of its own, so this change is what makes the final dirty()
  // check tell a save from no save.
  KeyValueStore::Current().SetInt("SoundEnabled", 1);  // an unsaved change
  Aim(0);
  Frames(1);
  EXPECT_EQ(Get<engine::Text>("PageName").text, "a battery");
  Tap(Key::E);
  auto& flash = Get<game::FlashLightSystems>("Flash");
  EXPECT_EQ(flash.BatteryCount, 1);
  EXPECT_EQ(Get<engine::Text>("BatteryCount").text, "1");
  EXPECT_FALSE(Active("Item0"));
  EXPECT_EQ(UnlockFlags(), 0);
  EXPECT_EQ(Get<game::GameManager>("Manager").pages, 0) << "a battery is no page";
  EXPECT_FALSE(KeyValueStore::Current().dirty());
}

TEST_F(PagesTest, WithoutAGameManagerPagesStayButBatteriesAreTaken) {
  // The manager object is still in the scene; it is the player's reference to it that is null.
  LoadLevel({"Page2", "Battery"}, 3.0f, /*withManager=*/false);
  Aim(0);
  Tap(Key::E);
  EXPECT_TRUE(Active("Item0"));
  EXPECT_EQ(UnlockFlags(), 0);
  Aim(1);
  Tap(Key::E);
  EXPECT_FALSE(Active("Item1"));
  EXPECT_EQ(Get<game::FlashLightSystems>("Flash").BatteryCount, 1);
}

// Runs the same scene with the engine's mobile option set, which swaps the key hint for the take
// button.
class MobilePagesTest : public PagesTest {
 protected:
  MobilePagesTest() : PagesTest(/*mobile=*/true) {}

  // Presses and releases the pointer on the take button, as a finger would.
  void PressTakeButton() {
    auto* canvas = world().FindObjectOfType<engine::Canvas>();
    const engine::Rect* rect = canvas->RectOf(TakeButton());
    // A fatal assertion in a helper leaves the helper and not the calling test, so the caller's
    // own checks still run after it.
    ASSERT_NE(rect, nullptr) << "the button is not on screen";
    const engine::Vector2 centre{rect->x + rect->width / 2, rect->y + rect->height / 2};
    engine_.input().PointerDown(centre);
    // Press and release each get a frame of their own, so the interface sees the button held
    // before it is let go.
    Frames(1);
    engine_.input().PointerUp(centre);
    Frames(1);
  }
};

TEST_F(MobilePagesTest, TheTakeButtonShowsOnlyWhileAnItemIsWithinReach) {
  ASSERT_TRUE(zorva::ZorvaSDK::Device()->IsMobile());
  // The box is 1 deep and centred at 4.9, so its near face is at 4.4, within the reach of five
  // units.
  LoadLevel({"Page1", "Door"}, 4.9f);
  struct Case {
    int aim;
    bool button;
  };
  // Each case expects the opposite of the one before, so a button that is stuck on or off fails at
  // once.
  const Case cases[] = {{0, true}, {1, false}, {0, true}, {-1, false}};
  for (const Case& c : cases) {
    Aim(c.aim);
    Frames(1);
    EXPECT_EQ(Active("TakeButton"), c.button) << "aim " << c.aim;
    EXPECT_FALSE(Active("PressE")) << "aim " << c.aim << ": no key hint on a phone";
  }
}

TEST_F(MobilePagesTest, AnItemBeyondFiveUnitsIsOutOfReach) {
  LoadLevel({"Page1"}, 6.0f);  // the box's near face at 5.5
  Aim(0);
  Frames(1);
  EXPECT_FALSE(Active("TakeButton"));
  EXPECT_FALSE(Active("PageName"));
}

TEST_F(MobilePagesTest, TheTakeButtonTakesTheItemUnderTheViewCentre) {
  LoadLevel({"Page5"});
  Aim(0);
  // The button starts inactive in the scene, and this frame's pick has to show it before it has a
  // place to be pressed.
  Frames(1);
  PressTakeButton();
  EXPECT_FALSE(Active("Item0"));
  EXPECT_EQ(Get<game::GameManager>("Manager").pages, 1);
  EXPECT_EQ(KeyValueStore::Current().GetInt("ButtonUnlocked_4"), 1);
  Frames(1);
  EXPECT_FALSE(Active("TakeButton")) << "nothing is left to take";
}

TEST_F(MobilePagesTest, TheTakeButtonDoesNothingWhenNothingIsUnderTheViewCentre) {
  LoadLevel({"Page1"});
  Aim(-1);
  Frames(1);
  // A click that arrives while the latest pick hit nothing (scene data or a
  // script may still press the button): no crash and nothing taken.
  engine::Button& take = TakeButton();
  // Clicked in code, since a hidden button can't be reached with the pointer. TakeButton() finds
  // it even while it is inactive.
  take.Click();

  // Looking at the page and away again must not leave the page to be taken.
  Aim(0);
  Frames(1);
  Aim(-1);
  // This frame's pick hits nothing and has to replace the page picked in the frame before; a page
  // kept from then would be taken by the click below.
  Frames(1);
  take.Click();
  Frames(1);
  EXPECT_TRUE(Active("Item0"));
  EXPECT_EQ(Get<game::GameManager>("Manager").pages, 0);
  EXPECT_EQ(UnlockFlags(), 0);
}

}  // namespace
