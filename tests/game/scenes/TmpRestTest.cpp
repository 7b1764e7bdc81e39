/*
 * Prints the player's position in the level after 1, 61, 121, 181, 241 and 301 frames.
 */
#include "../GameFixture.hpp"
#include "engine/Transform.hpp"
namespace {
TEST_F(testing_support::GameTest, TmpRest) {
  engine_.scenes().LoadSceneNow("Game");
  for (int i = 0; i < 6; ++i) { Frames(i == 0 ? 1 : 60); auto p = world().Find("Player")->transform().position(); printf("%.5f %.5f %.5f\n", p.x, p.y, p.z); }
}
}
