// SceneGather: what one frame draws, read from the world on the CPU: the
// camera's matrices, the scene's sky and light, the lights, and the per-instance data of every visible
// MeshRenderer grouped by shape, culled against the view (and, for shadow
// casters, against the spot light's view) and sorted near to far.
#pragma once

#include <array>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.hpp"
#include "engine/MeshRenderer.hpp"
#include "engine/Transform.hpp"

namespace engine {
class Camera;
class World;
}  // namespace engine

namespace engine::rendering {

inline constexpr int kShapeCount = 7;

// One instance as the shaders read it (see SceneShaders.hpp).
struct Instance {
  float model[16];
  float normal[9];
  float color[4];
  float params[4];  // emissive, texture layer or -1, texture mapping, capsule width / height
};

struct SpotLightView {
  bool on = false;
  Vector3 position{0.0f};
  Vector3 direction{0.0f, 0.0f, 1.0f};
  Vector3 color{0.0f};  // in light units: squared colour times intensity
  float cosOuter = 1.0f, cosInner = 1.0f, cosHot = 1.0f, inverseRange = 1.0f;
  glm::mat4 viewProjection{1.0f};
};

struct PointLightView {
  Vector3 position{0.0f};
  float inverseRange = 1.0f;
  Vector3 color{0.0f};
};

// The scene's Environment as the shaders read it, in light units; a value
// no picture can come of (not finite, a negative colour or density, a
// direction of no length) is the default's.
struct EnvironmentView {
  Vector3 fogColor{0.0f}, zenithColor{0.0f}, ambientSky{0.0f}, ambientGround{0.0f};
  Vector3 skyLightDirection{0.0f, 1.0f, 0.0f};  // of unit length
  Vector3 skyLightColor{0.0f}, cloudColor{0.0f};
  float fogDensity = 0.0f, exposure = 1.0f, spotGain = 1.0f;
};

struct FrameView {
  glm::mat4 viewProjection{1.0f};
  Vector3 camera{0.0f};
  EnvironmentView environment;
  SpotLightView spot;
  std::vector<PointLightView> points;  // at most kMaxPointLights, nearest first
  std::array<std::vector<Instance>, kShapeCount> visible;
  std::array<std::vector<Instance>, kShapeCount> casters;  // filled only with shadows on and a spot light
};

class SceneGather {
 public:
  // `layers` gives the texture array layer of each texture name; how each
  // is laid on its mesh comes from its registration (CodeTextures).
  explicit SceneGather(const std::unordered_map<std::string, int>& layers);

  // Fills `frame` for `camera` at `aspect` (width / height); reuses its storage.
  void Gather(World& world, const Camera& camera, float aspect, bool shadows, FrameView& frame);

 private:
  // The texture's layer, or -1, and how it is laid on its mesh: 0 by the
  // mesh's coordinates, 1 around and up it in metres, 2 planar in world
  // metres, as the scene shader reads it.
  struct Layer {
    int layer = -1;
    float mapping = 0.0f;
  };
  Layer LayerOf(const std::string& texture);

  std::unordered_map<std::string, Layer> layers_;
  std::set<std::string> unknown_;  // texture names already warned about

  // The first enabled Environment of an active object, else the defaults.
  static void GatherEnvironment(World& world, FrameView& frame);
  // Gather's other steps: the first enabled spot light and the point lights
  // that reach into the view, nearest first; then each mesh in view (and not
  // too small to see) into its shape's batch, near to far, and with
  // `shadows` each one the spot light reaches into the casters.
  static void GatherLights(World& world, FrameView& frame);
  void GatherMeshes(World& world, bool shadows, FrameView& frame);
};

// The world matrix of a transform, scale and parents included.
glm::mat4 WorldMatrix(const Transform& transform);
// The view matrix of an object whose forward is +Z and up +Y, for GL's
// eye space (looking down -Z).
glm::mat4 ViewMatrix(const Transform& transform);

}  // namespace engine::rendering
