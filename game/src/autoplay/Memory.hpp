// What the exploring player knows: only what it has seen (through Sight) and
// where it has been and looked. Nothing here reads the world except to check
// that a remembered thing is still where it was, by looking there again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Math.hpp"
#include "game/Sight.hpp"

namespace game::autoplay {

using engine::Vector3;

struct KnownItem {
  std::uint64_t id = 0;
  std::string tag;
  Vector3 position{0.0f};
  Vector3 facing{0.0f};
  bool battery = false;
};

// A solid part of a landmark, as the beam showed it.
struct KnownPart {
  Vector3 least{0.0f};
  Vector3 most{0.0f};
};

struct KnownLandmark {
  std::uint64_t id = 0;
  std::string name;
  std::vector<KnownPart> parts;
  std::vector<Vector3> searchedSpots;  // where it stood and lit the walls (or could not stand)
  bool searched = false;
  // Its middle, from the parts seen so far.
  Vector3 Centre() const;
};

// How far from the stalker the player stood somewhere, told by the screen's tearing.
struct Reading {
  Vector3 at;
  float distance;
};

// Where the stalker most likely stands, from readings taken at different
// places while it stood still; none when they do not pin it down (too few,
// too close together, along one line so that two places fit, or they do not
// agree because it jumped meanwhile).
std::optional<Vector3> Locate(const std::vector<Reading>& readings);

class Memory {
 public:
  // A square of ground, for where the explorer has been and looked.
  static constexpr float kCell = 6.0f;
  // How far the beam shows the ground well enough to call it looked at.
  static constexpr float kLookedReach = 24.0f;
  // Seen longer ago than this, the stalker may be anywhere (it jumps).
  static constexpr double kStalkerMemory = 12.0;

  // Takes in one look from `eye`, the feet at `feet`.
  void Remember(const std::vector<Sighting>& seen, const Eye& eye, const Vector3& feet, double now);

  const std::vector<KnownItem>& items() const { return items_; }
  void ForgetItem(std::uint64_t id);
  std::vector<KnownLandmark>& landmarks() { return landmarks_; }
  const std::vector<KnownLandmark>& landmarks() const { return landmarks_; }
  // Ever seen, taken or not.
  bool EverSaw(std::uint64_t id) const { return everSeen_.count(id) != 0; }

  std::optional<Vector3> Stalker(double now) const;
  double stalkerSeenAt() const { return stalkerSeenAt_; }
  void ForgetStalker() { stalkerSeenAt_ = -1e9; }
  // Placed without seeing it (see Locate).
  void SenseStalker(const Vector3& at, double now) {
    stalker_ = at;
    stalkerSeenAt_ = now;
  }
  // Everything looked at and nothing left to find: look at it all again.
  void StartOver();

  bool Looked(const Vector3& point) const { return looked_.count(Key(point)) != 0; }
  // Behind a boundary wall seen from this side.
  bool Beyond(const Vector3& point) const;
  void MarkUnreachable(const Vector3& point) { unreachable_.insert(Key(point)); }
  bool Unreachable(const Vector3& point) const { return unreachable_.count(Key(point)) != 0; }
  // The middle of the cell `point` lies in.
  static Vector3 CellCentre(const Vector3& point);
  std::size_t lookedCells() const { return looked_.size(); }

 private:
  struct Barrier {
    std::uint64_t id;
    Vector3 point;
    Vector3 normal;
  };
  static std::int64_t Key(const Vector3& point);
  void RememberStructure(const Sighting& s);
  void MarkLooked(const Eye& eye, const Vector3& feet);

  std::vector<KnownItem> items_;
  std::unordered_set<std::uint64_t> everSeen_;
  std::vector<KnownLandmark> landmarks_;
  std::unordered_map<std::uint64_t, std::size_t> landmarkOf_;  // object seen -> landmark
  std::vector<Barrier> barriers_;
  std::unordered_set<std::int64_t> looked_;
  std::unordered_set<std::int64_t> unreachable_;
  Vector3 stalker_{0.0f};
  double stalkerSeenAt_ = -1e9;
};

}  // namespace game::autoplay
