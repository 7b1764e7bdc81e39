// Every screen with buttons goes on without a pointer: a key shows the focus
// on its button, Enter presses it.
#include <gtest/gtest.h>

#include "../GameFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Scenes.hpp"

namespace {

using engine::Key;
using testing_support::GameTest;

class KeyboardMenus : public GameTest {};

TEST_F(KeyboardMenus, TheLoadingAndEndingScreensGoOnWithEnter) {
  const struct {
    const char* scene;
    double wait;  // until the button shows
    const char* next;
  } cases[] = {{"Loading", 6.0, "Game"}, {"Titles", 1.0, "Menu"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    engine_.scenes().LoadSceneNow(c.scene);
    Seconds(c.wait);
    ASSERT_EQ(engine_.scenes().activeSceneName(), c.scene);
    for (Key key : {Key::Down, Key::Enter}) {
      Tap(key);
      Frames(2);
    }
    EXPECT_EQ(engine_.scenes().activeSceneName(), c.next);
  }
}

}  // namespace
