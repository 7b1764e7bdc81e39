// RaycastFromCamera: on the player. Each frame casts the view-centre ray; while
// it rests on a page or a battery it names the item and shows the take hint
// (press E on desktops, the on-screen button on phones), and E or the button
// takes the item.
//
// The button acts on the latest pick only: when the ray hit nothing (or an
// item was already taken and hidden) there is nothing to take and a press does
// nothing.
#include <optional>
#include <string>
#include <string_view>

#include "engine/Camera.hpp"
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Localization.hpp"
#include "engine/Physics.hpp"
#include "engine/Reflection.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "game/Actions.hpp"
#include "game/FlashLightSystems.hpp"
#include "game/GameManager.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace game {

class RaycastFromCamera final : public engine::Component {
 public:
  engine::Camera* cam = nullptr;
  float maxRaycastDistance = 5.0f;
  engine::Button* uiButton = nullptr;  // take button for touch devices
  bool isButtonVisible = false;        // cached activity of uiButton's object
  engine::Text* PageName = nullptr;    // the looked-at item's name
  engine::GameObject* pressE = nullptr;
  GameManager* gameManager = nullptr;
  FlashLightSystems* FlashLight = nullptr;
  std::optional<engine::RaycastHit> hit;  // the latest pick; empty when the ray hit nothing

  // "Page1" ... "Page8" and "Battery".
  static bool IsValidPageTag(std::string_view tag) {
    return GameManager::IsValidPageTag(tag) || tag == "Battery";
  }

  void Start() override {
    if (uiButton) takeListener_ = uiButton->AddListener([this] { TakeLookedAtItem(); });
  }

  // A button that outlives this component must not call it any more.
  void OnDestroy() override {
    if (uiButton) uiButton->RemoveListener(takeListener_);
  }

  void Update() override {
    hit.reset();
    if (cam) {
      const engine::Vector3 origin = cam->transform().position();
      engine::Vector3 direction = cam->transform().forward();
      const float length = glm::length(direction);
      direction = length < 0.00001f ? engine::Vector3(0.0f) : direction / length;
      hit = engine::Physics::Raycast(origin, direction, maxRaycastDistance, &gameObject());
    }

    engine::GameObject* item = hit ? hit->gameObject : nullptr;
    if (item && IsValidPageTag(item->tag())) {
      if (zorva::ZorvaSDK::Device()->IsMobile()) {
        ShowButton();
        SetActive(pressE, false);
      } else {
        SetActive(pressE, true);
      }
      if (PageName) PageName->gameObject().SetActive(true);
      ExecuteActionForTag(item->tag());
      if (engine::Input::GetActionDown(actions::Take)) AddObjectToAllPages(item);
    } else {
      SetActive(pressE, false);
      HideButton();
      if (PageName) PageName->gameObject().SetActive(false);
    }
  }

  // Shows the item's localized name, for the nine item tags only.
  void ExecuteActionForTag(const std::string& tag) {
    if (PageName && IsValidPageTag(tag)) PageName->text = engine::Localization::Current().Get(tag);
  }

  void ShowButton() { SetButtonVisible(true); }
  void HideButton() { SetButtonVisible(false); }

  // Takes a page (counted, hidden, its gallery flag saved) or a battery.
  void AddObjectToAllPages(engine::GameObject* item) {
    if (item == nullptr) return;
    const std::string tag = item->tag();
    if (gameManager && IsValidPageTag(tag)) {
      gameManager->CollectPage(item);
      item->SetActive(false);
      if (GameManager::IsValidPageTag(tag)) {
        const int number = tag[4] - '0';
        engine::KeyValueStore::Current().SetInt("ButtonUnlocked_" + std::to_string(number - 1), 1);
      }
      engine::KeyValueStore::Current().Save();
    }
    if (tag == "Battery") {
      if (FlashLight) FlashLight->TakeBattery();
      item->SetActive(false);
    }
  }

 private:
  engine::ListenerId takeListener_ = 0;
  // The on-screen button: the item of the latest pick, if there is one.
  void TakeLookedAtItem() {
    if (hit && hit->gameObject) AddObjectToAllPages(hit->gameObject);
  }

  void SetButtonVisible(bool visible) {
    if (isButtonVisible == visible) return;
    isButtonVisible = visible;
    if (uiButton) uiButton->gameObject().SetActive(visible);
  }

  static void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
  }
};

ENGINE_REGISTER_COMPONENT(RaycastFromCamera) {
  type.Field("cam", &RaycastFromCamera::cam)
      .Field("maxRaycastDistance", &RaycastFromCamera::maxRaycastDistance)
      .Field("uiButton", &RaycastFromCamera::uiButton)
      .Field("isButtonVisible", &RaycastFromCamera::isButtonVisible)
      .Field("PageName", &RaycastFromCamera::PageName)
      .Field("pressE", &RaycastFromCamera::pressE)
      .Field("gameManager", &RaycastFromCamera::gameManager)
      .Field("FlashLight", &RaycastFromCamera::FlashLight)
      .Method("ExecuteActionForTag", &RaycastFromCamera::ExecuteActionForTag)
      .Method("ShowButton", &RaycastFromCamera::ShowButton)
      .Method("HideButton", &RaycastFromCamera::HideButton);
}

}  // namespace game
