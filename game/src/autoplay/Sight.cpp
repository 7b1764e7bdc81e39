/*
 * Works out what an eye can make out in the world at one moment and returns it as a list of
 * sightings. Eye::Of takes a snapshot of the camera and flashlight, and Sight::Look runs three
 * steps over it. Candidates walks the objects and also fills the Scene with lamps, so it must run
 * before the two steps that ask Scene::Lit. SeeCandidates then tests single points for view, light
 * and a free line, while CastFan sends out rays to find walls and boundaries by their colliders.
 */
#include "game/Sight.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/Camera.hpp"
#include "engine/Collider.hpp"
#include "engine/GameObject.hpp"
#include "engine/Light.hpp"
#include "engine/MeshRenderer.hpp"
#include "engine/Physics.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"
#include "game/VrakelMan.hpp"
#include "game/VrakelManAI.hpp"

namespace game {

namespace {

using engine::Vector3;

constexpr float kDegToRad = 0.017453292f;

bool IsPageTag(std::string_view tag) {
  // The length is tested first, so tag[4] exists when it is read. "Page1" and "Page8" pass;
  // "Page9" and "Page10" do not.
  return tag.size() == 5 && tag.substr(0, 4) == "Page" && tag[4] >= '1' && tag[4] <= '8';
}

bool Glows(const engine::GameObject& object) {
  for (const auto* mesh : object.GetComponents<engine::MeshRenderer>())
    if (mesh->enabled() && mesh->emissive) return true;
  return false;
}

// The object itself or one of its ancestors is `target`, or the other way round.
bool SameThing(const engine::GameObject* hit, const engine::GameObject* target) {
  if (target == nullptr) return false;
  for (const engine::Transform* t = &hit->transform(); t != nullptr; t = t->parent())
    if (&t->gameObject() == target) return true;
  // A target parented under the object that was hit also matches, so its own support does not hide
  // it. Two siblings under one parent do not match.
  for (const engine::Transform* t = &target->transform(); t != nullptr; t = t->parent())
    if (&t->gameObject() == hit) return true;
  return false;
}

// The landmark a part belongs to: its topmost ancestor.
const engine::GameObject& LandmarkOf(const engine::GameObject& part) {
  const engine::Transform* t = &part.transform();
  while (t->parent() != nullptr) t = t->parent();
  return t->gameObject();
}

struct Lamp {
  Vector3 position;
  float range;
};

struct Scene {
  std::vector<Lamp> lamps;
  // These are tests of distance and angle alone. Whether something stands in between is left to
  // Sight::Clear, or to the ray that found the point.
  bool Lit(const Eye& eye, const Vector3& point, bool glows) const {
    if (glows || Sight::InBeam(eye, point) || glm::distance(eye.position, point) <= Sight::kDarkSight)
      return true;
    return std::any_of(lamps.begin(), lamps.end(),
                       [&](const Lamp& lamp) { return glm::distance(lamp.position, point) <= lamp.range; });
  }
};

// The part's box in world axes.
void Bounds(const engine::ColliderGeometry& shape, Vector3& least, Vector3& most) {
  Vector3 half = shape.halfExtents;
  if (shape.shape == engine::ColliderShape::Sphere) half = Vector3(shape.radius);
  const glm::mat3 axes = glm::mat3_cast(shape.rotation);
  Vector3 extent(0.0f);
  // Each turned axis adds its share to the world extent. Half extents of (2, 1, 0.5) turned 90
  // degrees about Y give (0.5, 1, 2).
  for (int i = 0; i < 3; ++i) extent += glm::abs(axes[i]) * half[i];
  least = shape.center - extent;
  most = shape.center + extent;
}

// What a ray of the fan met on `hit`, a part of shape `shape`: a boundary
// (too wide for a landmark), a landmark's part, or nothing (the ground).
std::optional<Sighting> PartSighting(const engine::RaycastHit& hit, const engine::ColliderGeometry& shape) {
  Sighting s;
  s.position = hit.point;
  s.distance = hit.distance;
  Bounds(shape, s.boundsMin, s.boundsMax);
  const Vector3 span = s.boundsMax - s.boundsMin;
  // Height is left out of the span, so a tall, narrow tower still counts as a landmark.
  if (std::max(span.x, span.z) > Sight::kLandmarkSpan) {
    // A normal with y above 0.7 points within about 45 degrees of straight up.
    if (hit.normal.y > 0.7f) return std::nullopt;  // the ground
    s.kind = SightingKind::Boundary;
    s.normal = engine::Normalized(Vector3(hit.normal.x, 0.0f, hit.normal.z));
    s.id = hit.gameObject->id();
    s.name = hit.gameObject->name();
  } else {
    const engine::GameObject& landmark = LandmarkOf(*hit.gameObject);
    s.kind = SightingKind::Structure;
    // Parts of one landmark share its root's id, which lets a caller group them; a boundary keeps
    // the id of the object that was hit.
    s.id = landmark.id();
    s.name = landmark.name();
  }
  return s;
}

}  // namespace

Eye Eye::Of(const engine::Camera& camera, const engine::Light* flashlight, float aspect,
            const engine::GameObject* self) {
  Eye eye;
  const engine::Transform& view = camera.transform();
  eye.position = view.position();
  eye.forward = view.forward();
  eye.up = view.up();
  eye.verticalFov = camera.fieldOfView;
  eye.aspect = aspect > 0.0f ? aspect : 16.0f / 9.0f;
  eye.farClip = camera.farClip;
  eye.self = self;
  eye.light = flashlight;
  // The beam's fields are filled from an active flashlight alone, so InBeam and CastFan test
  // lightOn before they use them.
  if (flashlight != nullptr && flashlight->isActiveAndEnabled()) {
    eye.lightOn = true;
    eye.lightPosition = flashlight->transform().position();
    eye.lightDirection = flashlight->transform().forward();
    eye.lightRange = flashlight->range;
    // spotAngle is the full cone, so 60 gives a half angle of 30. For other types, 180 brings the
    // cosine limit in InBeam down to -1, and the beam covers all directions.
    eye.lightHalfAngle = flashlight->type == engine::LightType::Spot ? flashlight->spotAngle * 0.5f : 180.0f;
  }
  return eye;
}

bool Sight::InFrustum(const Eye& eye, const Vector3& point) {
  const Vector3 offset = point - eye.position;
  const float distance = glm::length(offset);
  if (distance > std::min(eye.farClip, kFogSight)) return false;
  const Vector3 right = glm::normalize(glm::cross(eye.up, eye.forward));
  const Vector3 up = glm::cross(eye.forward, right);
  const float depth = glm::dot(offset, eye.forward);
  if (depth <= 0.05f) return false;
  // Half the view's height at this depth: with a 60 degree field of view and a depth of 10 it is
  // about 5.8, and at 16:9 half the width is about 10.3.
  const float halfHeight = depth * std::tan(eye.verticalFov * 0.5f * kDegToRad);
  return std::abs(glm::dot(offset, up)) <= halfHeight &&
         std::abs(glm::dot(offset, right)) <= halfHeight * eye.aspect;
}

bool Sight::InBeam(const Eye& eye, const Vector3& point) {
  if (!eye.lightOn) return false;
  const Vector3 offset = point - eye.lightPosition;
  const float distance = glm::length(offset);
  if (distance > std::min(eye.lightRange, kFogSight)) return false;
  // At the light itself there is no direction to measure, and the division below would be by
  // nearly zero.
  if (distance < 1e-3f) return true;
  const float cosine = glm::dot(offset / distance, glm::normalize(eye.lightDirection));
  // A larger cosine means a smaller angle. For a half angle of 30 the limit is about 0.87, so a
  // point 20 degrees off the axis, at about 0.94, is inside.
  return cosine >= std::cos(eye.lightHalfAngle * kDegToRad);
}

// Casts one ray to a single point. With a null target, a hit more than 0.1 short of the point
// blocks it, whatever was hit.
bool Sight::Clear(const Eye& eye, const Vector3& point, const engine::GameObject* target) {
  const Vector3 offset = point - eye.position;
  const float distance = glm::length(offset);
  if (distance < 1e-3f) return true;
  const auto hit = engine::Physics::Raycast(eye.position, offset / distance, distance, eye.self);
  // A hit at the point itself is the surface the thing lies on.
  return !hit || hit->distance >= distance - 0.1f || SameThing(hit->gameObject, target);
}

namespace {

// A thing that may be in view: an item, the stalker, or something glowing.
struct Candidate {
  const engine::GameObject* object;
  SightingKind kind;
  bool glows;
};

// What in `world` the eye could make out, in the objects' order; the lamps
// that light it go into `scene`.
std::vector<Candidate> Candidates(const Eye& eye, engine::World& world, Scene& scene) {
  std::vector<Candidate> candidates;
  for (const auto& object : world.objects()) {
    if (object->destroyed() || !object->activeInHierarchy()) continue;
    // SameThing works both ways, so the eye's own children and ancestors are skipped as well,
    // along with the lights they carry.
    if (eye.self != nullptr && SameThing(object.get(), eye.self)) continue;
    for (const auto* light : object->GetComponents<engine::Light>())
      if (light->enabled() && light != eye.light)
        scene.lamps.push_back({light->transform().position(), light->range});
    const bool glows = Glows(*object);
    // The order of these tests decides the kind: a glowing page stays a page, and a glowing object
    // becomes a Structure when no earlier test claims it.
    if (IsPageTag(object->tag()))
      candidates.push_back({object.get(), SightingKind::Page, glows});
    else if (object->CompareTag("Battery"))
      candidates.push_back({object.get(), SightingKind::Battery, glows});
    else if (object->GetComponent<VrakelMan>() != nullptr || object->GetComponent<VrakelManAI>() != nullptr)
      candidates.push_back({object.get(), SightingKind::Stalker, glows});
    else if (glows)
      candidates.push_back({object.get(), SightingKind::Structure, true});
  }
  return candidates;
}

// The candidates in view, near enough, lit (the stalker's silhouette reads
// unlit) and with nothing in between, onto `seen`.
void SeeCandidates(const Eye& eye, const Scene& scene, const std::vector<Candidate>& candidates,
                   std::vector<Sighting>& seen) {
  for (const Candidate& c : candidates) {
    const Vector3 position = c.object->transform().position();
    const float distance = glm::distance(eye.position, position);
    const bool small = c.kind == SightingKind::Page || c.kind == SightingKind::Battery;
    if ((small && !c.glows && distance > Sight::kSmallThingSight) || !Sight::InFrustum(eye, position))
      continue;
    // Being near spares the stalker the light test, but it must still be in the frustum and have a
    // clear line to the eye.
    const bool silhouette = c.kind == SightingKind::Stalker && distance <= Sight::kSilhouetteSight;
    if ((!silhouette && !scene.Lit(eye, position, c.glows)) || !Sight::Clear(eye, position, c.object))
      continue;
    Sighting s;
    s.kind = c.kind;
    s.position = position;
    s.distance = distance;
    if (c.kind == SightingKind::Structure) {
      const engine::GameObject& landmark = LandmarkOf(*c.object);
      s.id = landmark.id();
      s.name = landmark.name();
      // No collider is consulted here, so a box one unit wide around the object's origin serves as
      // its bounds.
      s.boundsMin = position - Vector3(0.5f);
      s.boundsMax = position + Vector3(0.5f);
    } else {
      s.id = c.object->id();
      s.normal = c.object->transform().forward();
      s.name = c.kind == SightingKind::Stalker ? c.object->name() : c.object->tag();
    }
    seen.push_back(std::move(s));
  }
}

// The fan: what the middle of the view meets, where it is lit; each part
// (a wall of a landmark, a boundary) once, onto `seen`.
void CastFan(const Eye& eye, const Scene& scene, std::vector<Sighting>& seen) {
  const Vector3 forward = glm::normalize(eye.lightOn ? eye.lightDirection : eye.forward);
  Vector3 right = glm::cross(eye.up, forward);
  // Looking along the up vector leaves the cross product near zero, which cannot be normalized;
  // the world's X axis takes its place.
  right = glm::length(right) > 1e-4f ? glm::normalize(right) : Vector3(1.0f, 0.0f, 0.0f);
  const Vector3 up = glm::cross(forward, right);
  // The tangent turns the fan's half angle into an offset at unit distance. With the light off
  // that is 25 * 0.9 = 22.5 degrees, or about 0.41; a beam wider than 30 degrees to a side is held
  // to 27, or about 0.51.
  const float spread = std::tan(std::min(eye.lightOn ? eye.lightHalfAngle : 25.0f, 30.0f) * 0.9f * kDegToRad);
  const float reach =
      std::min({Sight::kFogSight, eye.farClip, eye.lightOn ? eye.lightRange : Sight::kDarkSight * 8.0f});
  std::vector<const engine::Collider*> parts;
  for (int column = 0; column < Sight::kFanColumns; ++column) {
    for (int row = 0; row < Sight::kFanRows; ++row) {
      // Maps the columns evenly onto -spread to +spread; five columns would give -1, -0.5, 0, 0.5
      // and 1 times spread. Both fan counts must be above one, or the divisor is zero.
      const float across = spread * (2.0f * static_cast<float>(column) / (Sight::kFanColumns - 1) - 1.0f);
      const float upward = spread * 0.6f * (2.0f * static_cast<float>(row) / (Sight::kFanRows - 1) - 1.0f);
      const Vector3 direction = glm::normalize(forward + right * across + up * upward);
      const auto hit = engine::Physics::Raycast(eye.position, direction, reach, eye.self);
      if (!hit || hit->collider == nullptr || hit->collider->isTrigger) continue;
      const engine::ColliderGeometry shape = hit->collider->Geometry();
      if (shape.shape == engine::ColliderShape::Capsule) continue;  // a tree
      // The fan follows the beam rather than the view, so a ray can land outside the frustum.
      if (!scene.Lit(eye, hit->point, false) || !Sight::InFrustum(eye, hit->point)) continue;
      // Asked after the light and view tests, so a dark hit on a collider does not rule out a
      // later, lit hit on the same one.
      if (std::find(parts.begin(), parts.end(), hit->collider) != parts.end()) continue;
      parts.push_back(hit->collider);
      if (auto part = PartSighting(*hit, shape)) seen.push_back(std::move(*part));
    }
  }
}

}  // namespace

std::vector<Sighting> Sight::Look(const Eye& eye, engine::World& world) {
  std::vector<Sighting> seen;
  Scene scene;
  const std::vector<Candidate> candidates = Candidates(eye, world, scene);
  SeeCandidates(eye, scene, candidates, seen);
  CastFan(eye, scene, seen);
  return seen;
}

}  // namespace game
