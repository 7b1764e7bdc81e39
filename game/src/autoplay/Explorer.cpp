// The exploring built-in player: what it does with what it has seen. Every
// fact it acts on comes from its Memory, which is filled only by Sight.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "autoplay/Headings.hpp"
#include "autoplay/Memory.hpp"
#include "engine/Application.hpp"
#include "engine/Camera.hpp"
#include "engine/Clock.hpp"
#include "engine/Engine.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/GameObject.hpp"
#include "engine/GlitchEffect.hpp"
#include "engine/Light.hpp"
#include "engine/Log.hpp"
#include "engine/NavMesh.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"
#include "game/Actions.hpp"
#include "game/AutoPlayer.hpp"
#include "game/FlashLightSystems.hpp"
#include "game/GameManager.hpp"
#include "game/Sight.hpp"

namespace game {

using namespace autoplay;
using engine::Action;

namespace {

constexpr float kWallStandOff = 2.5f;      // how far from a wall it stands to light it
constexpr float kWallSpacing = 4.0f;       // between the places it lights one wall from
constexpr float kSweep = 2.0f;             // it lights this far left and right of the wall ahead, m
constexpr float kLegLength = 18.0f;        // a walk into new ground between looks round
constexpr float kLookRoundSpacing = 8.0f;  // it looks round again once this far from the last time
constexpr double kSearchPatience = 120.0;  // seconds on one landmark before it gives up on it
constexpr double kStandPatience = 15.0;    // seconds to reach one place by a wall
constexpr double kLegPatience = 20.0;      // seconds to walk one leg
constexpr double kItemPatience = 40.0;     // seconds to take the items lying in one place
constexpr float kOneErrand = 15.0f;        // items this near each other lie in one place
constexpr float kRetreatTearing = 0.55f;   // this much tearing, the stalker unseen: back off
constexpr float kSenseTearing = 0.3f;      // from this much tearing on, it works out where the stalker is
constexpr double kTrailMemory = 20.0;      // seconds of its own way it remembers
constexpr double kReadingMemory = 8.0;     // the tearing of the last seconds tells where the stalker is

struct Stand {
  Vector3 ground;  // where to stand
  Vector3 wall;    // the point of the wall ahead, at a page's height
  Vector3 along;   // the way along the wall
};

bool IsWall(const KnownPart& part) { return part.least.y <= 1.0f && part.most.y >= 1.2f; }

bool Near(const std::vector<Vector3>& spots, const Vector3& point, float distance) {
  return std::any_of(spots.begin(), spots.end(),
                     [&](const Vector3& spot) { return HorizontalDistance(spot, point) < distance; });
}

// The places round a landmark's walls it has not lit yet: along each side of
// each part that stands at a page's height, every few metres, out in front
// of the side where another part does not stand and the ground is walkable.
std::vector<Stand> Stands(const KnownLandmark& landmark, engine::NavMeshWorld& mesh) {
  std::vector<Stand> stands;
  for (const KnownPart& part : landmark.parts) {
    if (!IsWall(part)) continue;  // a roof or a crate
    const Vector3 middle = (part.least + part.most) * 0.5f;
    const Vector3 half = (part.most - part.least) * 0.5f;
    const float height = std::clamp(1.4f, part.least.y, part.most.y);
    const Vector3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& normal : normals) {
      const Vector3 along(normal.z, 0.0f, normal.x);
      const float length = 2.0f * (std::abs(along.x) * half.x + std::abs(along.z) * half.z);
      const Vector3 face =
          Vector3(middle.x, height, middle.z) + normal * (normal.x != 0.0f ? half.x : half.z);
      const int count = std::max(1, static_cast<int>(std::lround(length / kWallSpacing)));
      for (int k = 0; k < count; ++k) {
        const float t = -0.5f * length + (static_cast<float>(k) + 0.5f) * length / static_cast<float>(count);
        const Vector3 wall = face + along * t;
        Vector3 ground = wall + normal * kWallStandOff;
        ground.y = part.least.y;
        const bool blocked =
            std::any_of(landmark.parts.begin(), landmark.parts.end(), [&](const KnownPart& other) {
              return &other != &part && other.least.y <= 1.0f && ground.x > other.least.x - 0.6f &&
                     ground.x < other.most.x + 0.6f && ground.z > other.least.z - 0.6f &&
                     ground.z < other.most.z + 0.6f;
            });
        if (blocked || Near(landmark.searchedSpots, ground, 2.0f)) continue;
        const auto snapped = mesh.NearestPoint(ground, 1.5f);
        if (!snapped || Near(landmark.searchedSpots, *snapped, 2.0f)) continue;
        stands.push_back({*snapped, wall, along});
      }
    }
  }
  return stands;
}

}  // namespace

void AutoPlayer::Perceive(double now) {
  const auto* camera = look_->gameObject().GetComponent<engine::Camera>();
  if (camera == nullptr) return;
  const auto& screen = engine_.application();
  const float aspect =
      static_cast<float>(screen.screenWidth) / static_cast<float>(std::max(screen.screenHeight, 1));
  const Eye eye = Eye::Of(*camera, flashlight_ != nullptr ? flashlight_->light : nullptr, aspect,
                          &controller_->gameObject());
  const std::vector<Sighting> seen = Sight::Look(eye, world());
  sawStalker_ = std::any_of(seen.begin(), seen.end(),
                            [](const Sighting& s) { return s.kind == SightingKind::Stalker; });
  if (sawStalker_) seenSinceMove_ = true;  // for the report only
  memory_->Remember(seen, eye, controller_->transform().position(), now);

  // The tearing tells how near the stalker stands: a place remembered for it
  // that does not fit is out of date (it has jumped). The tearing of this
  // frame was set before the stalker's jump in it, hence the grace.
  const auto there = memory_->Stalker(now);
  if (!there || glitch_ == nullptr || !glitch_->enabled() || now - memory_->stalkerSeenAt() < 0.3) return;
  const float distance = glm::distance(*there, controller_->transform().position());
  const float tearing = glitch_->intensity;
  const bool fits = tearing <= 0.0f   ? distance >= 26.0f
                    : tearing >= 1.0f ? distance <= 9.0f
                                      : std::abs(distance - (5.0f + 25.0f * (1.0f - tearing))) < 4.0f;
  if (!fits) memory_->ForgetStalker();
}

void AutoPlayer::Explore(double now) {
  Perceive(now);
  ReportExploring(now);
  const Vector3 eye = look_->transform().position();
  const Vector3 feet = controller_->transform().position();
  NoteTaken();
  if (Retreat(now)) {
    hasLeg_ = false;
    standPhase_ = 0;
    return;
  }
  std::erase_if(skipped_, [now](const Skip& skip) { return skip.until <= now; });
  if (const KnownItem* item = ItemToTake(eye)) {
    hasLeg_ = false;
    standPhase_ = 0;
    const KnownItem chosen = *item;
    TakeKnown(chosen, now);
    return;
  }
  targetId_ = 0;
  if (KnownLandmark* landmark = LandmarkToSearch(feet)) {
    hasLeg_ = false;
    Search(*landmark, now);
    return;
  }
  searchId_ = 0;
  Wander(now);
}

void AutoPlayer::ReportExploring(double now) {
  // A line every ten seconds, for whoever tunes the level from a run's log.
  if (now - lastReport_ < 10.0) return;
  lastReport_ = now;
  const Vector3 at = controller_->transform().position();
  int searched = 0;
  for (const KnownLandmark& known : memory_->landmarks()) searched += known.searched ? 1 : 0;
  char line[240];
  std::snprintf(
      line, sizeof line,
      "Autoplay: at (%.1f, %.1f), %d pages, %s; %zu landmarks seen, %d searched, %zu items in mind, %zu "
      "cells looked at; the stalker %s.",
      at.x, at.z, pages_,
      targetId_ != 0   ? "taking an item"
      : searchId_ != 0 ? "searching a landmark"
                       : "exploring",
      memory_->landmarks().size(), searched, memory_->items().size(), memory_->lookedCells(),
      memory_->Stalker(now) ? "in mind" : "unseen");
  engine::Log::Info(line);
}

void AutoPlayer::NoteTaken() {
  // The count on the screen says the item in hand was taken.
  const int spares = flashlight_ != nullptr ? flashlight_->BatteryCount : 0;
  const auto& items = memory_->items();
  if (auto target =
          std::find_if(items.begin(), items.end(), [&](const KnownItem& i) { return i.id == targetId_; });
      target != items.end() && (target->battery ? spares > batteries_ : pages_ > takenPages_)) {
    memory_->ForgetItem(targetId_);
    targetId_ = 0;
    path_.clear();
  }
  batteries_ = spares;
  takenPages_ = pages_;
}

const KnownItem* AutoPlayer::ItemToTake(const Vector3& eye) const {
  // The nearest page, or a battery when the light needs one or it is nearer.
  const KnownItem* page = nullptr;
  const KnownItem* battery = nullptr;
  float pageDistance = 1e9f, batteryDistance = 1e9f;
  for (const KnownItem& item : memory_->items()) {
    if (Skipping(item.id)) continue;
    const float d = HorizontalDistance(eye, item.position);
    float& best = item.battery ? batteryDistance : pageDistance;
    if (d < best) {
      best = d;
      (item.battery ? battery : page) = &item;
    }
  }
  const bool wantBattery = flashlight_ != nullptr && flashlight_->BatteryCount == 0 &&
                           (flashlight_->EnergyValue < 30.0f || flashlight_->LockLight);
  return battery != nullptr && (wantBattery || page == nullptr || batteryDistance < pageDistance) ? battery
                                                                                                  : page;
}

KnownLandmark* AutoPlayer::LandmarkToSearch(const Vector3& feet) {
  // The nearest landmark seen and not yet searched.
  KnownLandmark* landmark = nullptr;
  float landmarkDistance = 1e9f;
  for (KnownLandmark& known : memory_->landmarks()) {
    if (known.searched || Skipping(known.id)) continue;
    const float d = HorizontalDistance(feet, known.Centre());
    if (d < landmarkDistance) {
      landmarkDistance = d;
      landmark = &known;
    }
  }
  return landmark;
}

bool AutoPlayer::Retreat(double now) {
  // The stalker does not walk, and the screen tears by how near it stands:
  // readings from a few places tell where it is, and where the tearing was
  // weakest lately is farther from it.
  const Vector3 feet = controller_->transform().position();
  const float tearing = glitch_ != nullptr && glitch_->enabled() ? glitch_->intensity : 0.0f;
  if (trail_.empty() || now - trail_.back().time >= 0.2) ReadTearing(now, feet, tearing);
  if (tearing < kRetreatTearing || memory_->Stalker(now)) {
    fleeUntil_ = 0.0;
    return false;
  }
  // Off it goes for a few seconds, the way the tearing fell lately; when
  // that makes it worse, the other way round.
  if (now >= fleeUntil_ || tearing > fleeTearing_ + 0.08f) {
    const bool worse = now < fleeUntil_;
    Vector3 downhill = DownTheTearing(now);
    if (worse || glm::length(downhill) < 1e-4f) {
      const Vector3 back = -flight_;
      downhill = glm::length(back) > 0.5f ? Vector3(-back.z, 0.0f, back.x) : -look_->transform().forward();
    }
    downhill.y = 0.0f;
    flight_ = engine::Normalized(downhill);
    if (glm::length(flight_) < 0.5f) flight_ = Vector3(0.0f, 0.0f, 1.0f);
    fleeUntil_ = now + 2.5;
    fleeTearing_ = tearing;
    path_.clear();
  }
  const auto ground = engine_.navMesh().NearestPoint(feet + flight_ * 8.0f, 4.0f);
  if (!ground || !FollowPath(*ground, 20.0f)) {
    fleeUntil_ = 0.0;
    flight_ = Vector3(-flight_.z, 0.0f, flight_.x);
  }
  return true;
}

void AutoPlayer::ReadTearing(double now, const Vector3& feet, float tearing) {
  // A leap in the tearing without a step: it jumped, the old readings are void.
  if (!trail_.empty() && std::abs(tearing - trail_.back().tearing) > 0.15f &&
      HorizontalDistance(feet, trail_.back().at) < 1.0f)
    trail_.clear();
  trail_.push_back({feet, tearing, now});
  std::erase_if(trail_, [now](const Crumb& crumb) { return now - crumb.time > kTrailMemory; });
  if (tearing >= kSenseTearing && !memory_->Stalker(now)) {
    std::vector<Reading> readings;
    for (const Crumb& crumb : trail_)
      if (now - crumb.time <= kReadingMemory && crumb.tearing > 0.02f && crumb.tearing < 0.98f)
        readings.push_back({crumb.at, 5.0f + 25.0f * (1.0f - crumb.tearing)});
    if (const auto there = Locate(readings)) memory_->SenseStalker(Vector3(there->x, feet.y, there->z), now);
  }
}

Vector3 AutoPlayer::DownTheTearing(double now) const {
  Vector3 mean(0.0f);
  float meanTearing = 0.0f;
  int count = 0;
  for (const Crumb& crumb : trail_)
    if (now - crumb.time <= kReadingMemory) {
      mean += crumb.at;
      meanTearing += crumb.tearing;
      ++count;
    }
  mean /= static_cast<float>(std::max(count, 1));
  meanTearing /= static_cast<float>(std::max(count, 1));
  // The tearing's slope over the ground, by least squares.
  float xx = 0.0f, xz = 0.0f, zz = 0.0f, xt = 0.0f, zt = 0.0f;
  for (const Crumb& crumb : trail_) {
    if (now - crumb.time > kReadingMemory) continue;
    const float x = crumb.at.x - mean.x, z = crumb.at.z - mean.z, t = crumb.tearing - meanTearing;
    xx += x * x;
    xz += x * z;
    zz += z * z;
    xt += x * t;
    zt += z * t;
  }
  const float determinant = xx * zz - xz * xz;
  if (std::abs(determinant) > 1e-3f)
    return -Vector3((zz * xt - xz * zt) / determinant, 0.0f, (xx * zt - xz * xt) / determinant);
  if (xx + zz > 1.0f) {
    // Along one line only: down the slope along it.
    const Vector3 line = engine::Normalized(Vector3(xx, 0.0f, xz + zz));
    return -line * (line.x * xt + line.z * zt);
  }
  return Vector3(0.0f);
}

void AutoPlayer::TakeKnown(const KnownItem& item, double now) {
  Eye from;
  from.self = &controller_->gameObject();
  if (item.id != targetId_) {
    targetId_ = item.id;
    // Items lying together are one errand: going from one to the next does
    // not start its patience again.
    if (HorizontalDistance(item.position, errand_) > kOneErrand) {
      errand_ = item.position;
      targetSince_ = now;
    }
    standPoint_ = StandPoint(item.position, item.facing, [&](const Vector3& eye) {
      from.position = eye;
      return Sight::Clear(from, item.position, nullptr);
    });
    path_.clear();
  }
  if (now - targetSince_ > kItemPatience) {
    for (const KnownItem& other : memory_->items())
      if (HorizontalDistance(other.position, errand_) <= kOneErrand)
        skipped_.push_back({other.id, now + 60.0});
    targetId_ = 0;
    errand_ = Vector3(1e9f);
    return;
  }
  from.position = look_->transform().position();
  const Vector3 feet = controller_->transform().position();
  const float distance = HorizontalDistance(from.position, item.position);
  if (HorizontalDistance(feet, standPoint_) < 0.5f ||
      (distance < kReach && Sight::Clear(from, item.position, nullptr))) {
    Hold(actions::Run, false);
    const Vector3 toItem = item.position - from.position;
    const Vector3 away = KeepClear(toItem);
    if (glm::dot(away, toItem) < 0.0f) {
      Walk(away, ViewYaw(YawOf(toItem)));
      return;
    }
    StopWalking(false);
    const std::uint64_t frame = engine_.clock().nextFrame();
    if (Aim(item.position) && frame - lastTakeFrame_ > 20) {
      Tap(actions::Take);
      lastTakeFrame_ = frame;
    }
    return;
  }
  if (!FollowPath(standPoint_, distance)) {
    skipped_.push_back({targetId_, now + 60.0});
    targetId_ = 0;
  }
}

void AutoPlayer::Search(KnownLandmark& landmark, double now) {
  if (landmark.id != searchId_) {
    searchId_ = landmark.id;
    searchSince_ = now;
    standPhase_ = 0;
    path_.clear();
  }
  if (now - searchSince_ > kSearchPatience) {
    landmark.searched = true;
    return;
  }
  const Vector3 feet = controller_->transform().position();
  if (standPhase_ == 0) {
    const std::vector<Stand> stands = Stands(landmark, engine_.navMesh());
    if (stands.empty()) {
      // Only a glow seen so far: go up to it and see what it is.
      const bool walls = std::any_of(landmark.parts.begin(), landmark.parts.end(), IsWall);
      const Vector3 centre = landmark.Centre();
      if (!walls && HorizontalDistance(feet, centre) > 6.0f) {
        const auto ground = engine_.navMesh().NearestPoint(Vector3(centre.x, feet.y, centre.z), 8.0f);
        if (ground && FollowPath(*ground, HorizontalDistance(feet, *ground))) return;
      }
      landmark.searched = true;
      return;
    }
    const Stand* nearest = &stands.front();
    for (const Stand& stand : stands)
      if (HorizontalDistance(feet, stand.ground) < HorizontalDistance(feet, nearest->ground))
        nearest = &stand;
    if (HorizontalDistance(nearest->ground, stand_) > 0.5f) {
      stand_ = nearest->ground;
      standSince_ = now;
      path_.clear();
    }
    standWall_ = nearest->wall;
    standAlong_ = nearest->along;
    const float distance = HorizontalDistance(feet, stand_);
    if (distance > 0.7f) {
      if (now - standSince_ > kStandPatience || !FollowPath(stand_, distance))
        landmark.searchedSpots.push_back(stand_);
      return;
    }
    standPhase_ = 1;
    standSince_ = now;
  }
  // At the wall: light it ahead, then to the left and to the right.
  StopWalking(true);
  const float side = standPhase_ == 2 ? -kSweep : standPhase_ == 3 ? kSweep : 0.0f;
  if (Aim(standWall_ + standAlong_ * side) || now - standSince_ > 0.8) {
    ++standPhase_;
    standSince_ = now;
    if (standPhase_ > 3) {
      landmark.searchedSpots.push_back(stand_);
      standPhase_ = 0;
    }
  }
}

void AutoPlayer::Wander(double now) {
  const Vector3 feet = controller_->transform().position();
  if (turnLeft_ > 0.0f) {
    // Looking round: a full turn, the beam level, standing still.
    StopWalking(true);
    Turn(5.0f, -PitchOf(look_->transform().forward()));
    turnLeft_ -= 5.0f;
    return;
  }
  const bool arrived = hasLeg_ && HorizontalDistance(feet, legGoal_) < 2.0f;
  if (!hasLeg_ || arrived || now - legSince_ > kLegPatience) {
    if (hasLeg_ && !arrived) memory_->MarkUnreachable(legGoal_);
    hasLeg_ = false;
    if (HorizontalDistance(feet, lookedRoundAt_) > kLookRoundSpacing) {
      lookedRoundAt_ = feet;
      turnLeft_ = 360.0f;
      return;
    }
    if (!ChooseLeg(feet)) {
      StopWalking(true);
      return;
    }
    hasLeg_ = true;
    legSince_ = now;
    path_.clear();
  }
  // It runs while it has breath: the leg goes on into ground not yet seen.
  if (!FollowPath(legGoal_, HorizontalDistance(feet, legGoal_) + 12.0f)) {
    memory_->MarkUnreachable(legGoal_);
    hasLeg_ = false;
  }
}

bool AutoPlayer::ChooseLeg(const Vector3& feet) {
  auto& mesh = engine_.navMesh();
  // Of sixteen headings, the one with the most ground not yet looked at
  // along it, keeping on the way it went.
  Vector3 best(0.0f);
  float bestScore = -1e9f;
  for (int i = 0; i < 16; ++i) {
    const float angle = static_cast<float>(i) * 22.5f / kRadToDeg;
    const Vector3 heading(std::sin(angle), 0.0f, std::cos(angle));
    if (memory_->Beyond(feet + heading * 6.0f)) continue;
    float novelty = 0.0f;
    for (int k = 1; k <= 6; ++k) {
      const Vector3 point = feet + heading * (6.0f * static_cast<float>(k));
      if (memory_->Beyond(point)) break;
      if (!memory_->Looked(point) && !memory_->Unreachable(point))
        novelty += 1.0f - 0.1f * static_cast<float>(k);
    }
    if (novelty <= 0.0f) continue;
    const float score = novelty + 0.6f * glm::dot(heading, legHeading_);
    if (score > bestScore) {
      bestScore = score;
      best = heading;
    }
  }
  if (bestScore > -1e9f) {
    for (float length : {kLegLength, 12.0f, 6.0f}) {
      const Vector3 goal = feet + best * length;
      if (memory_->Beyond(goal)) continue;
      const auto ground = mesh.NearestPoint(goal, 3.0f);
      if (ground && !memory_->Unreachable(*ground)) {
        legGoal_ = *ground;
        legHeading_ = best;
        return true;
      }
    }
    memory_->MarkUnreachable(feet + best * kLegLength);
    return false;
  }
  // Nothing new near: the nearest ground not yet looked at, farther off.
  const Vector3 centre = Memory::CellCentre(feet);
  for (int ring = 1; ring <= 40; ++ring) {
    std::optional<Vector3> nearest;
    for (int i = -ring; i <= ring; ++i) {
      for (int j = -ring; j <= ring; ++j) {
        if (std::max(std::abs(i), std::abs(j)) != ring) continue;
        const Vector3 cell = centre + Vector3(static_cast<float>(i) * Memory::kCell, 0.0f,
                                              static_cast<float>(j) * Memory::kCell);
        if (memory_->Looked(cell) || memory_->Beyond(cell) || memory_->Unreachable(cell)) continue;
        if (!nearest || HorizontalDistance(cell, feet) < HorizontalDistance(*nearest, feet)) nearest = cell;
      }
    }
    if (!nearest) continue;
    const auto ground = mesh.NearestPoint(*nearest, 3.0f);
    if (!ground) {
      memory_->MarkUnreachable(*nearest);
      return false;
    }
    legGoal_ = *ground;
    legHeading_ = engine::Normalized(Vector3(ground->x - feet.x, 0.0f, ground->z - feet.z));
    return true;
  }
  // All of it looked at, and pages still missing: go over it again.
  memory_->StartOver();
  return false;
}

}  // namespace game
