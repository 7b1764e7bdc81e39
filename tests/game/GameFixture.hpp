// Shared helpers for the game's tests: an engine with the game's assets, the
// SDK started as the program starts it, and scenes built from JSON text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "common/EngineFixture.hpp"
#include "engine/Application.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Scenes.hpp"
#include "engine/World.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace testing_support {

// Writes `store`'s file text and reads it back into it, as a restart does.
inline void RoundTripStore(engine::KeyValueStore& store) {
  const auto entries = engine::KeyValueStore::Decode(engine::KeyValueStore::Encode(store.entries()));
  store.DeleteAll();
  for (const auto& [key, value] : entries) {
    if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
    if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    if (const std::string* text = std::get_if<std::string>(&value)) store.SetString(key, *text);
  }
}

class GameTest : public EngineTest {
 protected:
  explicit GameTest(engine::EngineOptions options = DefaultOptions(), bool startSdk = true)
      : EngineTest(std::move(options)) {
    engine_.application().systemLanguage = engine::SystemLanguage::English;
    if (startSdk) zorva::Bootstrap::Initialize();
  }
  ~GameTest() override { zorva::ZorvaSDK::Shutdown(); }

  // Loads scene text as the active scene named `name`.
  void LoadScene(std::string_view text, const std::string& name = "Test") {
    engine_.scenes().LoadSceneFromText(name, text);
  }

  // The first component of type T on the object named `name`; fails the test
  // when there is none.
  template <class T>
  T& Get(std::string_view name) {
    engine::GameObject* object = world().Find(name);
    if (object == nullptr) {
      ADD_FAILURE() << "no object named " << name;
      throw std::runtime_error("no object named " + std::string(name));
    }
    T* component = object->GetComponent<T>();
    if (component == nullptr) {
      ADD_FAILURE() << "no such component on " << name;
      throw std::runtime_error("no such component on " + std::string(name));
    }
    return *component;
  }

  // One frame with `key` going down in it (held until Release).
  void Press(engine::Key key) { engine_.input().PressKey(key); }
  void Release(engine::Key key) { engine_.input().ReleaseKey(key); }
  void Tap(engine::Key key) {
    Press(key);
    Frames(1);
    Release(key);
  }

  // Runs frames until `seconds` of unscaled time have passed.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
};

}  // namespace testing_support
