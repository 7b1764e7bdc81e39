// SettingsManager: the settings screen's sound and shadow switches, kept in
// the engine's key-value store ("SoundEnabled", "ShadowsEnabled": 1 on, any
// other value off), and its render scale button, which steps through Auto and
// fixed scales ("RenderScale": "auto" or the scale, as text), plus scene
// loading and links for the menu's buttons, and the panel's "Reset to
// defaults" (the comfort settings) and "Photosensitivity warning" buttons.
//
// Volume and time scale go through the SDK (ZorvaSDK::Audio, ZorvaSDK::Time),
// never straight to the engine: the SDK's pause restores its own idea of both
// when an ad or a pause ends, and would otherwise undo the player's choice.
#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/QualitySettings.hpp"
#include "engine/Ui.hpp"

namespace game {

class SettingsManager final : public engine::Component {
 public:
  engine::Toggle* soundToggle = nullptr;
  engine::Toggle* shadowToggle = nullptr;
  engine::Button* renderScaleButton = nullptr;  // its caption shows the choice
  // Whether starting tells the SDK the game is ready: the menu's does, the
  // copy of the settings in a match's pause panel does not say it again.
  bool reportGameReady = true;

  // Reports the game ready to the SDK, loads the settings, then listens to
  // the toggles (so loading them calls no handler).
  void Start() override;
  // Stops listening to the toggles.
  void OnDestroy() override;

  // Shows the stored settings on the toggles and applies them.
  void LoadSettings();
  // Sound on (the master volume slider's gain, see SoundVolumes) or off
  // (volume 0): every sound is muted, whatever the sliders say. Stored and
  // logged.
  void ToggleSound(bool isOn);
  // Shadows all or none, stored and logged.
  void ToggleShadows(bool isOn);
  // The next render scale choice (Auto, 100%, 85%, 70%, 50%, then Auto
  // again), stored, shown and logged.
  void CycleRenderScale();
  // The caption of a render scale choice: "Auto" or the percentage ("85%").
  static std::string RenderScaleCaption(const engine::RenderScaleChoice& choice);
  // Restores the time scale to 1 and loads the scene `nameLevel`.
  void LoadLevelGame(const std::string& nameLevel);
  // Opens `name` in the system browser (http and https addresses only).
  void OpenUrl(const std::string& name);
  // Puts every comfort setting (picture, volumes, controls, captions) back
  // to its default; the rows and the effects follow at once. Logged.
  void ResetToDefaults();
  // Shows the photosensitivity warning again: the scene "Warning".
  void ShowPhotosensitivityWarning();
  // The scene that holds the photosensitivity warning.
  static constexpr const char* kWarningScene = "Warning";

 private:
  engine::ListenerId soundListener_ = 0;
  engine::ListenerId shadowListener_ = 0;
};

}  // namespace game
