/*
 * Plays out the end of a match as two chains of delayed steps. A win waits 5 seconds, then WinGo
 * shows loseVrakel, and 2 seconds later LoadLevel opens the Titles scene, 7 seconds in all. A loss
 * shows loseVrakel at once, and after 2 seconds ActivePanelLose puts losePanel in its place. Both
 * chains silence the match, free the cursor and switch off the pause component.
 */
#include "game/LoseGame.hpp"

#include "engine/Application.hpp"
#include "engine/GameObject.hpp"
#include "engine/GlitchEffect.hpp"
#include "engine/Reflection.hpp"
#include "engine/Scenes.hpp"
#include "game/PauseGame.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace game {

// The step is named by a string, so renaming the method means changing this text and its
// registration too.
void LoseGame::WinGame() { Invoke("WinGo", 5.0f); }

void LoseGame::SilenceMatch() {
  if (glitchAudio != nullptr) glitchAudio->SetActive(false);
  if (glitch != nullptr) glitch->SetEnabled(false);
  if (staminaAudio != nullptr) staminaAudio->SetActive(false);
}

void LoseGame::WinGo() {
  SilenceMatch();
  if (pauseGame != nullptr) pauseGame->SetEnabled(false);
  if (loseVrakel != nullptr) loseVrakel->SetActive(true);
  engine::Cursor::SetVisible(true);
  engine::Cursor::SetLockState(engine::CursorLockMode::None);
  Invoke("LoadLevel", 2.0f);
}

void LoseGame::Lose() {
  SilenceMatch();
  engine::Cursor::SetVisible(true);
  engine::Cursor::SetLockState(engine::CursorLockMode::None);
  if (pauseGame != nullptr) pauseGame->SetEnabled(false);
  for (engine::GameObject* object : UI)
    if (object != nullptr) object->SetActive(false);
  // Shown after the loop, so it ends up active even if the UI list contains it.
  if (loseVrakel != nullptr) loseVrakel->SetActive(true);
  Invoke("ActivePanelLose", 2.0f);
}

void LoseGame::ActivePanelLose() {
  if (loseVrakel != nullptr) loseVrakel->SetActive(false);
  if (losePanel != nullptr) losePanel->SetActive(true);
}

void LoseGame::LoadLevel() {
  // Titles must start at normal speed whatever scale the match ended with.
  zorva::ZorvaSDK::Time()->SetScale(1.0f);
  engine::SceneManager::LoadScene("Titles");
}

ENGINE_REGISTER_COMPONENT(LoseGame) {
  type.Field("loseVrakel", &LoseGame::loseVrakel)
      .Field("losePanel", &LoseGame::losePanel)
      .Field("UI", &LoseGame::UI)
      .Field("pauseGame", &LoseGame::pauseGame)
      .Field("glitch", &LoseGame::glitch)
      .Field("glitchAudio", &LoseGame::glitchAudio)
      .Field("staminaAudio", &LoseGame::staminaAudio)
      .Method("WinGame", &LoseGame::WinGame)
      .Method("WinGo", &LoseGame::WinGo)
      .Method("Lose", &LoseGame::Lose)
      .Method("ActivePanelLose", &LoseGame::ActivePanelLose)
      .Method("LoadLevel", &LoseGame::LoadLevel);
}

}  // namespace game
