/*
 * Toggles a paused state for a running match and offers two ways out of it. Update turns the pause
 * action into a call of PauseGameControll, which is also registered by name beside LoadLevelMenu
 * and RestartGame. isPause decides which way the toggle goes; the panel, camera look, time scale
 * and cursor are switched together with it, so a new effect of pausing needs its counterpart in
 * both branches.
 */
#include "game/PauseGame.hpp"

#include "engine/Application.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/Reflection.hpp"
#include "engine/Scenes.hpp"
#include "game/Actions.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace game {

void PauseGame::Update() {
  if (!engine::Input::GetActionDown(actions::Pause)) return;
  // While the settings panel shows, the pause action is ignored, so the match can't resume
  // underneath it.
  if (settingsPanel != nullptr && settingsPanel->activeInHierarchy()) return;
  PauseGameControll();
}

void PauseGame::PauseGameControll() {
  using zorva::ZorvaSDK;
  if (!isPause) {
    if (pausePanel != nullptr) pausePanel->SetActive(true);
    isPause = true;
    if (cameraLook != nullptr) cameraLook->SetEnabled(false);
    // On VK an advert at every pause is shown only to players whose saved
    // data carries the "ads" key; everywhere else always. The request comes
    // first so the SDK sees the game still running when it decides.
    if (ZorvaSDK::Platform()->Current() != zorva::PlatformType::Web_VKontakte ||
        ZorvaSDK::Prefs()->HasKey("ads"))
      ZorvaSDK::Ads()->InvokeInterstitial({});
    ZorvaSDK::Time()->SetScale(0.0f);
    engine::Cursor::SetVisible(true);
    engine::Cursor::SetLockState(engine::CursorLockMode::None);
  } else {
    if (pausePanel != nullptr) pausePanel->SetActive(false);
    isPause = false;
    if (cameraLook != nullptr) cameraLook->SetEnabled(true);
    ZorvaSDK::Time()->SetScale(1.0f);
    // A touch device keeps a free, visible cursor after resuming; on any other the cursor is
    // hidden and locked.
    const bool mobile = ZorvaSDK::Device()->IsMobile();
    engine::Cursor::SetVisible(mobile);
    engine::Cursor::SetLockState(mobile ? engine::CursorLockMode::None : engine::CursorLockMode::Locked);
  }
}

void PauseGame::LoadLevelMenu() {
  // Pausing left the scale at 0, so it returns to 1 before the next scene loads.
  zorva::ZorvaSDK::Time()->SetScale(1.0f);
  engine::SceneManager::LoadScene("Menu");
}

void PauseGame::RestartGame() {
  zorva::ZorvaSDK::Time()->SetScale(1.0f);
  engine::SceneManager::LoadScene("Game");
}

ENGINE_REGISTER_COMPONENT(PauseGame) {
  type.Field("isPause", &PauseGame::isPause)
      .Field("pausePanel", &PauseGame::pausePanel)
      .Field("cameraLook", &PauseGame::cameraLook)
      .Field("settingsPanel", &PauseGame::settingsPanel)
      .Method("PauseGameControll", &PauseGame::PauseGameControll)
      .Method("LoadLevelMenu", &PauseGame::LoadLevelMenu)
      .Method("RestartGame", &PauseGame::RestartGame);
}

}  // namespace game
