#include "zorva/overlay/ResponsiveValues.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ResponsiveValues, TheLayoutScalesToFitBothSidesOfTheScreen) {
  struct Case {
    float width, height;
    float scaleRatio;
    int padding, fontSize, headerFontSize;
    float baseWidth, baseHeight, baseLeft, baseSpacing;
  } cases[] = {
      // The reference portrait screen: every size as designed.
      {1080, 1920, 1.0f, 25, 55, 75, 800, 200, 140, 50},
      // Landscape is bound by its height; padding truncates, font sizes round up.
      {1920, 1080, 0.5625f, 14, 31, 43, 450, 112.5f, 735, 28.125f},
      // Fractions below one half: padding still truncates, font sizes still round up.
      {800, 600, 0.3125f, 7, 18, 24, 250, 62.5f, 275, 15.625f},
      // Twice the reference: everything doubles.
      {2160, 3840, 2.0f, 50, 110, 150, 1600, 400, 280, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)));
    const zorva::ResponsiveValues v(c.width, c.height);
    EXPECT_EQ(v.screenWidth, c.width);
    EXPECT_EQ(v.screenHeight, c.height);
    EXPECT_EQ(v.screenCenterX, c.width / 2);
    EXPECT_EQ(v.screenCenterY, c.height / 2);
    EXPECT_FLOAT_EQ(v.scaleRatio, c.scaleRatio);
    EXPECT_EQ(v.defaultPadding, c.padding);
    EXPECT_EQ(v.defaultPaddingRect, (engine::RectOffset{c.padding, c.padding, 0, c.padding}));
    EXPECT_EQ(v.defaultFontSize, c.fontSize);
    EXPECT_EQ(v.headerFontSize, c.headerFontSize);
    EXPECT_FLOAT_EQ(v.baseWidth, c.baseWidth);
    EXPECT_FLOAT_EQ(v.halfBaseWidth, c.baseWidth / 2);
    EXPECT_FLOAT_EQ(v.baseHeight, c.baseHeight);
    EXPECT_FLOAT_EQ(v.baseLeft, c.baseLeft);
    EXPECT_FLOAT_EQ(v.baseSpacing, c.baseSpacing);
  }
}

}  // namespace
