// Layout helpers of the overlay's elements.
#pragma once

#include "engine/Gui.hpp"
#include "zorva/overlay/ResponsiveValues.hpp"

namespace zorva {

// A popup's styles all take the default font size and padding.
inline void FitPopupStyle(engine::GuiStyle& style, const ResponsiveValues& v) {
  style.fontSize = v.defaultFontSize;
  style.padding = v.defaultPaddingRect;
}

}  // namespace zorva
