// The overlay's screen-derived sizes, rebuilt every late frame.
//
// The overlay is designed for a 1080 x 1920 portrait screen. On any other
// screen the whole layout is scaled by `scaleRatio`, the smaller of the width
// and height ratios, so that it fits both ways and keeps its proportions.
// Coordinates are GUI pixels, origin top-left, y growing downwards.
#pragma once

#include "engine/Gui.hpp"

namespace zorva {

struct ResponsiveValues {
  static constexpr float referenceWidth = 1080.0f;
  static constexpr float referenceHeight = 1920.0f;

  float screenWidth = 0;
  float screenHeight = 0;
  float screenCenterX = 0;
  float screenCenterY = 0;
  float scaleRatio = 0;
  int defaultPadding = 0;                 // scaleRatio x 25, truncated
  engine::RectOffset defaultPaddingRect;  // defaultPadding left, right and bottom; none at the top
  int defaultFontSize = 0;                // scaleRatio x 55, rounded up
  int headerFontSize = 0;                 // scaleRatio x 75, rounded up
  float baseWidth = 0;                    // scaleRatio x 800: the width of popups and notices
  float halfBaseWidth = 0;
  float baseHeight = 0;   // scaleRatio x 200: the height of a button
  float baseLeft = 0;     // the left edge of a centred baseWidth
  float baseSpacing = 0;  // scaleRatio x 50: the gap between parts of a popup

  // All zero: the values before the first late frame.
  ResponsiveValues() = default;
  // The values for a screen of `screenWidth` by `screenHeight` pixels.
  ResponsiveValues(float screenWidth, float screenHeight);
};

}  // namespace zorva
