// PhotosensitivityWarning: the notice that the game shows flashing images and
// static, with the "Reduce flashing" choice beside it and a button to go on.
//
// It builds its own widgets under its object, which carries a Canvas, so one
// small scene object serves everywhere: the scene "Warning" shown before the
// menu on the first start in a data folder (nextScene "Menu"), and an
// inactive object in a settings panel that a button opens with Show() and
// that closes itself again, leaving the player where they were.
//
// Mouse and touch press the toggle and the button. Enter goes on at once;
// Up, Down, Tab and the gamepad's stick move the focus between the toggle and
// the button, and Space or the gamepad's A (the Take action) presses the one
// in focus.
#pragma once

#include <string>
#include <string_view>

#include "engine/Component.hpp"
#include "engine/Ui.hpp"

namespace game {

class PhotosensitivityWarning final : public engine::Component {
 public:
  // The store key set once the player has read the notice and gone on.
  static constexpr std::string_view kSeenKey = "PhotosensitivityWarningSeen";
  // Whether the notice was read in this data folder.
  static bool Seen();

  std::string nextScene;  // loaded on Continue; empty: the notice closes itself

  // Opens the notice (activates its object).
  void Show();
  // Marks the notice read, saves, and goes on to nextScene or closes.
  void Continue();

  engine::Toggle* reduceFlashingToggle() const { return toggle_; }
  engine::Button* continueButton() const { return button_; }
  // The widget the keyboard and gamepad act on: the toggle or the button.
  const engine::Widget* focused() const;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void MoveFocus();
  void PlaceFocusFrame();

  engine::Toggle* toggle_ = nullptr;
  engine::Button* button_ = nullptr;
  engine::Image* focusFrame_ = nullptr;
  bool focusOnToggle_ = false;
  bool stickHeld_ = false;  // the stick is already pushed past half way
  engine::ListenerId comfortListener_ = 0;
};

}  // namespace game
