// How the built-in player gets about: paths round the stalker, walking with
// the keys while the mouse turns the view, getting unstuck, aiming.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "autoplay/Headings.hpp"
#include "engine/Clock.hpp"
#include "engine/Engine.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/GameObject.hpp"
#include "engine/GlitchEffect.hpp"
#include "engine/NavMesh.hpp"
#include "engine/Physics.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"
#include "game/Actions.hpp"
#include "game/AutoPlayer.hpp"
#include "game/GameManager.hpp"

namespace game {

using namespace autoplay;
using engine::Action;

bool AutoPlayer::InSight(const Vector3& eye, const engine::GameObject& item) const {
  const Vector3 toItem = item.transform().position() - eye;
  const float distance = glm::length(toItem);
  if (distance < 1e-3f) return true;
  const auto hit =
      engine::Physics::Raycast(eye, toItem / distance, distance + 0.5f, &controller_->gameObject());
  return hit && hit->gameObject == &item;
}

Vector3 AutoPlayer::StandPoint(const engine::GameObject& item) const {
  return StandPoint(item.transform().position(), item.transform().forward(),
                    [&](const Vector3& eye) { return InSight(eye, item); });
}

Vector3 AutoPlayer::StandPoint(const Vector3& position, Vector3 facing,
                               const std::function<bool(const Vector3& eye)>& seen) const {
  // Where to stand to take it: in front of it (a page faces away from what
  // it hangs on), else anywhere round it, with a clear view of it.
  facing.y = 0.0f;
  facing = glm::length(facing) > 1e-3f ? glm::normalize(facing) : Vector3(0, 0, 1);
  const float eyeHeight = look_->transform().position().y - controller_->transform().position().y;
  std::optional<Vector3> fallback;
  for (int i = 0; i < 10; ++i) {
    Vector3 direction = facing;
    if (i == 1) direction = -facing;
    if (i >= 2) {
      const float angle = static_cast<float>(i - 2) * 45.0f / kRadToDeg;
      direction = {std::sin(angle), 0.0f, std::cos(angle)};
    }
    const auto ground = engine_.navMesh().NearestPoint(position + direction * kStandOff, 1.2f);
    if (!ground) continue;
    if (!fallback) fallback = *ground;
    if (seen(*ground + Vector3(0.0f, eyeHeight, 0.0f))) return *ground;
  }
  return fallback.value_or(position);
}

bool AutoPlayer::FollowPath(const Vector3& goal, float distance) {
  const Vector3 feet = controller_->transform().position();
  const std::uint64_t frame = engine_.clock().nextFrame();
  if (path_.empty() || frame - planFrame_ > 60) {
    path_ = Plan(feet, goal);
    corner_ = 1;
    planFrame_ = frame;
    // The mesh does not reach it: try another one and come back later.
    if (path_.empty() || HorizontalDistance(path_.back(), goal) > 1.5f) {
      path_.clear();
      return false;
    }
  }
  while (corner_ + 1 < path_.size() && HorizontalDistance(feet, path_[corner_]) < 0.8f) ++corner_;
  const Vector3 next = corner_ < path_.size() ? path_[corner_] : goal;

  const double now = Now();
  if (now < escapeUntil_) {
    // Held up (a wall, the stalker in the way): walk off in the way chosen.
    Hold(actions::Run, false);
    Walk(escape_, ViewYaw(YawOf(escape_)));
    return true;
  }
  Vector3 heading = KeepClear(next - feet);
  heading.y = 0.0f;
  const bool straight = Walk(heading, ViewYaw(YawOf(heading)));
  const bool breath = manager_->stamina > 50.0f || (Holding(actions::Run) && manager_->stamina > 5.0f);
  Hold(actions::Run, straight && distance > 12.0f && breath);

  // Not getting anywhere for a second and a half: pick a way out.
  if (now - stuckSince_ > 1.5) {
    if (HorizontalDistance(feet, lastPosition_) < 0.5f) {
      escape_ = WayOut(feet);
      escapeUntil_ = now + 1.5;
      path_.clear();
    }
    stuckSince_ = now;
    lastPosition_ = feet;
  }
  return true;
}

namespace {

// The nearest the polyline comes to `point`, horizontally.
float ClosestApproach(const std::vector<Vector3>& path, const Vector3& point) {
  float closest = 1e9f;
  for (std::size_t i = 1; i < path.size(); ++i) {
    Vector3 a = path[i - 1], b = path[i], p = point;
    a.y = b.y = p.y = 0.0f;
    const Vector3 ab = b - a;
    const float t =
        glm::dot(ab, ab) > 1e-6f ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
    closest = std::min(closest, glm::length(a + ab * t - p));
  }
  return closest;
}

float Length(const std::vector<Vector3>& path) {
  float total = 0.0f;
  for (std::size_t i = 1; i < path.size(); ++i) total += glm::distance(path[i - 1], path[i]);
  return total;
}

}  // namespace

std::vector<Vector3> AutoPlayer::Plan(const Vector3& from, const Vector3& to) {
  auto& mesh = engine_.navMesh();
  std::vector<Vector3> direct = mesh.FindPath(from, to, 4.0f);
  const std::optional<Vector3> stalker = Stalker();
  if (!stalker || direct.size() < 2) return direct;
  const Vector3 danger = *stalker;
  // A path past the stalker is no path: go round it by a point well clear of
  // it, the shortest way that stays clear.
  const float clearance = kKeepClear - 2.0f;
  if (HorizontalDistance(from, danger) < clearance || ClosestApproach(direct, danger) >= clearance)
    return direct;
  std::vector<Vector3> best;
  float bestLength = 1e9f;
  for (int i = 0; i < 8; ++i) {
    const float angle = static_cast<float>(i) * 45.0f / kRadToDeg;
    const auto via =
        mesh.NearestPoint(danger + Vector3(std::sin(angle), 0.0f, std::cos(angle)) * 18.0f, 4.0f);
    if (!via) continue;
    std::vector<Vector3> first = mesh.FindPath(from, *via, 4.0f);
    std::vector<Vector3> second = mesh.FindPath(*via, to, 4.0f);
    if (first.size() < 2 || second.size() < 2 || HorizontalDistance(first.back(), *via) > 1.0f ||
        HorizontalDistance(second.back(), to) > 1.5f)
      continue;
    if (ClosestApproach(first, danger) < clearance || ClosestApproach(second, danger) < clearance) continue;
    first.insert(first.end(), second.begin() + 1, second.end());
    const float length = Length(first);
    if (length < bestLength) {
      bestLength = length;
      best = std::move(first);
    }
  }
  return best.empty() ? direct : best;
}

Vector3 AutoPlayer::WayOut(const Vector3& feet) {
  // Of sixteen headings, one the mesh goes on along for a few metres,
  // preferring the ones away from the stalker, and a different one each time.
  const std::optional<Vector3> stalker = Stalker();
  Vector3 towards(0.0f);
  if (stalker) {
    towards = *stalker - feet;
    towards.y = 0.0f;
    towards = glm::length(towards) > 1e-3f ? glm::normalize(towards) : Vector3(0.0f);
  }
  ++escapes_;
  Vector3 best(0.0f, 0.0f, 1.0f);
  float bestScore = -1e9f;
  for (int i = 0; i < 16; ++i) {
    const float angle = static_cast<float>((i * 7 + escapes_ * 5) % 16) * 22.5f / kRadToDeg;
    const Vector3 direction(std::sin(angle), 0.0f, std::cos(angle));
    const auto ahead = engine_.navMesh().NearestPoint(feet + direction * 3.0f, 1.0f);
    if (!ahead || HorizontalDistance(*ahead, feet + direction * 3.0f) > 0.5f) continue;
    const float score = -glm::dot(direction, towards) + 0.01f * static_cast<float>(16 - i);
    if (score > bestScore) {
      bestScore = score;
      best = direction;
    }
  }
  return best;
}

Vector3 AutoPlayer::KeepClear(Vector3 heading) const {
  // It catches whoever comes within 5 m: walk round it, never towards it.
  const std::optional<Vector3> stalker = Stalker();
  if (!stalker || glm::length(heading) < 1e-3f) return heading;
  Vector3 toStalker = *stalker - controller_->transform().position();
  toStalker.y = 0.0f;
  const float distance = glm::length(toStalker);
  if (distance >= kKeepClear || distance < 1e-3f) return heading;
  const Vector3 towards = toStalker / distance;
  heading = glm::normalize(heading);
  const float along = glm::dot(heading, towards);
  if (along > 0.0f) heading -= towards * along;
  heading -= towards * (1.5f * (kKeepClear - distance) / kKeepClear);
  return glm::length(heading) < 1e-3f ? -towards : glm::normalize(heading);
}

float AutoPlayer::ViewYaw(float wantedYaw) const {
  // The screen tears harder the nearer the stalker stands; looking at it then
  // is a stare. Keep it well out of the view while it is that near.
  if (glitch_ == nullptr || !glitch_->enabled() || glitch_->intensity < 0.4f) return wantedYaw;
  const std::optional<Vector3> stalker = Stalker();
  if (!stalker) {
    // Near, by the tearing, but not seen: turn to find it (a glance is no stare).
    return mode_ == Mode::Explore ? YawOf(look_->transform().forward()) + 90.0f : wantedYaw;
  }
  const float stalkerYaw = YawOf(*stalker - look_->transform().position());
  const float off = WrapDegrees(wantedYaw - stalkerYaw);
  if (std::abs(off) >= kLookAway) return wantedYaw;
  return stalkerYaw + (off < 0.0f ? -kLookAway : kLookAway);
}

bool AutoPlayer::Walk(const Vector3& direction, float viewYaw) {
  const engine::Transform& eye = look_->transform();
  const float currentYaw = YawOf(eye.forward());
  Turn(WrapDegrees(viewYaw - currentYaw), -PitchOf(eye.forward()));
  if (glm::length(direction) < 1e-3f) {
    StopWalking(false);
    return false;
  }
  // The keys that move along `direction` as the view is turned now.
  const float relative = WrapDegrees(YawOf(direction) - currentYaw);
  Hold(actions::MoveForward, std::abs(relative) < 67.5f);
  Hold(actions::MoveBack, std::abs(relative) > 112.5f);
  Hold(actions::MoveRight, relative > 22.5f && relative < 157.5f);
  Hold(actions::MoveLeft, relative < -22.5f && relative > -157.5f);
  return std::abs(relative) < 22.5f;
}

void AutoPlayer::Turn(float yawError, float pitchError) {
  // A person turns fast but not instantly: at most 5 degrees a frame.
  const float degreesPerPixel = std::max(look_->sensitivity * 0.1f, 1e-3f);
  const float yawStep = std::clamp(yawError, -5.0f, 5.0f);
  const float pitchStep = std::clamp(pitchError, -3.0f, 3.0f);
  // The mouse's y grows downwards, as on the screen; a player who inverted
  // the look moves it the other way.
  const bool inverted = look_->input != nullptr && look_->input->invertLook;
  const float up = inverted ? pitchStep : -pitchStep;
  engine_.input().MoveMouse({yawStep / degreesPerPixel, up / degreesPerPixel});
}

bool AutoPlayer::Aim(const Vector3& target) {
  const engine::Transform& eye = look_->transform();
  const Vector3 forward = eye.forward();
  const Vector3 toTarget = target - eye.position();
  const float yawError = WrapDegrees(YawOf(toTarget) - YawOf(forward));
  const float pitchError = PitchOf(toTarget) - PitchOf(forward);
  Turn(yawError, pitchError);
  return std::abs(yawError) < 1.5f && std::abs(pitchError) < 1.5f;
}

}  // namespace game
