/*
 * Covers the whole screen with a shade box that carries a header-sized text while it is visible.
 */
#include "zorva/overlay/ShadowMessage.hpp"

namespace zorva {

void ShadowMessage::Recalculate(ResponsiveValues v) {
  shadowRect = {0, 0, v.screenWidth, v.screenHeight};
  shadowStyle->fontSize = v.headerFontSize;
}

void ShadowMessage::Draw() {
  if (!Visible) return;
  engine::Gui::Box(shadowRect, shadowText, *shadowStyle);
}

}  // namespace zorva
