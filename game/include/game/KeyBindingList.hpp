// KeyBindingList: the Controls list of the Settings panel. It builds its rows
// under its own object when it starts, one an action: the action's caption
// on the left, a button showing its key on the right; then a "Reset to
// defaults" button and a line for messages.
//
// Clicking a key's button asks "Press a key"; the next key pressed binds the
// action to it. Escape, a gamepad button or a second click on the same button
// cancels. A key another action used swaps with it, and the message line says
// where that action went; a key the game keeps (the arrows, F11, F12) is
// refused and the line says why. While a key is awaited every action of the
// game is idle, so that press does nothing else (Escape does not also close
// the pause panel).
//
// The list is a widget that draws nothing: its rectangle (anchor, pivot,
// position, size) is the space the rows fill, from its top.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Input.hpp"
#include "engine/Ui.hpp"

namespace game {

class KeyBindingList final : public engine::Widget {
 public:
  KeyBindingList() { raycastTarget = false; }

  float rowHeight = 60.0f;  // reference pixels, each row with its gap
  int columns = 1;          // the rows fill the first column, then the next
  // A button of its own that puts every key back; off where a panel's own
  // reset does that (it calls ResetToDefaults).
  bool showResetButton = true;
  float buttonWidth = 300.0f;  // the key buttons' width
  float fontSize = 30.0f;
  engine::Color captionColor{0.9f, 0.9f, 0.9f, 1};
  engine::Color buttonColor{0.85f, 0.85f, 0.85f, 1};
  engine::Color buttonTextColor{0.05f, 0.05f, 0.05f, 1};
  engine::Color waitingColor{1.0f, 0.85f, 0.35f, 1};  // the button awaiting a key
  engine::Color messageColor{1.0f, 0.85f, 0.35f, 1};

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Awaits a key for the action of that name ("Take"); an unknown name is
  // ignored. Clicking a row's button calls it.
  void StartCapture(const std::string& actionName);
  void CancelCapture();
  // Every action back on its default key.
  void ResetToDefaults();

  // The action a key is awaited for, if any.
  std::optional<engine::Action> capturing() const { return capturing_; }
  // What the message line shows (empty when nothing to say).
  const std::string& message() const;
  // The button of an action's row (null before Start).
  engine::Button* ButtonOf(engine::Action action) const;
  engine::Button* resetButton() const { return reset_; }

 private:
  struct Row {
    engine::Action action;
    engine::Text* caption = nullptr;
    engine::Button* button = nullptr;
    engine::ListenerId click = 0;
  };

  void Build();
  void Refresh();
  void Say(std::string text);
  void Finish(engine::Key key);
  engine::GameObject& Child(engine::GameObject& parent, const std::string& name);

  std::vector<Row> rows_;
  engine::Button* reset_ = nullptr;
  engine::ListenerId resetClick_ = 0;
  engine::Text* message_ = nullptr;
  std::optional<engine::Action> capturing_;
  std::uint64_t captureFrame_ = 0;  // the frame the capture began in
  engine::ListenerId mapListener_ = 0;
  std::string language_;  // the language the captions were last written in
};

}  // namespace game
