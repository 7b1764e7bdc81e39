/*
 * Lays out and draws the notification at the right edge, one box height above the bottom: a screen
 * 1000 high with a base height of 50 puts it from 900 to 950.
 */
#include "zorva/overlay/CountdownNotification.hpp"

namespace zorva {

void CountdownNotification::Recalculate(ResponsiveValues v) {
  notificationStyle->fontSize = v.defaultFontSize;
  notificationRect = {v.screenWidth - v.baseWidth, v.screenHeight - 2 * v.baseHeight, v.baseWidth,
                      v.baseHeight};
}

void CountdownNotification::Draw() {
  if (!Visible) return;
  engine::Gui::Box(notificationRect, notificationText, *notificationStyle);
}

}  // namespace zorva
