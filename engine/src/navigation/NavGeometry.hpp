// The triangle soup the navigation mesh is baked from: every static collider
// as a closed convex solid, faces wound outwards (Recast takes a face whose
// normal points up as walkable).
#pragma once

#include <vector>

#include "engine/Collider.hpp"

namespace engine::navigation {

// A box the bake fills from bottom to top: rasterised triangles alone leave
// a box hollow, with its floor walkable inside, where paths and nearest
// points could snap.
struct SolidBox {
  Vector3 center{0.0f};
  Quaternion rotation = IdentityRotation();
  Vector3 half{0.0f};

  // The heights where the vertical line at (x, z) enters and leaves the box;
  // false when it misses.
  bool VerticalExtent(float x, float z, float& bottom, float& top) const;
};

struct TriangleSoup {
  std::vector<float> vertices;  // x, y, z
  std::vector<int> triangles;   // three vertex indices each
  std::vector<SolidBox> boxes;  // boxes (and spheres' bounding boxes), filled solid

  int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

// Adds one collider's solid to the soup.
void AddSolid(TriangleSoup& soup, const ColliderGeometry& geometry);

}  // namespace engine::navigation
