/*
 * Checks the device module against an engine whose platform, model and editor flag are set by
 * hand. One facade joins three parts, for device information, the cursor and the browser, and the
 * tests speak to it through its interface. They change the engine's application object or the
 * settings shared with the information part, then ask the facade again. Results are read from the
 * facade, the engine's cursor, the log and the addresses handed to the URL opener.
 */
#include "zorva/device/Device.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Application.hpp"
#include "engine/Engine.hpp"
#include "zorva/kernel/Enums.hpp"
#include "zorva/kernel/Logger.hpp"
#include "zorva/settings/RuntimeSettings.hpp"

namespace {

using engine::LogLevel;
using engine::RuntimePlatform;
using zorva::DeviceType;

class DeviceTest : public testing_support::EngineTest {
 protected:
  DeviceTest() {
    // Stands in for the engine's opener, so an address the engine accepts is recorded and no
    // browser starts.
    engine_.application().urlOpener = [this](const std::string& url) { browserGot.push_back(url); };
  }

  std::shared_ptr<zorva::IEventAggregator> bus = std::make_shared<zorva::EventAggregator>();
  std::shared_ptr<zorva::RuntimeSettings> settings = std::make_shared<zorva::RuntimeSettings>();
  // Members are built in declaration order: bus and settings must stay above the logger and the
  // device, which are constructed from them.
  zorva::EngineLogger logger{bus, settings};
  std::shared_ptr<zorva::IDevice> device = std::make_shared<zorva::DeviceFacade>(
      std::make_shared<zorva::EngineDeviceInfo>(settings), std::make_shared<zorva::EngineDeviceCursor>(bus),
      std::make_shared<zorva::EngineDeviceBrowser>(bus));
  std::vector<std::string> browserGot;
};

TEST_F(DeviceTest, TheTypeFollowsTheEnginesPlatformAndTheModelTellsAnIPadFromAnIPhone) {
  const struct {
    RuntimePlatform platform;
    std::string model;
    DeviceType type;
  } cases[] = {
      {RuntimePlatform::IPhonePlayer, "iPad13,4", DeviceType::Mobile_IPad},
      {RuntimePlatform::IPhonePlayer, "Apple iPad Pro", DeviceType::Mobile_IPad},
      {RuntimePlatform::IPhonePlayer, "iPhone14,2", DeviceType::Mobile_IPhone},
      {RuntimePlatform::IPhonePlayer, "ipad7,1", DeviceType::Mobile_IPhone},  // the case must match
      {RuntimePlatform::Android, "iPad13,4", DeviceType::Mobile_Android},     // the model counts on iOS only
      {RuntimePlatform::WebGLPlayer, "PC", DeviceType::Unknown},
      {RuntimePlatform::OSXPlayer, "MacBookPro18,1", DeviceType::Computer_Mac},
      {RuntimePlatform::OSXEditor, "MacBookPro18,1", DeviceType::Computer_Mac},
      {RuntimePlatform::WindowsPlayer, "PC", DeviceType::Computer_Windows},
      {RuntimePlatform::WindowsEditor, "PC", DeviceType::Computer_Windows},
      {RuntimePlatform::LinuxPlayer, "LENOVO 20XW", DeviceType::Computer_Linux},
      {RuntimePlatform::LinuxEditor, "LENOVO 20XW", DeviceType::Computer_Linux},
  };
  // One device answers for the whole table, so its type must follow the current platform and
  // model. An answer kept from the first row, Mobile_IPad, would fail at the third.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(engine::ToString(c.platform)) + " " + c.model);
    engine_.application().platform = c.platform;
    engine_.application().deviceModel = c.model;
    EXPECT_EQ(device->Type(), c.type) << zorva::EnumName(device->Type());
  }
}

TEST_F(DeviceTest, InsideTheEditorTheRuntimeSettingsSimulateTheDevice) {
  settings->EditorDeviceType = DeviceType::Mobile_IPad;
  settings->EditorDeviceIsMobile = true;
  // The platform stays LinuxEditor in both rows, so the answer turns on isEditor. The engine's
  // mobile flag is the opposite of the simulated one, which shows where IsMobile took its value.
  engine_.application().platform = RuntimePlatform::LinuxEditor;
  engine_.application().isMobilePlatform = false;

  const struct {
    bool editor;
    DeviceType type;
    bool mobile;
  } cases[] = {
      {true, DeviceType::Mobile_IPad, true},
      {false, DeviceType::Computer_Linux, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.editor ? "editor" : "player");
    engine_.application().isEditor = c.editor;
    EXPECT_EQ(device->Type(), c.type);
    EXPECT_EQ(device->IsMobile(), c.mobile);
  }

  engine_.application().isEditor = false;
  engine_.application().isMobilePlatform = true;
  EXPECT_TRUE(device->IsMobile());
}

TEST_F(DeviceTest, OpenUrlLogsTheAddressAndTheEngineOpensOnlyWebAddresses) {
  const struct {
    std::string url;
    bool opened;
  } cases[] = {
      {"https://example.com/game?ref=menu", true},
      {"http://example.com", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.com/a b; rm -rf ~", false},  // blanks never reach the browser
  };
  std::vector<std::string> expectedOpened;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    device->OpenURL(c.url);
    // Expected for refused addresses too: the request is logged whether or not the engine opens
    // it.
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "EngineDeviceBrowser: Open URL " + c.url + "."));
    if (c.opened) expectedOpened.push_back(c.url);
    // Comparing the whole list after each row catches a refused address that got through, or one
    // opened twice, at the row that caused it.
    EXPECT_EQ(browserGot, expectedOpened);
  }
  EXPECT_EQ(log_.Texts(LogLevel::Warning).size(), 3u);  // one refusal each
}

TEST_F(DeviceTest, TheCursorIsReachedThroughTheDeviceModule) {
  device->SetCursorVisible(false);
  device->SetCursorLock(engine::CursorLockMode::Locked);
  // Read from the engine as well as the facade, so a value merely remembered by the facade would
  // not pass.
  EXPECT_FALSE(engine::Cursor::visible());
  EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked);
  EXPECT_FALSE(device->CursorVisible());
  EXPECT_EQ(device->CursorLock(), engine::CursorLockMode::Locked);
}

}  // namespace
