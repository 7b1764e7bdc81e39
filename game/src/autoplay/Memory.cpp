/*
 * Turns what each look brings in into lasting knowledge: items, landmarks, the stalker's last
 * place, barriers and the ground cells already looked at. Remember files the sightings first, then
 * drops items that ought to be in view and are not, and marks the ground last. The player steers
 * by the answers and writes its search progress back into the landmarks. landmarkOf_ refers to
 * landmarks by index, so their order must not change. Locate keeps no state and works from
 * distances alone.
 */
#include "autoplay/Memory.hpp"

#include <algorithm>
#include <cmath>

namespace game::autoplay {

namespace {

// Parts nearer than this to each other belong to one landmark (a crate by a wall).
constexpr float kSameLandmark = 5.0f;

// Zero where the boxes overlap on an axis, so touching parts have no gap. Boxes 3 m apart in x and
// 4 m in z give 5, which is just too far to share a landmark.
float Gap(const KnownPart& a, const KnownPart& b) {
  const float dx = std::max({0.0f, a.least.x - b.most.x, b.least.x - a.most.x});
  const float dz = std::max({0.0f, a.least.z - b.most.z, b.least.z - a.most.z});
  return std::hypot(dx, dz);
}

// The tolerance keeps a part seen again with slightly different bounds from counting as new and
// reopening a finished search.
bool SamePart(const KnownPart& a, const KnownPart& b) {
  return glm::length(a.least - b.least) < 0.2f && glm::length(a.most - b.most) < 0.2f;
}

}  // namespace

std::optional<Vector3> Locate(const std::vector<Reading>& readings) {
  if (readings.size() < 4) return std::nullopt;
  Vector3 least = readings.front().at, most = least;
  for (const Reading& r : readings) {
    least = glm::min(least, r.at);
    most = glm::max(most, r.at);
  }
  // Readings taken almost on one spot fit a whole circle of places, so they must span at least 2
  // m.
  if (std::hypot(most.x - least.x, most.z - least.z) < 2.0f) return std::nullopt;
  // A search over a grid of places round the readings, metre by metre: the
  // place whose distances fit the readings best, and the best fit well away
  // from it (a second answer means the readings cannot tell the two apart).
  const Vector3 centre = (least + most) * 0.5f;
  float reach = 0.0f;
  for (const Reading& r : readings) reach = std::max(reach, r.distance);
  // The place lies within one reading's distance of that reading, and each reading within half the
  // diagonal of the centre, so a grid this wide holds it.
  reach += 0.5f * std::hypot(most.x - least.x, most.z - least.z);
  struct Fit {
    Vector3 at;
    float error;
  };
  std::vector<Fit> fits;
  const int steps = static_cast<int>(std::ceil(reach));
  for (int i = -steps; i <= steps; ++i) {
    for (int j = -steps; j <= steps; ++j) {
      const Vector3 at = centre + Vector3(static_cast<float>(i), 0.0f, static_cast<float>(j));
      float error = 0.0f;
      for (const Reading& r : readings) {
        const float miss = std::hypot(at.x - r.at.x, at.z - r.at.z) - r.distance;
        error += miss * miss;
      }
      // The root mean square miss, in metres, so the limits below do not depend on how many
      // readings there are.
      fits.push_back({at, std::sqrt(error / static_cast<float>(readings.size()))});
    }
  }
  const auto best = std::min_element(fits.begin(), fits.end(),
                                     [](const Fit& a, const Fit& b) { return a.error < b.error; });
  if (best->error > 1.5f) return std::nullopt;
  // Readings along a straight line fit a place on either side equally well: 10 m off the line, the
  // mirror place is 20 m away and the answer is refused.
  for (const Fit& other : fits)
    if (std::hypot(other.at.x - best->at.x, other.at.z - best->at.z) > 5.0f &&
        other.error < best->error + 0.6f)
      return std::nullopt;
  return best->at;
}

// The middle of the box round all parts, not their average; the origin when there are none.
Vector3 KnownLandmark::Centre() const {
  if (parts.empty()) return Vector3(0.0f);
  Vector3 least = parts.front().least, most = parts.front().most;
  for (const KnownPart& p : parts) {
    least = glm::min(least, p.least);
    most = glm::max(most, p.most);
  }
  return (least + most) * 0.5f;
}

std::int64_t Memory::Key(const Vector3& point) {
  const auto x = static_cast<std::int64_t>(std::floor(point.x / kCell));
  const auto z = static_cast<std::int64_t>(std::floor(point.z / kCell));
  // x fills the high half and z the low. The mask keeps the sign bits of a negative z out of the x
  // half.
  return (x << 32) ^ (z & 0xffffffff);
}

Vector3 Memory::CellCentre(const Vector3& point) {
  return {(std::floor(point.x / kCell) + 0.5f) * kCell, point.y,
          (std::floor(point.z / kCell) + 0.5f) * kCell};
}

void Memory::Remember(const std::vector<Sighting>& seen, const Eye& eye, const Vector3& feet, double now) {
  std::vector<std::uint64_t> inView;
  for (const Sighting& s : seen) {
    switch (s.kind) {
      case SightingKind::Page:
      case SightingKind::Battery: {
        inView.push_back(s.id);
        everSeen_.insert(s.id);
        auto known =
            std::find_if(items_.begin(), items_.end(), [&](const KnownItem& i) { return i.id == s.id; });
        // A known item only has its position refreshed; its name and facing stay as first seen.
        if (known == items_.end())
          items_.push_back({s.id, s.name, s.position, s.normal, s.kind == SightingKind::Battery});
        else
          known->position = s.position;
        break;
      }
      case SightingKind::Stalker:
        stalker_ = s.position;
        stalkerSeenAt_ = now;
        break;
      case SightingKind::Structure: RememberStructure(s); break;
      case SightingKind::Boundary:
        // One boundary may show several faces. Normals within about 25 degrees of each other count
        // as the same face.
        if (std::none_of(barriers_.begin(), barriers_.end(), [&](const Barrier& b) {
              return b.id == s.id && glm::dot(b.normal, s.normal) > 0.9f;
            }))
          barriers_.push_back({s.id, s.position, s.normal});
        break;
    }
  }
  // A remembered item that should be in view now and is not has been taken:
  // the place it lay is lit, near, and nothing hides it.
  std::erase_if(items_, [&](const KnownItem& item) {
    if (std::find(inView.begin(), inView.end(), item.id) != inView.end()) return false;
    const float distance = glm::distance(eye.position, item.position);
    // Three quarters of the sight range, so an item at the edge of visibility is not taken for
    // gone.
    return distance < Sight::kSmallThingSight * 0.75f && Sight::InFrustum(eye, item.position) &&
           (Sight::InBeam(eye, item.position) || distance <= Sight::kDarkSight) &&
           Sight::Clear(eye, item.position, nullptr);
  });
  MarkLooked(eye, feet);
}

void Memory::RememberStructure(const Sighting& s) {
  const KnownPart part{s.boundsMin, s.boundsMax};
  // An index equal to the size means no landmark has been found yet.
  std::size_t index = landmarks_.size();
  if (auto known = landmarkOf_.find(s.id); known != landmarkOf_.end()) {
    index = known->second;
  } else {
    for (std::size_t i = 0; i < landmarks_.size() && index == landmarks_.size(); ++i)
      for (const KnownPart& p : landmarks_[i].parts)
        if (Gap(p, part) < kSameLandmark) index = i;
    if (index == landmarks_.size()) landmarks_.push_back({s.id, s.name, {}, {}, false});
    landmarkOf_[s.id] = index;
  }
  KnownLandmark& landmark = landmarks_[index];
  if (std::none_of(landmark.parts.begin(), landmark.parts.end(),
                   [&](const KnownPart& p) { return SamePart(p, part); })) {
    // searchedSpots is kept, so the reopened search goes only to places not yet lit.
    landmark.parts.push_back(part);
    // A new wall seen: it has not been searched yet.
    landmark.searched = false;
  }
}

void Memory::MarkLooked(const Eye& eye, const Vector3& feet) {
  looked_.insert(Key(feet));
  if (!eye.lightOn) return;
  const float reach = std::min({kLookedReach, eye.lightRange, Sight::kFogSight});
  const Vector3 centre = CellCentre(feet);
  const int cells = static_cast<int>(std::ceil(reach / kCell));
  Vector3 along = eye.lightDirection;
  along.y = 0.0f;
  // A beam pointing straight up or down has no heading, and normalizing it would divide by zero.
  if (glm::length(along) < 1e-3f) return;
  along = glm::normalize(along);
  const float cosine = std::cos((eye.lightHalfAngle + 5.0f) * 0.017453292f);
  for (int i = -cells; i <= cells; ++i) {
    for (int j = -cells; j <= cells; ++j) {
      const Vector3 cell =
          centre + Vector3(static_cast<float>(i) * kCell, 0.0f, static_cast<float>(j) * kCell);
      Vector3 offset = cell - feet;
      offset.y = 0.0f;
      const float distance = glm::length(offset);
      if (distance > reach) continue;
      // The nearness test comes first: it counts cells close by in every direction and keeps a
      // zero distance out of the division.
      if (distance < kCell * 0.75f || glm::dot(offset / distance, along) >= cosine) looked_.insert(Key(cell));
    }
  }
}

void Memory::ForgetItem(std::uint64_t id) {
  std::erase_if(items_, [id](const KnownItem& item) { return item.id == id; });
}

// Items, parts and barriers stay; only the looked-at ground and the search progress are wiped.
void Memory::StartOver() {
  looked_.clear();
  for (KnownLandmark& landmark : landmarks_) {
    landmark.searched = false;
    landmark.searchedSpots.clear();
  }
}

std::optional<Vector3> Memory::Stalker(double now) const {
  if (now - stalkerSeenAt_ > kStalkerMemory) return std::nullopt;
  return stalker_;
}

// Normals point to the open side, and the last metre before a barrier counts as beyond. With a
// barrier at x = 50 facing -x, x = 48 is inside and x = 49.5 is beyond.
bool Memory::Beyond(const Vector3& point) const {
  return std::any_of(barriers_.begin(), barriers_.end(), [&](const Barrier& b) {
    Vector3 offset = point - b.point;
    offset.y = 0.0f;
    return glm::dot(offset, b.normal) < 1.0f;
  });
}

}  // namespace game::autoplay
