// The picture's brightness step: kept in range, 1 leaving every value as it
// is, and the calibration chart's images drawn through the same curve as the
// 3-D picture (the rest of the interface is not).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/EngineFixture.hpp"
#include "engine/GameObject.hpp"
#include "engine/QualitySettings.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"

namespace {

using engine::QualitySettings;
using testing_support::EngineTest;

// Adds nothing to the base fixture, but gives the tests a running engine, whose starting
// brightness the first check reads before anything sets it.
class Brightness : public EngineTest {};

TEST_F(Brightness, IsKeptInRangeAndOneLeavesTheValuesAsTheyAre) {
  EXPECT_EQ(QualitySettings::brightness(), 1.0f) << "a new engine";
  // Values outside 0.5 to 1.5 move to the nearer limit, and NaN, which has no nearer limit,
  // becomes the neutral 1.
  const struct {
    float set, kept;
  } cases[] = {{1.2f, 1.2f}, {0.1f, 0.5f}, {9.0f, 1.5f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f}};
  for (const auto& c : cases) {
    QualitySettings::SetBrightness(c.set);
    EXPECT_EQ(QualitySettings::brightness(), c.kept) << c.set;
  }
  QualitySettings::SetBrightness(1.0f);
  for (float v : {0.0f, 0.03f, 0.5f, 1.0f}) EXPECT_EQ(QualitySettings::ApplyBrightness(v), v);
  QualitySettings::SetBrightness(1.5f);
  // The curve is v to the power 1 / brightness, so at 1.5 a dark 0.03 rises to about 0.097, while
  // 0 and 1 map to themselves at any setting in the range.
  EXPECT_NEAR(QualitySettings::ApplyBrightness(0.03f), std::pow(0.03f, 1.0f / 1.5f), 1e-6f);
  EXPECT_EQ(QualitySettings::ApplyBrightness(0.0f), 0.0f) << "black stays black";
  EXPECT_EQ(QualitySettings::ApplyBrightness(1.0f), 1.0f) << "white stays white";
}

TEST_F(Brightness, OnlyImagesThatFollowItChangeOnTheInterface) {
  engine::GameObject& root = world().CreateObject("Canvas");
  auto& canvas = root.AddComponent<engine::Canvas>();
  auto add = [&](bool follows) -> engine::Image& {
    engine::GameObject& o = world().CreateObject(follows ? "Mark" : "Plain");
    o.transform().SetParent(&root.transform());
    auto& image = o.AddComponent<engine::Image>();
    image.color = engine::Color(0.04f, 0.08f, 0.2f, 1.0f);
    image.followsBrightness = follows;
    return image;
  };
  const engine::Image& mark = add(true);
  const engine::Image& plain = add(false);
  QualitySettings::SetBrightness(0.5f);
  Frames(1);
  for (const auto& c : canvas.lastDraw()) {
    if (c.widget == &plain) {
      EXPECT_EQ(c.color, plain.color);
    }
    if (c.widget == &mark) {
      // The low end is half as steep as 1 / brightness: 0.5 raises to 4/3.
      EXPECT_NEAR(c.color.r, std::pow(0.04f, 4.0f / 3.0f), 1e-6f);
      EXPECT_NEAR(c.color.b, std::pow(0.2f, 4.0f / 3.0f), 1e-6f);
      EXPECT_EQ(c.color.a, 1.0f);
    }
  }
}

}  // namespace
