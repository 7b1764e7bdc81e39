// NavMeshAgent: walks its object along the navigation mesh towards a
// destination, at `speed` metres per second of scaled time.
//
// The object's position is the agent's feet, on the mesh. SetDestination
// plans a path and the agent follows it in Update unless `isStopped`; it
// stops by itself within `stoppingDistance` of the end. Stop() keeps the path
// so that Resume() goes on along it; Warp() jumps to a point, dropping it.
#pragma once

#include <vector>

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {

class NavMeshAgent final : public Component {
 public:
  float speed = 3.5f;
  float stoppingDistance = 0.0f;
  bool isStopped = false;

  // Plans a path from where the agent stands; false (the old path kept) when
  // either end is off the mesh.
  bool SetDestination(const Vector3& target);
  // Halts where it is; the path stays for Resume().
  void Stop() { isStopped = true; }
  void Resume() { isStopped = false; }
  // Moves at once to the mesh point nearest `position` (within the agent
  // height), dropping the path; false, and no move, when there is none.
  bool Warp(const Vector3& position);
  void ResetPath();

  bool hasPath() const { return next_ < corners_.size(); }
  const Vector3& destination() const { return destination_; }
  // Along the path, from the agent to its end; 0 without a path.
  float remainingDistance() const;
  // The corners still ahead.
  std::vector<Vector3> pathCorners() const;

  void Update() override;

 private:
  std::vector<Vector3> corners_;
  std::size_t next_ = 0;
  Vector3 destination_{0.0f};
};

}  // namespace engine
