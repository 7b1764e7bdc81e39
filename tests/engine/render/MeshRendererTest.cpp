/*
 * Checks how mesh components are read from scene text and how their world size is worked out. Each
 * test loads a small JSON scene into the fixture's engine, then looks up an object by name and
 * inspects its renderer. The failure test instead catches the load error and searches its message.
 */
#include <gtest/gtest.h>

#include "engine/MeshRenderer.hpp"

#include <string>

#include "common/EngineFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/LoadError.hpp"
#include "engine/Scenes.hpp"
#include "engine/World.hpp"

namespace {

using namespace engine;
using testing_support::EngineTest;

class MeshRendererTest : public EngineTest {
 protected:
  void Load(const std::string& text) { engine_.scenes().LoadSceneFromText("Meshes", text); }
  MeshRenderer& On(const char* name) {
    // The expectation logs which object is missing, but does not stop the test. The throw does,
    // because a function returning a reference has nothing to return here.
    GameObject* object = world().Find(name);
    EXPECT_NE(object, nullptr) << name;
    auto* renderer = object ? object->GetComponent<MeshRenderer>() : nullptr;
    if (renderer == nullptr) throw std::runtime_error(std::string("no MeshRenderer on ") + name);
    return *renderer;
  }
};

TEST_F(MeshRendererTest, TheSceneSetsEveryField) {
  Load(R"({"objects": [
    {"name": "Plain", "components": [{"type": "MeshRenderer"}]},
    {"name": "Lamp", "components": [{"type": "MeshRenderer", "mesh": "Sphere", "color": "#ff8000",
      "size": [0.3, 0.3, 0.3], "emissive": true, "castShadows": false}]},
    {"name": "Crown", "components": [{"type": "MeshRenderer", "mesh": 2, "color": [0.1, 0.3, 0.1]}]}
  ]})");
  // Plain authors nothing but the type, so these are the defaults: a white unit box that casts
  // shadows.
  const MeshRenderer& plain = On("Plain");
  EXPECT_EQ(plain.mesh, MeshShape::Box);
  EXPECT_EQ(plain.color, Color(1.0f));
  EXPECT_EQ(plain.size, Vector3(1.0f));
  EXPECT_FALSE(plain.emissive);
  EXPECT_TRUE(plain.castShadows);

  const MeshRenderer& lamp = On("Lamp");
  EXPECT_EQ(lamp.mesh, MeshShape::Sphere);
  // The green byte of #ff8000 is 0x80 = 128, giving 128 / 255, about 0.502.
  EXPECT_FLOAT_EQ(lamp.color.g, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(lamp.size.y, 0.3f);
  EXPECT_TRUE(lamp.emissive);
  EXPECT_FALSE(lamp.castShadows);

  const MeshRenderer& crown = On("Crown");
  EXPECT_EQ(crown.mesh, MeshShape::Cone) << "an enum value may be given by number";
  // The authored colour has three numbers, so alpha is filled in as 1.
  EXPECT_FLOAT_EQ(crown.color.a, 1.0f);
}

TEST_F(MeshRendererTest, EveryShapeNameIsKnown) {
  const std::pair<const char*, MeshShape> cases[] = {
      {"Box", MeshShape::Box},      {"Cylinder", MeshShape::Cylinder}, {"Cone", MeshShape::Cone},
      {"Plane", MeshShape::Plane},  {"Quad", MeshShape::Quad},         {"Capsule", MeshShape::Capsule},
      {"Sphere", MeshShape::Sphere}};
  for (const auto& [name, shape] : cases) {
    // Every pass reuses the name M, so the lookup relies on each load replacing the scene before
    // it.
    Load(std::string(R"({"objects": [{"name": "M", "components": [{"type": "MeshRenderer", "mesh": ")") +
         name + R"("}]}]})");
    EXPECT_EQ(On("M").mesh, shape) << name;
  }
}

TEST_F(MeshRendererTest, AnUnknownShapeIsALoadErrorNamingTheField) {
  try {
    // The object has an id but no name, so the message has to identify it by id.
    Load(R"({"objects": [{"id": "rock", "components": [{"type": "MeshRenderer", "mesh": "Teapot"}]}]})");
    FAIL() << "loaded";
  } catch (const LoadError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("\"rock\""), std::string::npos) << what;
    EXPECT_NE(what.find("\"mesh\""), std::string::npos) << what;
  }
}

TEST_F(MeshRendererTest, WorldSizeMultipliesTheScalesUpTheHierarchy) {
  Load(R"({"objects": [{"name": "Truck", "scale": [2, 1, -3], "children": [
    {"name": "Cab", "scale": [1, 2, 1],
     "components": [{"type": "MeshRenderer", "size": [1.5, 1, 2]}]}]}]})");
  // Per axis, the size is multiplied by the object's own scale and its parent's: x is 1.5 * 1 * 2
  // = 3, y is 1 * 2 * 1 = 2, and z is 2 * 1 * -3 = -6, returned as 6.
  const Vector3 size = On("Cab").WorldSize();
  EXPECT_FLOAT_EQ(size.x, 3.0f);
  EXPECT_FLOAT_EQ(size.y, 2.0f);
  EXPECT_FLOAT_EQ(size.z, 6.0f) << "a mirrored scale still gives a positive size";
}

}  // namespace
