/*
 * Turns colliders into closed convex meshes appended to one TriangleSoup. AddSolid chooses a box
 * or an eight-sided prism; both add their vertices first, then pass rings of vertex indices to
 * AddFace, which settles the winding. Boxes are also recorded as SolidBox entries, whose
 * VerticalExtent gives the bake the span to fill in a column.
 */
#include "navigation/NavGeometry.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace engine::navigation {
namespace {

constexpr int kPrismSides = 8;

// Adds a convex polygon (a fan of triangles), turned to face away from `inside`.
void AddFace(TriangleSoup& soup, const std::vector<int>& ring, const Vector3& inside) {
  auto at = [&](int i) {
    return Vector3(soup.vertices[3 * i], soup.vertices[3 * i + 1], soup.vertices[3 * i + 2]);
  };
  for (std::size_t k = 1; k + 1 < ring.size(); ++k) {
    int a = ring[0], b = ring[k], c = ring[k + 1];
    const Vector3 normal = glm::cross(at(b) - at(a), at(c) - at(a));
    const Vector3 middle = (at(a) + at(b) + at(c)) / 3.0f;
    // Swapping two corners reverses the normal, so callers may list a ring in either direction,
    // provided `inside` lies within the convex solid.
    if (glm::dot(normal, middle - inside) < 0.0f) std::swap(b, c);
    soup.triangles.insert(soup.triangles.end(), {a, b, c});
  }
}

int AddVertex(TriangleSoup& soup, const Vector3& v) {
  soup.vertices.insert(soup.vertices.end(), {v.x, v.y, v.z});
  return soup.vertexCount() - 1;
}

void AddBox(TriangleSoup& soup, const Vector3& center, const Quaternion& rotation, const Vector3& half) {
  soup.boxes.push_back({center, rotation, half});
  std::array<int, 8> corner{};
  // Bits 0, 1 and 2 of i pick the sign along x, y and z: corner 5 (binary 101) is at +x, -y, +z.
  for (int i = 0; i < 8; ++i) {
    const Vector3 local((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    corner[i] = AddVertex(soup, center + rotation * local);
  }
  // Faces by the bit that is fixed on them.
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : kFaces)
    AddFace(soup, {corner[f[0]], corner[f[1]], corner[f[2]], corner[f[3]]}, center);
}

// The capsule becomes a flat-ended prism whose vertices lie at the full radius, so its side faces
// cut slightly inside the round surface. Unlike a box, it adds nothing to soup.boxes.
void AddPrism(TriangleSoup& soup, const ColliderGeometry& g) {
  std::vector<int> bottom, top;
  const float half = g.height * 0.5f;
  for (int i = 0; i < kPrismSides; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / kPrismSides;
    const Vector3 around(g.radius * std::cos(angle), 0.0f, g.radius * std::sin(angle));
    bottom.push_back(AddVertex(soup, g.center + g.rotation * (around - Vector3(0.0f, half, 0.0f))));
    top.push_back(AddVertex(soup, g.center + g.rotation * (around + Vector3(0.0f, half, 0.0f))));
  }
  AddFace(soup, bottom, g.center);
  AddFace(soup, top, g.center);
  for (int i = 0; i < kPrismSides; ++i) {
    const int j = (i + 1) % kPrismSides;
    AddFace(soup, {bottom[i], bottom[j], top[j], top[i]}, g.center);
  }
}

}  // namespace

bool SolidBox::VerticalExtent(float x, float z, float& bottom, float& top) const {
  // The line in the box's own frame, clipped by its three slabs.
  const Quaternion inverse = glm::inverse(rotation);
  const Vector3 origin = inverse * (Vector3(x, center.y, z) - center);
  const Vector3 up = inverse * kUp;
  float low = -std::numeric_limits<float>::infinity();
  float high = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    // A line parallel to this slab is either within it for its whole length or misses the box;
    // skipping it also avoids dividing by nearly zero.
    if (std::abs(up[axis]) < 1e-6f) {
      if (std::abs(origin[axis]) > half[axis]) return false;
      continue;
    }
    float t0 = (-half[axis] - origin[axis]) / up[axis];
    float t1 = (half[axis] - origin[axis]) / up[axis];
    if (t0 > t1) std::swap(t0, t1);
    low = std::max(low, t0);
    high = std::min(high, t1);
  }
  if (low > high) return false;
  // `up` has unit length, so low and high are heights relative to center.y: an unrotated box at y
  // 5 with half height 1 gives -1 and 1, hence 4 and 6.
  bottom = center.y + low;
  top = center.y + high;
  return true;
}

void AddSolid(TriangleSoup& soup, const ColliderGeometry& g) {
  switch (g.shape) {
    case ColliderShape::Box: AddBox(soup, g.center, g.rotation, g.halfExtents); break;
    case ColliderShape::Sphere: AddBox(soup, g.center, IdentityRotation(), Vector3(g.radius)); break;
    case ColliderShape::Capsule: AddPrism(soup, g); break;
  }
}

}  // namespace engine::navigation
