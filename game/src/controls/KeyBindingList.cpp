/*
 * Shows the action map as rows of captions and buttons, and lets the player put an action on
 * another key. Build makes the widgets once at Start, and Refresh rewrites their texts and colours
 * whenever the map, the language or the capture changes. A click on a row's button goes to
 * StartCapture, Update then waits for a key, and Finish hands it to the map and reports the
 * outcome. The shared state is capturing_, which holds the waiting action and is empty when no key
 * is awaited.
 */
#include "game/KeyBindingList.hpp"

#include <algorithm>

#include "controls/KeyCaptions.hpp"
#include "engine/ActionMap.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Localization.hpp"
#include "engine/Reflection.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace game {

using engine::Action;
using engine::ActionMap;
using engine::BindResult;
using engine::Key;

namespace {
constexpr float kGap = 8.0f;  // reference pixels between rows and columns
}

void KeyBindingList::Start() {
  // The rows must exist before the first Refresh, which writes through their caption and button
  // pointers without testing them.
  Build();
  mapListener_ = ActionMap::Current().AddListener([this] { Refresh(); });
  Refresh();
}

// The map's listener and the buttons' listeners hold `this`, so they must be gone before the
// component is.
void KeyBindingList::OnDestroy() {
  ActionMap::Current().RemoveListener(mapListener_);
  for (Row& row : rows_)
    if (row.button) row.button->RemoveListener(row.click);
  if (reset_) reset_->RemoveListener(resetClick_);
}

engine::GameObject& KeyBindingList::Child(engine::GameObject& parent, const std::string& name) {
  engine::GameObject& child = parent.world().CreateObject(name);
  child.transform().SetParent(&parent.transform(), false);
  return child;
}

void KeyBindingList::Build() {
  // The rows run down the first column, then the next; each column has the
  // action's caption on its left and the key's button on its right.
  constexpr float kColumnGap = 60.0f;
  // At least one column, since the count is a divisor below.
  const std::size_t columnCount = static_cast<std::size_t>(std::max(columns, 1));
  const std::size_t count = ActionMap::Current().size();
  // Rounds up, so the earlier columns fill first: 9 actions in 2 columns make rows of 5 and 4.
  const std::size_t perColumn = (count + columnCount - 1) / columnCount;
  // With a width of 1000 and two columns, each gets (1000 - 60) / 2 = 470. The lower limit of 1
  // keeps a narrow list from giving negative sizes.
  const float columnWidth = std::max(
      (size.x - kColumnGap * static_cast<float>(columnCount - 1)) / static_cast<float>(columnCount), 1.0f);
  const float height = std::max(rowHeight - kGap, 1.0f);
  const float captionWidth = std::max(columnWidth - buttonWidth - kGap, 1.0f);
  auto button = [&](engine::GameObject& object, engine::Vector2 anchor, engine::Vector2 at, float width) {
    auto& b = object.AddComponent<engine::Button>();
    b.anchor = b.pivot = anchor;
    b.position = at;
    b.size = {width, height};
    b.fontSize = fontSize;
    b.color = buttonColor;
    b.textColor = buttonTextColor;
    return &b;
  };
  auto text = [&](engine::GameObject& object, engine::Vector2 at, float width, engine::Color color) {
    auto& t = object.AddComponent<engine::Text>();
    t.anchor = t.pivot = {0.0f, 0.0f};
    t.position = at;
    t.size = {width, height};
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = engine::TextAnchor::MiddleLeft;
    return &t;
  };

  for (std::size_t i = 0; i < count; ++i) {
    Row row{Action(i)};
    const std::string name(engine::ActionName(row.action));
    const std::size_t column = i / perColumn;
    const float y = static_cast<float>(i % perColumn) * rowHeight;
    const float left = static_cast<float>(column) * (columnWidth + kColumnGap);
    // Buttons hang from the list's right edge, so their offset is counted from the last column.
    // With two columns of 470 the first column's is 530 and the last one's 0.
    const float fromRight = static_cast<float>(columnCount - 1 - column) * (columnWidth + kColumnGap);
    row.caption = text(Child(gameObject(), "Caption." + name), {left, y}, captionWidth, captionColor);
    // Named "Binding.Take" and so on, which a script's click can name.
    row.button = button(Child(gameObject(), engine::BindingKey(row.action)), {1.0f, 0.0f}, {-fromRight, y},
                        buttonWidth);
    // The name is captured by value because the loop's string is gone by the time of a click.
    row.click = row.button->AddListener([this, name] { StartCapture(name); });
    rows_.push_back(row);
  }
  // perColumn is the length of the longest column, so what follows lies below all the rows.
  float y = static_cast<float>(perColumn) * rowHeight + kGap;
  if (showResetButton) {
    reset_ = button(Child(gameObject(), "ResetBindings"), {0.0f, 0.0f}, {0.0f, y},
                    std::min(size.x, buttonWidth * 1.6f));
    resetClick_ = reset_->AddListener([this] { ResetToDefaults(); });
    y += rowHeight;
  }
  message_ = text(Child(gameObject(), "BindingMessage"), {0.0f, y}, size.x, messageColor);
}

void KeyBindingList::Refresh() {
  const auto& localization = engine::Localization::Current();
  // Kept so that Update can tell when the language has changed.
  language_ = localization.language();
  const ActionMap& map = ActionMap::Current();
  for (Row& row : rows_) {
    row.caption->text = TranslatedActionCaption(row.action);
    const bool waiting = capturing_ == row.action;
    row.button->text =
        waiting ? localization.Translate("Press a key") : TranslatedKeyCaption(map.KeyOf(row.action));
    row.button->color = waiting ? waitingColor : buttonColor;
  }
  if (reset_) reset_->text = localization.Translate("Reset to defaults");
}

// Shows the text as it is given, so callers translate it first.
void KeyBindingList::Say(std::string text) {
  if (message_) message_->text = std::move(text);
}

const std::string& KeyBindingList::message() const {
  // Static, so the returned reference stays valid when there is no message widget.
  static const std::string none;
  return message_ ? message_->text : none;
}

engine::Button* KeyBindingList::ButtonOf(Action action) const {
  for (const Row& row : rows_)
    if (row.action == action) return row.button;
  return nullptr;
}

// An unknown name is ignored. A call for another action while one is waiting moves the capture to
// the new one.
void KeyBindingList::StartCapture(const std::string& actionName) {
  const std::optional<Action> action = engine::ActionFromName(actionName);
  if (!action) return;
  if (capturing_ == action) {  // a second click on the waiting button
    CancelCapture();
    return;
  }
  capturing_ = action;
  // Update compares against this frame to pass over the key press that started the capture.
  captureFrame_ = engine::Time::frameCount();
  ActionMap::Current().SuspendThrough(captureFrame_ + 1);
  Say(Fill("Press a key for “{action}”, or Esc to cancel.", {{"action", TranslatedActionCaption(*action)}}));
  Refresh();
}

void KeyBindingList::CancelCapture() {
  // Returning early when idle leaves the current message standing and lets ResetToDefaults call
  // this without asking first.
  if (!capturing_) return;
  capturing_.reset();
  Say("");
  Refresh();
}

void KeyBindingList::ResetToDefaults() {
  CancelCapture();
  ActionMap::Current().ResetToDefaults();
  Say(engine::Localization::Current().Translate("Every action is back on its usual key."));
  Refresh();
}

void KeyBindingList::Update() {
  // Tested ahead of the capture check, so a language change also reaches an idle list.
  if (engine::Localization::Current().language() != language_) Refresh();
  if (!capturing_) return;
  // Each waiting frame extends the pause by one: a key pressed in frame 105 keeps actions
  // suspended through 106, so the new binding does not fire from the press that chose it.
  const std::uint64_t frame = engine::Time::frameCount();
  // Whatever else hears keys this frame and the next takes no action.
  ActionMap::Current().SuspendThrough(frame + 1);
  // A key that went down with the click that began the capture (Enter on a
  // focused button) is not the answer.
  if (frame == captureFrame_) return;
  engine::InputState& input = engine::Engine::Get().input();
  // Escape is handled before the scan below, so it cancels and does not reach Finish from here. A
  // gamepad press cancels too, as this list binds keys alone.
  if (input.GetKeyDown(Key::Escape) || input.anyGamepadActionDown()) {
    CancelCapture();
    return;
  }
  // If several keys go down in the same frame, the one with the lowest number is taken.
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    if (input.GetKeyDown(static_cast<Key>(k))) {
      Finish(static_cast<Key>(k));
      return;
    }
  }
}

void KeyBindingList::Finish(Key key) {
  // Needs a capture in progress. The action is copied out before the reset, which comes before
  // Bind so that a Refresh set off by the map's listener would not draw the row as still waiting.
  const Action action = *capturing_;
  capturing_.reset();
  const BindResult result = ActionMap::Current().Bind(action, key);
  switch (result.outcome) {
    case BindResult::Outcome::Refused:
      Say(engine::Localization::Current().Translate(ActionMap::Reserved(key)));
      break;
    case BindResult::Outcome::Swapped:
      // Names the other action and the key it has moved to, since the player did not pick that
      // change. result.other must hold a value for this outcome.
      Say(Fill("“{action}” is now on {key}.", {{"action", TranslatedActionCaption(*result.other)},
                                               {"key", TranslatedKeyCaption(result.otherKey)}}));
      break;
    case BindResult::Outcome::Bound:
    // Clears the prompt; the button's new text is answer enough.
    case BindResult::Outcome::Unchanged: Say(""); break;
  }
  Refresh();
}

ENGINE_REGISTER_COMPONENT(KeyBindingList) {
  type.Inherits<engine::Widget>()
      .Field("rowHeight", &KeyBindingList::rowHeight)
      .Field("columns", &KeyBindingList::columns)
      .Field("showResetButton", &KeyBindingList::showResetButton)
      .Field("buttonWidth", &KeyBindingList::buttonWidth)
      .Field("fontSize", &KeyBindingList::fontSize)
      .Field("captionColor", &KeyBindingList::captionColor)
      .Field("buttonColor", &KeyBindingList::buttonColor)
      .Field("buttonTextColor", &KeyBindingList::buttonTextColor)
      .Field("waitingColor", &KeyBindingList::waitingColor)
      .Field("messageColor", &KeyBindingList::messageColor)
      .Method("StartCapture", &KeyBindingList::StartCapture)
      .Method("CancelCapture", &KeyBindingList::CancelCapture)
      .Method("ResetToDefaults", &KeyBindingList::ResetToDefaults);
}

}  // namespace game
