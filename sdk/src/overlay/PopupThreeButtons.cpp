/*
 * Lays out and draws a message box with three buttons below it, centred as one block.
 */
#include "zorva/overlay/PopupThreeButtons.hpp"

#include "ElementLayout.hpp"

namespace zorva {

void PopupThreeButtons::Recalculate(ResponsiveValues v) {
  FitPopupStyle(*messageStyle, v);
  FitPopupStyle(*firstButtonStyle, v);
  FitPopupStyle(*secondButtonStyle, v);
  FitPopupStyle(*thirdButtonStyle, v);
  const float h = v.baseHeight, s = v.baseSpacing;
  // The block is 5h + 3s high and half of it lies above the centre. With h 200 and s 50 it starts
  // at -575, and the buttons start at -125, +125 and +375.
  const float y0 = v.screenCenterY - (5 * h + 3 * s) / 2;
  messageRect = {v.baseLeft, y0, v.baseWidth, 2 * h};
  firstButtonRect = {v.baseLeft, y0 + 2 * h + s, v.baseWidth, h};
  secondButtonRect = {v.baseLeft, y0 + 3 * h + 2 * s, v.baseWidth, h};
  thirdButtonRect = {v.baseLeft, y0 + 4 * h + 3 * s, v.baseWidth, h};
}

void PopupThreeButtons::Draw() {
  if (!Visible) return;
  engine::Gui::Box(messageRect, messageText, *messageStyle);
  if (engine::Gui::Button(firstButtonRect, firstButtonText, *firstButtonStyle)) OnFirstButtonClick();
  if (engine::Gui::Button(secondButtonRect, secondButtonText, *secondButtonStyle)) OnSecondButtonClick();
  if (engine::Gui::Button(thirdButtonRect, thirdButtonText, *thirdButtonStyle)) OnThirdButtonClick();
}

}  // namespace zorva
