// A small level for the page tests: a camera at the origin looking along +Z,
// the player's picking component, the game manager with its message label,
// the flashlight, a canvas with the take button, and takeable items lined up
// along X, 3 units in front of the camera's line (item i at x = 2 * i).
#pragma once

#include <string>
#include <vector>

#include "../GameFixture.hpp"
#include "common/EngineFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/Localization.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"

namespace testing_support {

// Keeps the engine's key-value store in a temporary folder, so saves are real.
struct StoreFolder {
  TempDir store;
};

class PagesTest : private StoreFolder, public GameTest {
 protected:
  explicit PagesTest(bool mobile = false) : GameTest(Options(store.path, mobile)) {
    engine::Localization::Current().LoadFromText(R"({"languages": ["English"], "phrases": {
      "Take": {"English": "Taken"}, "Iz": {"English": "of"}, "Pages": {"English": "eight"},
      "Battery": {"English": "a battery"}, "Page1": {"English": "the first page"},
      "Page2": {"English": "the second page"}}})",
                                                 "test phrases");
  }

  static engine::EngineOptions Options(const std::filesystem::path& dataDir, bool mobile) {
    engine::EngineOptions o = DefaultOptions();
    o.dataDir = dataDir;
    o.mobile = mobile;
    return o;
  }

  // Loads the level with one item per tag, item i at (2i, 0, distance).
  void LoadLevel(const std::vector<std::string>& itemTags, float distance = 3.0f, bool withManager = true) {
    std::string items;
    for (std::size_t i = 0; i < itemTags.size(); ++i) {
      items += R"(,{"id": "item)" + std::to_string(i) + R"(", "name": "Item)" + std::to_string(i) +
               R"(", "tag": ")" + itemTags[i] + R"(", "position": [)" + std::to_string(2 * i) + ", 0, " +
               std::to_string(distance) + R"(], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]})";
    }
    const std::string manager = withManager ? R"({"ref": "gm"})" : "null";
    LoadScene(R"({"objects": [
      {"id": "events", "components": [{"type": "EventSystem"}]},
      {"id": "cam", "name": "Camera", "components": [{"type": "Camera"}]},
      {"id": "player", "name": "Player", "components": [{"type": "RaycastFromCamera",
        "cam": {"ref": "cam"}, "uiButton": {"ref": "take"}, "PageName": {"ref": "name"},
        "pressE": {"ref": "hint"}, "gameManager": )" +
              manager + R"(, "FlashLight": {"ref": "flash"}}]},
      {"id": "gm", "name": "Manager", "components": [
        {"type": "AudioSource"},
        {"type": "GameManager", "audioSource": {"ref": "gm"}, "takePageClip": "paper",
         "CollectFromPage": {"ref": "msg"}}]},
      {"id": "flash", "name": "Flash", "components": [{"type": "FlashLightSystems",
        "BatteryCountText": {"ref": "count"}, "isOn": true}]},
      {"id": "canvas", "components": [{"type": "Canvas"}], "children": [
        {"id": "take", "name": "TakeButton", "active": false,
         "components": [{"type": "Button", "text": "Take", "size": [200, 100]}]},
        {"id": "name", "name": "PageName", "active": false, "components": [{"type": "Text"}]},
        {"id": "msg", "name": "Message", "components": [{"type": "Text"}, {"type": "Animator"}]},
        {"id": "hint", "name": "PressE", "active": false},
        {"id": "count", "name": "BatteryCount", "components": [{"type": "Text", "text": "0"}]}
      ]})" + items +
              "]}");
  }

  // Points the camera at item i (or, for -1, at empty space).
  void Aim(int item) {
    const float x = item < 0 ? -10.0f : 2.0f * static_cast<float>(item);
    world().Find("Camera")->transform().SetPosition({x, 0, 0});
  }

  // The take button, active or not.
  engine::Button& TakeButton() {
    for (const auto& o : world().objects())
      if (o->name() == "TakeButton") return *o->GetComponent<engine::Button>();
    throw std::runtime_error("no take button");
  }
  bool Active(const std::string& id) {
    for (const auto& o : world().objects())
      if (o->name() == id) return o->activeSelf();
    ADD_FAILURE() << "no object named " << id;
    return false;
  }
};

}  // namespace testing_support
