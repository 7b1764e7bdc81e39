// ButtonResizer: the menu's gallery of the pages taken in earlier matches.
//
// Button i stands for page i + 1 and shows only when the key-value store
// holds "ButtonUnlocked_i" = 1 as the menu starts. Pressing a page button
// animates it from its home rectangle to the main display rectangle and shows
// the page's text; pressing it again sends it home and hides the text;
// pressing another page sends the enlarged one home first.
//
// A rectangle is a widget's size and position (reference pixels, relative to
// its anchor). Scene data:
//   buttons          the page buttons, in page order
//   buttonPositions  one widget per button whose size and position, as the
//                    menu starts, are that button's home; an entry may be the
//                    button itself, and a missing or null entry means the
//                    button's own rectangle at start
//   buttonText       the text that shows the enlarged page
//   mainButton       the widget whose rectangle an enlarged button takes
// and, all optional, what makes the gallery read as eight places from the
// first visit:
//   lockMarks        one object per page, shown exactly while that page is
//                    not taken yet (a padlock on its empty place)
//   foundText        the count of pages taken, from `foundCaption` (English,
//                    with {found} and {total}, through the caption tables)
//   textCard         the card behind buttonText, shown and hidden with it
//   galleryScope     the gallery's focus scope: while a page is enlarged,
//                    Escape (its back button) sends that page home instead
//                    of leaving the gallery
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "engine/Ui.hpp"

namespace game {

class ButtonResizer final : public engine::Component {
 public:
  std::vector<engine::Button*> buttons;
  std::vector<engine::Widget*> buttonPositions;
  engine::Text* buttonText = nullptr;
  engine::Widget* mainButton = nullptr;
  float transitionDuration = 0.5f;  // seconds of one resize animation
  std::vector<engine::GameObject*> lockMarks;
  engine::Text* foundText = nullptr;
  std::string foundCaption = "Found {found} of {total}";
  engine::GameObject* textCard = nullptr;
  engine::FocusScope* galleryScope = nullptr;

  // Set when the component starts: the enlarged rectangle (mainButton's).
  engine::Widget* mainButtonRect = nullptr;
  // The enlarged button, if any.
  engine::Button* currentExpandedButton = nullptr;

  // Shows the buttons of the pages taken and listens to their clicks.
  void Start() override;
  // Stops listening to the buttons.
  void OnDestroy() override;

  // Enlarges `button`, or sends it home when it is the enlarged one.
  void ToggleButtonSize(engine::Button& button);
  // Shows the text of `button`'s page.
  void UpdateButtonText(engine::Button& button);
  // Moves `rect` from where it is to the target size and position, evenly
  // over `duration` seconds of scaled time, ending exactly on the target.
  static engine::Routine AnimateButton(engine::Widget& rect, engine::Vector2 targetSize,
                                       engine::Vector2 targetPosition, float duration);

 private:
  struct Home {
    engine::Vector2 size;
    engine::Vector2 position;
  };
  // The index of `button` in `buttons`, or -1.
  int IndexOf(const engine::Button& button) const;
  // Starts the resize animation on the button itself, so it ends with it.
  void Animate(engine::Button& button, engine::Vector2 size, engine::Vector2 position);
  void SendHome(engine::Button& button);
  // Shows or hides the enlarged page's text and its card.
  void ShowText(bool shown);
  void WriteFound();

  std::vector<Home> homes_;
  std::vector<engine::ListenerId> clickListeners_;
  std::uint64_t languageListener_ = 0;
  int found_ = 0;                          // pages taken, as the menu started
  engine::Button* galleryBack_ = nullptr;  // galleryScope's own back button
};

}  // namespace game
