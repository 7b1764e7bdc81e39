/*
 * Runs a gallery of page buttons, of which at most one is the expanded one at a time. Start reads
 * from the key-value store which pages are taken, shows or hides their buttons and notes where
 * each button's home is. A click then goes through ToggleButtonSize, which glides buttons between
 * home and the main rectangle and updates the text. buttons, homes_ and clickListeners_ share one
 * index, so the button list must not be reordered after Start.
 */
#include "game/ButtonResizer.hpp"

#include <algorithm>
#include <string>

#include "controls/KeyCaptions.hpp"
#include "engine/GameObject.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Localization.hpp"
#include "engine/Reflection.hpp"
#include "engine/Time.hpp"

namespace game {

namespace {
constexpr int kPageCount = 8;
}

void ButtonResizer::Start() {
  mainButtonRect = mainButton;
  auto& store = engine::KeyValueStore::Current();
  // Sized to the full list before null entries are skipped, so index i means the same slot in all
  // three arrays.
  homes_.assign(buttons.size(), Home{});
  clickListeners_.assign(buttons.size(), 0);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    engine::Button* button = buttons[i];
    if (button == nullptr) continue;
    const engine::Widget* home =
        i < buttonPositions.size() && buttonPositions[i] ? buttonPositions[i] : button;
    homes_[i] = Home{home->size, home->position};
    // Keys count from 0 and page texts from 1: slot 0 reads ButtonUnlocked_0 here and Page1 in
    // UpdateButtonText. A missing key reads 0, which leaves the page locked.
    const bool taken = store.GetInt("ButtonUnlocked_" + std::to_string(i), 0) == 1;
    button->gameObject().SetActive(taken);
    if (i < lockMarks.size() && lockMarks[i]) lockMarks[i]->SetActive(!taken);
    if (taken) ++found_;
    clickListeners_[i] = button->AddListener([this, button] { ToggleButtonSize(*button); });
  }
  // Kept so that closing a page can give the scope its own back button again.
  if (galleryScope) galleryBack_ = galleryScope->backButton;
  if (textCard) textCard->SetActive(false);
  WriteFound();
  // An open page and the count read in the language just chosen.
  languageListener_ = engine::Localization::Current().AddListener([this] {
    if (currentExpandedButton) UpdateButtonText(*currentExpandedButton);
    WriteFound();
  });
}

void ButtonResizer::WriteFound() {
  if (foundText == nullptr) return;
  foundText->text =
      Fill(foundCaption, {{"found", std::to_string(found_)}, {"total", std::to_string(kPageCount)}});
}

void ButtonResizer::ShowText(bool shown) {
  if (buttonText) buttonText->SetEnabled(shown);
  if (textCard) textCard->SetActive(shown);
}

void ButtonResizer::OnDestroy() {
  engine::Localization::Current().RemoveListener(languageListener_);
  languageListener_ = 0;
  // Bounded by both sizes, since clickListeners_ is still empty if Start has not run.
  for (std::size_t i = 0; i < buttons.size() && i < clickListeners_.size(); ++i)
    if (buttons[i]) buttons[i]->RemoveListener(clickListeners_[i]);
  clickListeners_.clear();
}

int ButtonResizer::IndexOf(const engine::Button& button) const {
  const auto it = std::find(buttons.begin(), buttons.end(), &button);
  return it == buttons.end() ? -1 : static_cast<int>(it - buttons.begin());
}

void ButtonResizer::Animate(engine::Button& button, engine::Vector2 size, engine::Vector2 position) {
  button.StartRoutine(AnimateButton(button, size, position, transitionDuration));
}

void ButtonResizer::SendHome(engine::Button& button) {
  const int i = IndexOf(button);
  if (i < 0 || static_cast<std::size_t>(i) >= homes_.size()) return;
  Animate(button, homes_[i].size, homes_[i].position);
}

// A click on the open page closes it; a click on another sends the open one home first, then
// expands the new one. A button outside the list is ignored, because it has no home to return to.
void ButtonResizer::ToggleButtonSize(engine::Button& button) {
  if (IndexOf(button) < 0) return;
  if (&button == currentExpandedButton) {
    SendHome(button);
    currentExpandedButton = nullptr;
    ShowText(false);
    if (galleryScope) galleryScope->backButton = galleryBack_;
    return;
  }
  if (currentExpandedButton) SendHome(*currentExpandedButton);
  if (mainButtonRect) Animate(button, mainButtonRect->size, mainButtonRect->position);
  currentExpandedButton = &button;
  UpdateButtonText(button);
  // Escape presses the scope's back button: the open page's, which sends it home.
  if (galleryScope) galleryScope->backButton = &button;
}

void ButtonResizer::UpdateButtonText(engine::Button& button) {
  if (buttonText == nullptr) return;
  ShowText(true);
  const int i = IndexOf(button);
  if (i >= 0 && i < kPageCount)
    buttonText->text = engine::Localization::Current().Get("Page" + std::to_string(i + 1));
}

// Moves linearly from the rectangle found at the first step to the target, one step a frame. With
// a duration of 0.5 and frames of 0.25 it writes f = 0, then f = 0.5, then the exact target. rect
// is a reference and must outlive the routine; the other arguments are copies, so they survive the
// suspensions.
engine::Routine ButtonResizer::AnimateButton(engine::Widget& rect, engine::Vector2 targetSize,
                                             engine::Vector2 targetPosition, float duration) {
  const engine::Vector2 startSize = rect.size;
  const engine::Vector2 startPosition = rect.position;
  float time = 0.0f;
  for (;;) {
    // Tested before the division, so a duration of 0 jumps straight to the target.
    if (time >= duration) {
      rect.size = targetSize;
      rect.position = targetPosition;
      co_return;
    }
    const float f = std::clamp(time / duration, 0.0f, 1.0f);
    rect.size = startSize + (targetSize - startSize) * f;
    rect.position = startPosition + (targetPosition - startPosition) * f;
    time += engine::Time::deltaTime();
    co_await engine::NextFrame{};
  }
}

ENGINE_REGISTER_COMPONENT(ButtonResizer) {
  type.Field("buttons", &ButtonResizer::buttons)
      .Field("buttonPositions", &ButtonResizer::buttonPositions)
      .Field("buttonText", &ButtonResizer::buttonText)
      .Field("mainButton", &ButtonResizer::mainButton)
      .Field("transitionDuration", &ButtonResizer::transitionDuration)
      .Field("lockMarks", &ButtonResizer::lockMarks)
      .Field("foundText", &ButtonResizer::foundText)
      .Field("foundCaption", &ButtonResizer::foundCaption)
      .Field("textCard", &ButtonResizer::textCard)
      .Field("galleryScope", &ButtonResizer::galleryScope);
}

}  // namespace game
