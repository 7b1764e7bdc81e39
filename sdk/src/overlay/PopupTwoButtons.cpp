/*
 * Lays out and draws a message box with two buttons below it, centred as one block.
 */
#include "zorva/overlay/PopupTwoButtons.hpp"

#include "ElementLayout.hpp"

namespace zorva {

void PopupTwoButtons::Recalculate(ResponsiveValues v) {
  FitPopupStyle(*messageStyle, v);
  FitPopupStyle(*firstButtonStyle, v);
  FitPopupStyle(*secondButtonStyle, v);
  const float h = v.baseHeight, s = v.baseSpacing, cY = v.screenCenterY;
  // With h 200 and s 50 the box spans -450 to -50 around the centre, the buttons 0 to 200 and 250
  // to 450.
  messageRect = {v.baseLeft, cY - 2 * h - s, v.baseWidth, 2 * h};
  firstButtonRect = {v.baseLeft, cY, v.baseWidth, h};
  secondButtonRect = {v.baseLeft, cY + h + s, v.baseWidth, h};
}

void PopupTwoButtons::Draw() {
  if (!Visible) return;
  engine::Gui::Box(messageRect, messageText, *messageStyle);
  if (engine::Gui::Button(firstButtonRect, firstButtonText, *firstButtonStyle)) OnFirstButtonClick();
  if (engine::Gui::Button(secondButtonRect, secondButtonText, *secondButtonStyle)) OnSecondButtonClick();
}

}  // namespace zorva
