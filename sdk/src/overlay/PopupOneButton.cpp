/*
 * Lays out and draws a message box above one button, centred on the screen.
 */
#include "zorva/overlay/PopupOneButton.hpp"

#include "ElementLayout.hpp"

namespace zorva {

void PopupOneButton::Recalculate(ResponsiveValues v) {
  FitPopupStyle(*messageStyle, v);
  FitPopupStyle(*buttonStyle, v);
  const float h = v.baseHeight, s = v.baseSpacing;
  // With h 200 and s 50 the box spans -325 to +75 around the centre, the button +125 to +325.
  messageRect = {v.baseLeft, v.screenCenterY - 1.25f * h - 1.5f * s, v.baseWidth, 2 * h};
  buttonRect = {v.baseLeft, v.screenCenterY + 0.25f * h + 1.5f * s, v.baseWidth, h};
}

void PopupOneButton::Draw() {
  if (!Visible) return;
  engine::Gui::Box(messageRect, messageText, *messageStyle);
  if (engine::Gui::Button(buttonRect, buttonText, *buttonStyle)) OnButtonClick();
}

}  // namespace zorva
