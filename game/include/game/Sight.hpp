// Sight: what a person standing at the camera could see at this moment.
//
// The exploring built-in player reads the level only through Look(). A thing
// is in view when
//   - it lies inside the camera's frustum, nearer than the far plane and the
//     distance past which the night's fog swallows everything;
//   - a ray from the eye reaches it: nothing solid stands in between;
//   - it is lit: inside the flashlight's cone within the light's range while
//     the light is on, within the range of another lamp that is on, glowing
//     by itself (an emissive mesh), or near enough to make out in the dark;
//     the stalker, drawn darker than the mist behind it, is made out unlit
//     as a silhouette within kSilhouetteSight.
// Pages and batteries are found by their tags, the stalker by its component,
// buildings and other structures by a fan of rays through the flashlight's
// beam (the nearest solid each ray meets). Trees (upright capsules) and the
// ground are not sighted; walls much longer than a landmark (the fence) are
// sighted as boundaries.
//
// Not here: memory (the explorer keeps its own), sound, partial occlusion
// (one ray to the middle of a small thing decides).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.hpp"

namespace engine {
class Camera;
class GameObject;
class Light;
class World;
}  // namespace engine

namespace game {

// The eye and the light it carries.
struct Eye {
  engine::Vector3 position{0.0f};
  engine::Vector3 forward{0.0f, 0.0f, 1.0f};
  engine::Vector3 up{0.0f, 1.0f, 0.0f};
  float verticalFov = 60.0f;  // degrees
  float aspect = 16.0f / 9.0f;
  float farClip = 150.0f;
  bool lightOn = false;  // the flashlight; off, or none: only lamps and glows light the way
  engine::Vector3 lightPosition{0.0f};
  engine::Vector3 lightDirection{0.0f, 0.0f, 1.0f};
  float lightRange = 0.0f;
  float lightHalfAngle = 0.0f;               // degrees, half the cone
  const engine::Light* light = nullptr;      // the flashlight itself, not another lamp
  const engine::GameObject* self = nullptr;  // the viewer's body: never seen, never in the way

  // The eye of `camera` with `flashlight` (may be null) and the screen's aspect.
  static Eye Of(const engine::Camera& camera, const engine::Light* flashlight, float aspect,
                const engine::GameObject* self);
};

enum class SightingKind { Page, Battery, Structure, Boundary, Stalker };

struct Sighting {
  SightingKind kind = SightingKind::Structure;
  // The object seen; for a structure the landmark it belongs to (its topmost
  // object below the scene's root), so the parts of a house are one house.
  std::uint64_t id = 0;
  std::string name;  // items: the tag; structures: the landmark's name
  // Items and the stalker: where they stand. Structures and boundaries: the
  // point the ray met.
  engine::Vector3 position{0.0f};
  // Structures: the part seen, as an axis-aligned box.
  engine::Vector3 boundsMin{0.0f};
  engine::Vector3 boundsMax{0.0f};
  // Boundaries: the wall's face, level, turned towards the eye. Items: the way
  // they face (a page faces away from what it hangs on).
  engine::Vector3 normal{0.0f};
  float distance = 0.0f;  // from the eye
};

class Sight {
 public:
  // Past this the fog leaves less than a twentieth of a thing's light.
  static constexpr float kFogSight = 38.0f;
  // A page is a hand's breadth of paper: past this the beam does not pick it out.
  static constexpr float kSmallThingSight = 20.0f;
  // Shapes this near are made out in the dark, without a light.
  static constexpr float kDarkSight = 2.0f;
  // The stalker's silhouette against the mist reads up to this far.
  static constexpr float kSilhouetteSight = 25.0f;
  // A solid wider than this (horizontally) is the ground or a boundary, not a landmark.
  static constexpr float kLandmarkSpan = 30.0f;
  // The fan of rays through the beam: this many across, and this many up and down.
  static constexpr int kFanColumns = 7;
  static constexpr int kFanRows = 3;

  // Everything in view from `eye` in `world`.
  static std::vector<Sighting> Look(const Eye& eye, engine::World& world);

  // Inside the camera's frustum and within sight of the fog.
  static bool InFrustum(const Eye& eye, const engine::Vector3& point);
  // Inside the flashlight's cone, within its range (and the fog's).
  static bool InBeam(const Eye& eye, const engine::Vector3& point);
  // Nothing solid between the eye and `point` but `target` itself (or its parts).
  static bool Clear(const Eye& eye, const engine::Vector3& point, const engine::GameObject* target);
};

}  // namespace game
