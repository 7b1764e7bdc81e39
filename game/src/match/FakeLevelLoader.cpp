// FakeLevelLoader: the loading screen. It pretends to load for `loadingTime`
// seconds, counting a percentage up, then offers the next button, which
// loads `levelName`. Panel, button and label are optional.
#include <cmath>
#include <string>

#include "engine/Application.hpp"
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Reflection.hpp"
#include "engine/Routine.hpp"
#include "engine/Scenes.hpp"
#include "engine/Time.hpp"
#include "engine/Ui.hpp"

namespace game {

class FakeLevelLoader final : public engine::Component {
 public:
  std::string levelName;
  engine::Button* nextButton = nullptr;  // shown when loading is finished
  engine::Text* loadingText = nullptr;   // the percentage
  engine::GameObject* loadLevelPanel = nullptr;
  float loadingTime = 5.0f;
  engine::GameObject* loadText = nullptr;  // caption hidden with the percentage

  void Start() override { engine::Application::SetTargetFrameRate(60); }

  // Shows the panel, hides the next button and starts counting.
  void StartFakeLoading() {
    if (loadLevelPanel != nullptr) loadLevelPanel->SetActive(true);
    if (nextButton != nullptr) nextButton->gameObject().SetActive(false);
    StartRoutine(FakeLoading());
  }

  // The label reads the whole percent of `progress` (0 to 1, unclamped).
  void UpdateLoadingText(float progress) {
    if (loadingText == nullptr) return;
    loadingText->text = std::to_string(static_cast<long long>(std::floor(progress * 100.0f))) + "%";
  }

  // Hides the caption and percentage, shows the next button.
  void FinishLoading() {
    if (loadingText != nullptr) {
      if (loadText != nullptr) loadText->SetActive(false);
      loadingText->gameObject().SetActive(false);
    }
    if (nextButton != nullptr) nextButton->gameObject().SetActive(true);
  }

  void LoadLevel() { engine::SceneManager::LoadScene(levelName); }

 private:
  // Counts scaled time once a frame; the last frame may overshoot 100 %
  // before the next resumption ends the load.
  engine::Routine FakeLoading() {
    float timer = 0.0f;
    for (;;) {
      if (timer >= loadingTime) {
        FinishLoading();
        co_return;
      }
      timer += engine::Time::deltaTime();
      UpdateLoadingText(timer / loadingTime);
      co_await engine::NextFrame{};
    }
  }
};

ENGINE_REGISTER_COMPONENT(FakeLevelLoader) {
  type.Field("levelName", &FakeLevelLoader::levelName)
      .Field("nextButton", &FakeLevelLoader::nextButton)
      .Field("loadingText", &FakeLevelLoader::loadingText)
      .Field("loadLevelPanel", &FakeLevelLoader::loadLevelPanel)
      .Field("loadingTime", &FakeLevelLoader::loadingTime)
      .Field("loadText", &FakeLevelLoader::loadText)
      .Method("StartFakeLoading", &FakeLevelLoader::StartFakeLoading)
      .Method("UpdateLoadingText", &FakeLevelLoader::UpdateLoadingText)
      .Method("FinishLoading", &FakeLevelLoader::FinishLoading)
      .Method("LoadLevel", &FakeLevelLoader::LoadLevel);
}

}  // namespace game
