/*
 * Builds levels as JSON text with a chosen number of spawn points, lets the spawner run for a
 * frame and finds the created pages by tag. Each point's index is coded in both its position and
 * its rotation, so a page's transform alone tells which point it was put on. One test covers
 * several point counts, and the other looks at the order of the draw.
 */
#include <set>
#include <string>

#include "../GameFixture.hpp"
#include "engine/Log.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace {

using testing_support::GameTest;

// A level with the eight page templates and `points` spawn points, point i at
// (10 i, 0, 5) turned i degrees about the vertical axis.
std::string SpawnScene(int points) {
  std::string refs, objects, templates;
  for (int i = 0; i < points; ++i) {
    // The references form a list of their own and so take no comma before the first, while the
    // point objects follow the spawner and each start with one. With 0 points both strings stay
    // empty and the JSON is still valid.
    refs += std::string(i ? ", " : "") + R"({"ref": "p)" + std::to_string(i) + R"("})";
    objects += R"(, {"id": "p)" + std::to_string(i) + R"(", "position": [)" + std::to_string(10 * i) +
               R"(, 0, 5], "rotation": [0, )" + std::to_string(i) + R"(, 0]})";
  }
  std::string pages;
  for (int n = 1; n <= 8; ++n) {
    pages += std::string(n > 1 ? ", " : "") + R"({"template": "page)" + std::to_string(n) + R"("})";
    templates += std::string(n > 1 ? ", " : "") + R"({"id": "page)" + std::to_string(n) +
                 R"(", "name": "Page", "tag": "Page)" + std::to_string(n) + R"("})";
  }
  return R"({"objects": [{"id": "spawner", "components": [{"type": "SpawnPages", "pages": [)" + pages +
         R"(], "SpawnPagesPoint": [)" + refs + "]}]}" + objects + R"(], "templates": [)" + templates + "]}";
}

class SpawnPagesTest : public GameTest, public ::testing::WithParamInterface<int> {};

TEST_P(SpawnPagesTest, PlacesEachPageOnceOnDistinctPointsOrNoneBelowEight) {
  const int points = GetParam();
  LoadScene(SpawnScene(points));
  Frames(1);

  std::set<int> usedPoints;
  int created = 0;
  for (int n = 1; n <= 8; ++n) {
    const auto copies = world().FindGameObjectsWithTag("Page" + std::to_string(n));
    created += static_cast<int>(copies.size());
    // Below eight points the copies are just added up, and the total is checked after the loop.
    if (points < 8) continue;
    ASSERT_EQ(copies.size(), 1u) << "Page" << n;
    const engine::Vector3 p = copies[0]->transform().position();
    // Adding a half before the cut rounds to the nearest index: an x of 69.9999 gives 7.49999 and
    // so 7, where a plain cut would give 6. The next check then makes sure that x really lies on
    // that point.
    const int point = static_cast<int>(p.x / 10.0f + 0.5f);
    EXPECT_NEAR(p.x, 10.0f * point, 1e-4);
    EXPECT_NEAR(p.z, 5.0f, 1e-4);
    EXPECT_NEAR(copies[0]->transform().eulerAngles().y, static_cast<float>(point), 1e-2)
        << "the point's rotation";
    EXPECT_TRUE(usedPoints.insert(point).second) << "point " << point << " used twice";
  }
  if (points < 8) {
    EXPECT_EQ(created, 0);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Not enough spawn points!"));
  } else {
    EXPECT_EQ(created, 8);
    EXPECT_EQ(usedPoints.size(), 8u);
    EXPECT_FALSE(log_.Contains(engine::LogLevel::Error, "Not enough spawn points!"));
  }
}

// No points, one too few, exactly enough, and more than enough, where four points stay empty.
INSTANTIATE_TEST_SUITE_P(Points, SpawnPagesTest, ::testing::Values(0, 7, 8, 12));

TEST_F(GameTest, SpawnPagesOnExactlyEightPointsShufflesThem) {
  // With eight points every point gets a page; the seeded draw must not simply
  // put page i on point i.
  LoadScene(SpawnScene(8));
  Frames(1);
  int inPlace = 0;
  for (int n = 1; n <= 8; ++n) {
    const auto copies = world().FindGameObjectsWithTag("Page" + std::to_string(n));
    ASSERT_EQ(copies.size(), 1u);
    // Page n counts as in place at x = 10 (n - 1), so Page3 at x = 20 adds one.
    if (std::abs(copies[0]->transform().position().x - 10.0f * (n - 1)) < 1e-3) ++inPlace;
  }
  EXPECT_LT(inPlace, 8);
}

}  // namespace
