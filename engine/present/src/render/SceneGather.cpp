/*
 * Turns a world and a camera into the FrameView to be drawn: environment values, one spot light,
 * the nearest point lights, and instance lists per shape for the view and for the spot's shadow.
 * Gather sets the view-projection and camera position first, because lights and meshes are culled
 * and sorted by them. Lights come before meshes, since the caster lists need the spot's
 * projection. Texture names are resolved to layers once, in the constructor, and looked up for
 * each mesh that is kept.
 */
#include "render/SceneGather.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Camera.hpp"
#include "engine/CodeTextures.hpp"
#include "engine/Environment.hpp"
#include "engine/GameObject.hpp"
#include "engine/Light.hpp"
#include "engine/Log.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"
#include "render/SceneShaders.hpp"

namespace engine::rendering {
namespace {

// The six planes of a view-projection's frustum, normalised, facing in.
class Frustum {
 public:
  // A point is inside when its clip x, y and z all lie between -w and w, so row 3 plus or minus
  // another row gives a plane that is positive inside. glm stores columns, hence `row` picks
  // across them. Dividing by the normal's length makes plane distances world lengths, comparable
  // with a radius.
  explicit Frustum(const glm::mat4& m) {
    const auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 planes[6] = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                 row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (int i = 0; i < 6; ++i) planes_[i] = planes[i] / glm::length(glm::vec3(planes[i]));
  }
  // Whether any part of the sphere may be inside.
  bool Sees(const Vector3& centre, float radius) const {
    // A centre 3 units outside a plane is rejected with radius 2 and kept with radius 4. Near the
    // frustum's corners a sphere that is wholly outside can still pass.
    for (const glm::vec4& p : planes_)
      if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
  }

 private:
  glm::vec4 planes_[6];
};

// The scale that turns a shape's unit mesh into one of `size`.
Vector3 ShapeScale(MeshShape shape, const Vector3& size) {
  // Round shapes take their depth from size.x, so a cylinder of size (2, 3, 9) scales by (2, 3,
  // 2). Flat shapes keep 1 on their thin axis, so that axis does not make the matrix singular.
  switch (shape) {
    case MeshShape::Box: return size;
    case MeshShape::Cylinder:
    case MeshShape::Cone:
    case MeshShape::Capsule: return {size.x, size.y, size.x};
    case MeshShape::Plane: return {size.x, 1.0f, size.z};
    case MeshShape::Quad: return {size.x, size.y, 1.0f};
    case MeshShape::Sphere: return Vector3(size.x);
  }
  return size;
}

// Bounding radius over distance below which a mesh is left out: some two
// pixels of a 720-row view at the usual field of view.
constexpr float kLeastSize = 0.0025f;

// Display colour to light units.
Vector3 Linear(const Color& c) { return Vector3(c) * Vector3(c); }

// A colour of the environment in light units; a channel that is not a
// light (negative, not finite) is the default's.
Vector3 LightOf(const Color& c, const Color& fallback) {
  // Channels are judged one by one: (0.5, -1, 0.2) with a fallback green of 0.3 becomes (0.5, 0.3,
  // 0.2). Unlike a light's colour, these values are not squared.
  Vector3 light(0.0f);
  for (int i = 0; i < 3; ++i) light[i] = std::isfinite(c[i]) && c[i] >= 0.0f ? c[i] : fallback[i];
  return light;
}

// `value` where `usable`, else `fallback`.
float Either(float value, bool usable, float fallback) { return usable ? value : fallback; }

glm::mat4 Perspective(float fovRadians, float aspect, float nearClip, float farClip) {
  // Equal clip distances would divide by zero, so far is kept at least 1% beyond near: near 1 and
  // far 0.5 gives far 1.01.
  return glm::perspective(fovRadians, aspect, nearClip, std::max(farClip, nearClip * 1.01f));
}

}  // namespace

glm::mat4 WorldMatrix(const Transform& transform) {
  // Applied right to left: scale, rotate, translate, and then each parent in turn up to the root.
  glm::mat4 local = glm::translate(glm::mat4(1.0f), transform.localPosition()) *
                    glm::mat4_cast(transform.localRotation()) *
                    glm::scale(glm::mat4(1.0f), transform.localScale());
  return transform.parent() != nullptr ? WorldMatrix(*transform.parent()) * local : local;
}

glm::mat4 ViewMatrix(const Transform& transform) {
  // Eye space looks down -Z; the engine's objects look along +Z.
  return glm::scale(glm::mat4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) *
         glm::mat4_cast(glm::inverse(transform.rotation())) *
         glm::translate(glm::mat4(1.0f), -transform.position());
}

// Stores the mapping as the number passed on with each instance: 1 for AroundAndUp, 2 for Planar,
// and 0 for the rest, including names that CodeTextures does not know.
SceneGather::SceneGather(const std::unordered_map<std::string, int>& layers) {
  for (const auto& [name, layer] : layers) {
    const CodeTexture* texture = CodeTextures::Find(name);
    const TextureMapping mapping = texture != nullptr ? texture->mapping : TextureMapping::Mesh;
    layers_[name] = {layer, mapping == TextureMapping::AroundAndUp ? 1.0f
                            : mapping == TextureMapping::Planar    ? 2.0f
                                                                   : 0.0f};
  }
}

SceneGather::Layer SceneGather::LayerOf(const std::string& texture) {
  if (texture.empty()) return {};
  if (const auto it = layers_.find(texture); it != layers_.end()) return it->second;
  // insert reports true only for a name not yet in the set, so each missing texture is logged once
  // per SceneGather and not every frame.
  if (unknown_.insert(texture).second)
    Log::Warning("Renderer: no texture \"" + texture + "\"; drawing the colour only");
  return {};
}

void SceneGather::Gather(World& world, const Camera& camera, float aspect, bool shadows, FrameView& frame) {
  const Transform& eye = camera.transform();
  // A near distance of 0 or a field of view of 0 or 180 degrees has no usable projection, so both
  // are forced into range.
  const float nearClip = std::max(camera.nearClip, 0.01f);
  const float fov = glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f));
  frame.viewProjection = Perspective(fov, aspect, nearClip, camera.farClip) * ViewMatrix(eye);
  frame.camera = eye.position();
  GatherEnvironment(world, frame);
  GatherLights(world, frame);
  GatherMeshes(world, shadows, frame);
}

void SceneGather::GatherEnvironment(World& world, FrameView& frame) {
  // Built once and used both as the whole environment when none is enabled and as the source for
  // single values that are unusable.
  static const Environment defaults;
  const Environment* found = &defaults;
  for (const Environment* environment : world.FindObjectsOfType<Environment>())
    if (environment->enabled()) {
      found = environment;
      break;
    }
  const Environment& e = *found;
  EnvironmentView& view = frame.environment;
  view.fogColor = LightOf(e.fogColor, defaults.fogColor);
  view.zenithColor = LightOf(e.zenithColor, defaults.zenithColor);
  view.ambientSky = LightOf(e.ambientSky, defaults.ambientSky);
  view.ambientGround = LightOf(e.ambientGround, defaults.ambientGround);
  view.skyLightColor = LightOf(e.skyLightColor, defaults.skyLightColor);
  view.cloudColor = LightOf(e.cloudColor, defaults.cloudColor);
  const Vector3& toward = e.skyLightDirection;
  const float length = glm::length(toward);
  // A zero or non-finite vector has no direction to normalise, so the default takes its place.
  const bool pointing = std::isfinite(length) && length > 1e-6f;
  view.skyLightDirection = Normalized(pointing ? toward : defaults.skyLightDirection);
  view.fogDensity =
      Either(e.fogDensity, std::isfinite(e.fogDensity) && e.fogDensity >= 0.0f, defaults.fogDensity);
  // Exposure must be above 0, whereas fog density and spot gain may be 0.
  view.exposure = Either(e.exposure, std::isfinite(e.exposure) && e.exposure > 0.0f, defaults.exposure);
  view.spotGain = Either(e.spotGain, std::isfinite(e.spotGain) && e.spotGain >= 0.0f, defaults.spotGain);
}

void SceneGather::GatherLights(World& world, FrameView& frame) {
  const Frustum view(frame.viewProjection);

  // Lights: the first enabled spot, and the point lights that reach into the
  // view, nearest first.
  frame.spot = {};
  frame.points.clear();
  std::vector<std::pair<float, PointLightView>> points;
  for (Light* light : world.FindObjectsOfType<Light>()) {
    // Written as negated comparisons so that a NaN intensity or range is skipped too.
    if (!light->enabled() || !(light->intensity > 0.0f) || !(light->range > 0.0f)) continue;
    const Transform& t = light->transform();
    const Vector3 position = t.position();
    // Squaring turns the display colour into light: a channel of 0.5 at intensity 2 gives 0.25 * 2
    // = 0.5.
    const Vector3 colour = Linear(light->color) * light->intensity;
    if (light->type == LightType::Spot) {
      // Further spots are dropped, not treated as point lights. The one kept is not tested against
      // the view.
      if (frame.spot.on) continue;
      SpotLightView& spot = frame.spot;
      // spotAngle is the full cone. At 60 degrees the half angle is 30, and the outer, inner and
      // hot cosines are those of 30, 16.5 and 6 degrees, growing towards the axis.
      const float half = glm::radians(std::clamp(light->spotAngle, 1.0f, 179.0f)) * 0.5f;
      spot.on = true;
      spot.position = position;
      spot.direction = Normalized(t.forward());
      spot.color = colour;
      spot.cosOuter = std::cos(half);
      spot.cosInner = std::cos(half * 0.55f);
      spot.cosHot = std::cos(half * 0.2f);
      spot.inverseRange = 1.0f / light->range;
      // The shadow's view is a tenth wider than the cone plus 0.05 radians, so it reaches past the
      // cone's edge: 60 degrees becomes about 69. The cap keeps it well below 180.
      const float shadowFov = std::min(2.0f * half * 1.1f + 0.05f, glm::radians(170.0f));
      // Near is at most half the range, so it stays in front of far even for a very short light.
      spot.viewProjection =
          Perspective(shadowFov, 1.0f, std::min(0.1f, light->range * 0.5f), light->range) * ViewMatrix(t);
    } else if (view.Sees(position, light->range)) {
      // The squared distance sorts in the same order and saves a square root.
      const Vector3 offset = position - frame.camera;
      points.push_back({glm::dot(offset, offset), {position, 1.0f / light->range, colour}});
    }
  }
  // Sorted before the cut, so the lights beyond kMaxPointLights that are lost are the farthest.
  std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < points.size() && i < static_cast<std::size_t>(kMaxPointLights); ++i)
    frame.points.push_back(points[i].second);
}

void SceneGather::GatherMeshes(World& world, bool shadows, FrameView& frame) {
  const Frustum view(frame.viewProjection);
  for (auto& batch : frame.visible) batch.clear();
  for (auto& batch : frame.casters) batch.clear();
  const bool castShadows = shadows && frame.spot.on;
  // With no spot on, this frustum means nothing; `castShadows` is then false and stops the test
  // below before it is used.
  const Frustum lightView(frame.spot.viewProjection);
  std::array<std::vector<std::pair<float, Instance>>, kShapeCount> sorted;
  for (MeshRenderer* mesh : world.FindObjectsOfType<MeshRenderer>()) {
    // The shape indexes the per-shape lists, so a value outside them is skipped first.
    const int shape = static_cast<int>(mesh->mesh);
    if (!mesh->enabled() || shape < 0 || shape >= kShapeCount) continue;
    const glm::mat4 model =
        WorldMatrix(mesh->transform()) * glm::scale(glm::mat4(1.0f), ShapeScale(mesh->mesh, mesh->size));
    const Vector3 centre(model[3]);
    // Half the diagonal of the scaled unit cube, from the lengths of the matrix's columns: a 2 x 3
    // x 6 box gives 0.5 * sqrt(49) = 3.5.
    const float radius = 0.5f * std::sqrt(glm::dot(Vector3(model[0]), Vector3(model[0])) +
                                          glm::dot(Vector3(model[1]), Vector3(model[1])) +
                                          glm::dot(Vector3(model[2]), Vector3(model[2])));
    // Too small to cover a pixel or two where it stands: not worth drawing.
    const Vector3 offset = centre - frame.camera;
    // Compared as squares, which avoids a root and a division by a zero distance. A radius of 0.5
    // drops out from 200 units on.
    const bool seen =
        radius * radius > kLeastSize * kLeastSize * glm::dot(offset, offset) && view.Sees(centre, radius);
    // Judged apart from `seen`, since a mesh out of view can still throw its shadow into it.
    const bool casts = castShadows && mesh->castShadows && lightView.Sees(centre, radius);
    if (!seen && !casts) continue;
    const glm::mat3 basis(model);
    // This also drops NaN, and must come before the inverse below, which divides by the
    // determinant.
    if (!(std::abs(glm::determinant(basis)) > 1e-12f)) continue;  // flat to nothing: nothing to draw
    Instance instance;
    std::memcpy(instance.model, &model[0][0], sizeof instance.model);
    // The inverse transpose keeps normals perpendicular under uneven scaling, but not their
    // length: a uniform scale of 2 halves them.
    const glm::mat3 normal = glm::transpose(glm::inverse(basis));
    std::memcpy(instance.normal, &normal[0][0], sizeof instance.normal);
    std::memcpy(instance.color, &mesh->color[0], sizeof instance.color);
    // The colour's alpha is not drawn; it carries the fog's share.
    instance.color[3] = std::isfinite(mesh->fogScale) ? std::clamp(mesh->fogScale, 0.0f, 4.0f) : 1.0f;
    const float width = glm::length(Vector3(model[0])), height = glm::length(Vector3(model[1]));
    instance.params[0] = mesh->emissive ? 1.0f : 0.0f;
    const Layer texture = LayerOf(mesh->texture);
    instance.params[1] = static_cast<float>(texture.layer);
    instance.params[2] = texture.mapping;
    // A capsule's width over its height: 0.5 wide and 2 tall gives 0.25. One wider than tall is
    // held at 1.
    instance.params[3] = mesh->mesh == MeshShape::Capsule ? std::clamp(width / height, 0.01f, 1.0f) : 1.0f;
    if (seen) {
      sorted[static_cast<std::size_t>(shape)].push_back({glm::dot(offset, offset), instance});
    }
    // A mesh can be in both lists. Casters keep the order in which they were found; only visible
    // ones are sorted.
    if (casts) frame.casters[static_cast<std::size_t>(shape)].push_back(instance);
  }
  // Near to far, so the depth test spares the shading of what is hidden.
  for (int s = 0; s < kShapeCount; ++s) {
    auto& list = sorted[static_cast<std::size_t>(s)];
    // The order holds within one shape only, as each shape has its own list.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto& out = frame.visible[static_cast<std::size_t>(s)];
    out.reserve(list.size());
    for (const auto& entry : list) out.push_back(entry.second);
  }
}

}  // namespace engine::rendering
