/*
 * Checks that lights, cameras, glitch effects and animators take their settings from scene text
 * and then obey calls from code, and that a new engine starts with shadows on. The fixture tests
 * load their scene by calling Load themselves, so a test can look at the world before that or
 * build its own object instead. On fetches a component by object name, and Frames advances the
 * engine where a result depends on Start having run.
 */
#include <gtest/gtest.h>

#include "engine/Engine.hpp"

#include <cmath>
#include <limits>

#include "common/EngineFixture.hpp"
#include "engine/Animator.hpp"
#include "engine/Camera.hpp"
#include "engine/GameObject.hpp"
#include "engine/GlitchEffect.hpp"
#include "engine/Light.hpp"
#include "engine/QualitySettings.hpp"
#include "engine/Reflection.hpp"
#include "engine/Scenes.hpp"
#include "engine/World.hpp"

namespace {

using namespace engine;
using testing_support::EngineTest;

// Torch gives a type but no enabled flag, Lamp the reverse, so together they cover the defaults as
// well as the data. Side stands before Eye so that list order alone would pick the wrong main
// camera.
constexpr const char* kScene = R"({"objects": [
  {"name": "Torch", "components": [{"type": "Light", "lightType": "Spot"}]},
  {"name": "Lamp", "components": [{"type": "Light", "enabled": false, "color": "#ff8000ff",
    "intensity": 2.5, "range": 7, "spotAngle": 45}]},
  {"name": "Side", "components": [{"type": "Camera", "fieldOfView": 40}]},
  {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 75, "near": 0.1, "far": 200},
    {"type": "GlitchEffect", "enabled": false, "intensity": 4}]},
  {"name": "Slender", "components": [{"type": "Animator", "parameters": {"walking": true, "attack": false}}]}
]})";

class SceneEffectsTest : public EngineTest {
 protected:
  template <class T>
  T& On(const char* name) {
    // The object and component must exist, because a reference is formed from the pointers. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    GameObject* object = world().Find(name);
    EXPECT_NE(object, nullptr) << name;
    T* component = object->GetComponent<T>();
    EXPECT_NE(component, nullptr) << name;
    return *component;
  }
  void Load(const char* text = kScene) { engine_.scenes().LoadSceneFromText("Effects", text); }
};

TEST_F(SceneEffectsTest, LightFieldsComeFromTheScene) {
  Load();
  Light& lamp = On<Light>("Lamp");
  EXPECT_FALSE(lamp.enabled());
  EXPECT_EQ(lamp.type, LightType::Point);
  // The green byte of #ff8000ff is 0x80, which is 128 of 255.
  EXPECT_FLOAT_EQ(lamp.color.g, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(lamp.intensity, 2.5f);
  EXPECT_FLOAT_EQ(lamp.range, 7.0f);
  EXPECT_FLOAT_EQ(lamp.spotAngle, 45.0f);
  EXPECT_TRUE(On<Light>("Torch").enabled());
  EXPECT_EQ(On<Light>("Torch").type, LightType::Spot);
}

TEST_F(SceneEffectsTest, SceneEventsSwitchLightsAndEffects) {
  Load();
  const TypeRegistry& types = TypeRegistry::Instance();
  Light& lamp = On<Light>("Lamp");
  // Calls go through the registry by method name, and they must work although the component is
  // disabled.
  ASSERT_TRUE(types.Call(lamp, "SetEnabled", MethodArg{true}));
  EXPECT_TRUE(lamp.enabled());
  ASSERT_TRUE(types.Call(lamp, "Toggle", MethodArg{}));
  EXPECT_FALSE(lamp.enabled());
  GlitchEffect& glitch = On<GlitchEffect>("Eye");
  ASSERT_TRUE(types.Call(glitch, "SetIntensity", MethodArg{0.4f}));
  EXPECT_FLOAT_EQ(glitch.intensity, 0.4f);
}

TEST_F(SceneEffectsTest, MainCameraPrefersTheTaggedOne) {
  EXPECT_EQ(Camera::main(), nullptr);
  Load();
  Camera& eye = On<Camera>("Eye");
  EXPECT_EQ(Camera::main(), &eye);
  EXPECT_FLOAT_EQ(eye.fieldOfView, 75.0f);
  EXPECT_FLOAT_EQ(eye.nearClip, 0.1f);
  EXPECT_FLOAT_EQ(eye.farClip, 200.0f);
  // Disabling the tagged camera must make main fall back to the remaining enabled one, not to
  // null.
  eye.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &On<Camera>("Side"));
}

TEST_F(SceneEffectsTest, FieldOfViewIsClamped) {
  Camera& camera = world().CreateObject("C").AddComponent<Camera>();
  for (auto [in, out] : {std::pair{0.0f, 1.0f}, {35.0f, 35.0f}, {500.0f, 179.0f}}) {
    camera.SetFieldOfView(in);
    EXPECT_FLOAT_EQ(camera.fieldOfView, out) << in;
  }
}

TEST_F(SceneEffectsTest, GlitchIntensityIsClamped) {
  Load();
  Frames(1);
  GlitchEffect& glitch = On<GlitchEffect>("Eye");
  EXPECT_FALSE(glitch.enabled());
  glitch.SetEnabled(true);
  Frames(1);  // Start, which clamps the scene's 4
  EXPECT_FLOAT_EQ(glitch.intensity, 1.0f);
  // NaN compares false with both bounds, so a clamp made only of comparisons would let it through;
  // here it must become 0.
  for (auto [in, out] : {std::pair{-1.0f, 0.0f},
                         {0.25f, 0.25f},
                         {2.0f, 1.0f},
                         {std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    glitch.SetIntensity(in);
    EXPECT_FLOAT_EQ(glitch.intensity, out) << in;
  }
}

TEST_F(SceneEffectsTest, AnimatorBoolsFromSceneAndCode) {
  Load();
  Animator& animator = On<Animator>("Slender");
  EXPECT_TRUE(animator.GetBool("walking"));
  EXPECT_FALSE(animator.GetBool("attack"));
  // A parameter that was never given reads as false.
  EXPECT_FALSE(animator.GetBool("never set"));
  animator.SetBool("attack", true);
  animator.SetBool("walking", false);
  EXPECT_TRUE(animator.GetBool("attack"));
  EXPECT_FALSE(animator.GetBool("walking"));
}

TEST_F(SceneEffectsTest, AnimatorRejectsNonBooleanParameters) {
  try {
    Load(R"({"objects": [{"name": "A", "components": [
      {"type": "Animator", "parameters": {"walking": 1}}]}]})");
    ADD_FAILURE() << "loaded";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("walking"), std::string::npos) << e.what();
  }
}

// The shadow setting is static, so it outlives an engine. The loop leaves it off when first is
// destroyed, which means only the construction of second can turn it on again.
TEST(QualitySettingsTest, ShadowsAreAllOrNoneAndEachEngineStartsWithThem) {
  {
    engine::Engine first;
    EXPECT_TRUE(QualitySettings::shadows());
    for (bool on : {false, true, false}) {
      QualitySettings::SetShadows(on);
      EXPECT_EQ(QualitySettings::shadows(), on);
    }
  }
  engine::Engine second;
  EXPECT_TRUE(QualitySettings::shadows());
}

}  // namespace
