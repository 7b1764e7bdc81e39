/*
 * Derives the overlay's sizes and positions from the screen size, scaling by the smaller of the
 * width and height ratios to the reference screen.
 */
#include "zorva/overlay/ResponsiveValues.hpp"

#include <algorithm>
#include <cmath>

namespace zorva {

ResponsiveValues::ResponsiveValues(float screenWidth, float screenHeight)
    : screenWidth(screenWidth),
      screenHeight(screenHeight),
      screenCenterX(screenWidth * 0.5f),
      screenCenterY(screenHeight * 0.5f),
      scaleRatio(std::min(screenWidth / referenceWidth, screenHeight / referenceHeight)) {
  defaultPadding = static_cast<int>(scaleRatio * 25.0f);
  defaultPaddingRect = {defaultPadding, defaultPadding, 0, defaultPadding};
  // Fonts round up while padding truncates: at a ratio of 0.5 the font is 28 and the padding 12.
  defaultFontSize = static_cast<int>(std::ceil(scaleRatio * 55.0f));
  headerFontSize = static_cast<int>(std::ceil(scaleRatio * 75.0f));
  baseWidth = scaleRatio * 800.0f;
  halfBaseWidth = baseWidth * 0.5f;
  baseHeight = scaleRatio * 200.0f;
  baseLeft = screenCenterX - halfBaseWidth;
  baseSpacing = scaleRatio * 50.0f;
}

}  // namespace zorva
