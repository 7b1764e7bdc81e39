// The game tests' shared fixture (GameFixture.hpp).
#include "GameFixture.hpp"

#include <variant>

#include "engine/Application.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Scenes.hpp"
#include "engine/World.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace testing_support {

// The entries are decoded into a local copy before DeleteAll empties the store, so what goes back
// in has been through the encoded text. Each value returns through the setter of the type it was
// decoded as.
void RoundTripStore(engine::KeyValueStore& store) {
  const auto entries = engine::KeyValueStore::Decode(engine::KeyValueStore::Encode(store.entries()));
  store.DeleteAll();
  for (const auto& [key, value] : entries) {
    if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
    if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    if (const std::string* text = std::get_if<std::string>(&value)) store.SetString(key, *text);
  }
}

GameTest::GameTest() : GameTest(DefaultOptions()) {}

GameTest::GameTest(const engine::EngineOptions& options, bool startSdk) : EngineTest(options) {
  engine_.application().systemLanguage = engine::SystemLanguage::English;
  // Runs after the language is set, so start-up code that reads it sees English.
  if (startSdk) zorva::Bootstrap::Initialize();
}

// Runs even when `startSdk` was false, and before the base class destroys `engine_`.
GameTest::~GameTest() { zorva::ZorvaSDK::Shutdown(); }

void GameTest::LoadScene(std::string_view text, const std::string& name) {
  engine_.scenes().LoadSceneFromText(name, text);
}

engine::GameObject& GameTest::Object(std::string_view name) {
  engine::GameObject* object = world().Find(name);
  if (object == nullptr) {
    // ADD_FAILURE only records the failure; the throw ends the test, as there is no object to
    // return a reference to.
    ADD_FAILURE() << "no object named " << name;
    throw std::runtime_error("no object named " + std::string(name));
  }
  return *object;
}

// Runs no frame itself; Tap puts one between press and release, so the key is down for that frame.
void GameTest::Press(engine::Key key) { engine_.input().PressKey(key); }
void GameTest::Release(engine::Key key) { engine_.input().ReleaseKey(key); }
void GameTest::Tap(engine::Key key) {
  Press(key);
  Frames(1);
  Release(key);
}

}  // namespace testing_support
