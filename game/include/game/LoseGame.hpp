// LoseGame: the end of a match, lost or won. Both ends silence the glitch
// effect and its sound, stop the pause menu and show the catch/ending object;
// a loss then shows the lose panel, a win moves on to the "Titles" scene.
//
// The stalker calls Lose() on every frame it stands close enough, so Lose()
// tolerates repeated calls: each step is idempotent, and each call schedules
// one more ActivePanelLose two seconds (scaled) after it.
#pragma once

#include <vector>

#include "engine/Component.hpp"

namespace engine {
class GameObject;
class GlitchEffect;
}  // namespace engine

namespace game {

class PauseGame;

class LoseGame final : public engine::Component {
 public:
  engine::GameObject* loseVrakel = nullptr;  // the catch/ending sequence
  engine::GameObject* losePanel = nullptr;
  std::vector<engine::GameObject*> UI;  // the in-match interface, hidden on a loss
  PauseGame* pauseGame = nullptr;       // disabled at the end of a match
  engine::GlitchEffect* glitch = nullptr;
  engine::GameObject* glitchAudio = nullptr;
  engine::GameObject* staminaAudio = nullptr;

  // Schedules WinGo five seconds (scaled) later.
  void WinGame();
  // Ends a won match and schedules LoadLevel two seconds later.
  void WinGo();
  // Ends a lost match and schedules ActivePanelLose two seconds later.
  void Lose();
  // Swaps the catch sequence for the lose panel.
  void ActivePanelLose();
  // Time scale back to 1, then the "Titles" scene.
  void LoadLevel();

 private:
  // Switches off what runs during a match: glitch, its sound and the stamina sound.
  void SilenceMatch();
};

}  // namespace game
