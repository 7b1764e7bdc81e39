// Helpers for the match-flow tests: an assets folder whose scenes folder
// holds empty stand-ins for the scenes the match moves to. The bodies are in
// MatchFixture.cpp.
#pragma once

#include <string>
#include <string_view>

#include "../GameFixture.hpp"
#include "../SdkOnPlatform.hpp"
#include "engine/MethodArg.hpp"

namespace testing_support {

// The game's assets with the scenes folder swapped for empty scenes named
// Menu, Game, Titles and Level1, so that a load can be seen to happen.
struct StubSceneAssets {
  StubSceneAssets();
  engine::EngineOptions Options(bool mobile = false) const;
  TempDir dir;
};

// A game test on the stub scenes. Base order matters: the folder exists
// before the engine reads it.
class MatchTest : private StubSceneAssets, public GameTest {
 protected:
  explicit MatchTest(bool startSdk = true, bool mobile = false);

  // Calls a registered method of the first component of type `typeName` on
  // the object named `object`, as a scene event would.
  void Call(std::string_view object, std::string_view typeName, std::string_view method,
            const engine::MethodArg& arg = {});
  const std::string& ActiveScene();
};

}  // namespace testing_support
