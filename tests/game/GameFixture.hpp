// Shared helpers for the game's tests: an engine with the game's assets, the
// SDK started as the program starts it, and scenes built from JSON text.
//
// The bodies are in GameFixture.cpp, so that this header needs the engine,
// its input and the SDK by name only: a test file includes the headers of
// what it uses itself.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "common/EngineFixture.hpp"
#include "engine/GameObject.hpp"

namespace engine {
class KeyValueStore;
enum class Key;
}  // namespace engine

namespace testing_support {

// Writes `store`'s file text and reads it back into it, as a restart does.
void RoundTripStore(engine::KeyValueStore& store);

class GameTest : public EngineTest {
 protected:
  // The system language English, and the SDK started unless `startSdk` is false.
  GameTest();
  explicit GameTest(const engine::EngineOptions& options, bool startSdk = true);
  ~GameTest() override;

  // Loads scene text as the active scene named `name`.
  void LoadScene(std::string_view text, const std::string& name = "Test");

  // The first component of type T on the object named `name`; fails the test
  // when there is none.
  template <class T>
  T& Get(std::string_view name) {
    engine::GameObject& object = Object(name);
    T* component = object.GetComponent<T>();
    if (component == nullptr) {
      ADD_FAILURE() << "no such component on " << name;
      throw std::runtime_error("no such component on " + std::string(name));
    }
    return *component;
  }

  // One frame with `key` going down in it (held until Release).
  void Press(engine::Key key);
  void Release(engine::Key key);
  void Tap(engine::Key key);

  // Runs frames until `seconds` of unscaled time have passed.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

 private:
  // The object named `name` in the world; fails the test when there is none.
  engine::GameObject& Object(std::string_view name);
};

}  // namespace testing_support
