// PauseGame: the pause menu of a match. Escape (or a scene button calling
// PauseGameControll) toggles between running and paused; pausing shows the
// panel, freezes the view, asks the SDK for an interstitial and stops time.
//
// Every time-scale write goes through the SDK's time module, never straight
// to the engine: the SDK's pause template restores the scale it was last
// asked for when an advert closes, so a scale written past it would be lost
// and the match would run on behind the pause menu.
#pragma once

#include "engine/Component.hpp"

namespace engine {
class FirstPersonLook;
class GameObject;
}  // namespace engine

namespace game {

class PauseGame final : public engine::Component {
 public:
  bool isPause = false;
  engine::GameObject* pausePanel = nullptr;
  engine::FirstPersonLook* cameraLook = nullptr;  // disabled while paused
  // The Settings opened from the pause panel: while they show, Escape backs
  // out of them (their own back button) instead of resuming.
  engine::GameObject* settingsPanel = nullptr;

  // Escape toggles the pause, unless the pause panel's Settings are open.
  // Disabling the component stops this.
  void Update() override;

  // Pauses a running match, or resumes a paused one.
  void PauseGameControll();
  // Time scale back to 1, then the "Menu" scene.
  void LoadLevelMenu();
  // Time scale back to 1, then the "Game" scene.
  void RestartGame();
};

}  // namespace game
