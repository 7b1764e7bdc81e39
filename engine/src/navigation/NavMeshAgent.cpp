/*
 * Moves an object along a path of corners found on the navigation mesh. SetDestination stores the
 * corners, Update walks them frame by frame by advancing next_, and ResetPath drops them on
 * arrival or after a warp. Distances are measured along the remaining corners, not straight to the
 * goal.
 */
#include "engine/NavMeshAgent.hpp"

#include "engine/Engine.hpp"
#include "engine/NavMesh.hpp"
#include "engine/Reflection.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"

namespace engine {

bool NavMeshAgent::SetDestination(const Vector3& target) {
  std::vector<Vector3> path = Engine::Get().navMesh().FindPath(transform().position(), target);
  // A failed search leaves the previous path in place, so the agent keeps following it.
  if (path.empty()) return false;
  corners_ = std::move(path);
  next_ = 1;  // the first corner is where the agent stands
  // For an unreachable target the path ends at the closest point found, so this can differ from
  // `target`.
  destination_ = corners_.back();
  if (remainingDistance() <= stoppingDistance) ResetPath();
  return true;
}

bool NavMeshAgent::Warp(const Vector3& position) {
  NavMeshWorld& mesh = Engine::Get().navMesh();
  const auto point = mesh.NearestPoint(position, mesh.settings.agentHeight);
  if (!point) return false;
  // The old corners led from the old position; they are dropped only once a landing point is
  // known.
  ResetPath();
  transform().SetPosition(*point);
  return true;
}

void NavMeshAgent::ResetPath() {
  corners_.clear();
  next_ = 0;
}

float NavMeshAgent::remainingDistance() const {
  if (!hasPath()) return 0.0f;
  float total = glm::distance(transform().position(), corners_[next_]);
  for (std::size_t i = next_ + 1; i < corners_.size(); ++i)
    total += glm::distance(corners_[i - 1], corners_[i]);
  return total;
}

std::vector<Vector3> NavMeshAgent::pathCorners() const {
  if (!hasPath()) return {};
  return {corners_.begin() + static_cast<std::ptrdiff_t>(next_), corners_.end()};
}

void NavMeshAgent::Update() {
  if (isStopped || !hasPath()) return;
  // Never walk past the point where the agent would stop anyway.
  float step = std::min(speed * Time::deltaTime(), std::max(0.0f, remainingDistance() - stoppingDistance));
  Vector3 position = transform().position();
  while (step > 0.0f && hasPath()) {
    const Vector3 toCorner = corners_[next_] - position;
    const float length = glm::length(toCorner);
    // The unused part of the step carries on round the corner. A zero-length leg also lands here,
    // which keeps the division below from dividing by zero.
    if (length <= step) {
      position = corners_[next_++];
      step -= length;
    } else {
      position += toCorner * (step / length);
      step = 0.0f;
    }
  }
  transform().SetPosition(position);
  // The small tolerance absorbs rounding that could leave the agent just short of stopping.
  if (remainingDistance() <= stoppingDistance + 1e-4f) ResetPath();
}

ENGINE_REGISTER_COMPONENT(NavMeshAgent) {
  type.Field("speed", &NavMeshAgent::speed)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("isStopped", &NavMeshAgent::isStopped)
      .Method("Stop", &NavMeshAgent::Stop)
      .Method("Resume", &NavMeshAgent::Resume)
      .Method("ResetPath", &NavMeshAgent::ResetPath);
}

}  // namespace engine
