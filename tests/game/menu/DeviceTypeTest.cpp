// The touch controls and the cursor follow the kind of device.
#include <gtest/gtest.h>

#include "engine/Application.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/World.hpp"
#include "game/menu/MenuFixture.hpp"

namespace {

// Loads one scene as a desktop and again as a phone, and checks what the DeviceType component has
// left after a frame. The test parameter travels through the fixture's engine options to the SDK's
// device, which the test confirms first. The stick starts shown and the pad hidden, so on either
// device one of them has to change.
constexpr const char* kScene = R"({"objects": [
  {"id": "stick", "name": "Joystick", "active": true, "components": []},
  {"id": "pad", "name": "LookPad", "active": false, "components": []},
  {"id": "player", "name": "Player", "components": [{"type": "FirstPersonInput"}]},
  {"name": "Device", "components": [{"type": "DeviceType",
    "MobileButtonUI": [{"ref": "stick"}, {"ref": "pad"}], "inputPlayer": {"ref": "player"}}]}
]})";

class DeviceTypeTest : public menu_test::MenuTest, public testing::WithParamInterface<bool> {
 protected:
  // The parameter has to go in here, since the MenuTest constructor already starts the SDK with
  // these options.
  DeviceTypeTest() : MenuTest(MenuOptions(/*mobile=*/GetParam())) {}
  bool Active(const char* name) {
    for (const auto& o : world().objects())
      if (o->name() == name) return o->activeSelf();
    // A missing object must fail by itself: the false returned below is just what a desktop
    // expects of a hidden control.
    ADD_FAILURE() << "no object " << name;
    return false;
  }
};

TEST_P(DeviceTypeTest, TouchControlsShowAndTheCursorStaysFreeOnlyOnATouchDevice) {
  const bool mobile = GetParam();
  ASSERT_EQ(zorva::ZorvaSDK::Device()->IsMobile(), mobile);
  // The opposite of what each device should leave.
  engine::Cursor::SetVisible(!mobile);
  engine::Cursor::SetLockState(mobile ? engine::CursorLockMode::Locked : engine::CursorLockMode::None);
  LoadScene(kScene);
  Frames(1);
  EXPECT_EQ(Active("Joystick"), mobile);
  EXPECT_EQ(Active("LookPad"), mobile);
  EXPECT_EQ(Get<engine::FirstPersonInput>("Player").touchInput, mobile);
  EXPECT_EQ(engine::Cursor::visible(), mobile);
  EXPECT_EQ(engine::Cursor::lockState(),
            mobile ? engine::CursorLockMode::None : engine::CursorLockMode::Locked);
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceTypeTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Mobile" : "Desktop";
                         });

}  // namespace
