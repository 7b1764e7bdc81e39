// The triangle soup the navigation mesh is baked from: every static collider
// as a closed convex solid, faces wound outwards (Recast takes a face whose
// normal points up as walkable).
#pragma once

#include <vector>

#include "engine/Collider.hpp"

namespace engine::navigation {

struct TriangleSoup {
  std::vector<float> vertices;  // x, y, z
  std::vector<int> triangles;   // three vertex indices each

  int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

// Adds one collider's solid to the soup.
void AddSolid(TriangleSoup& soup, const ColliderGeometry& geometry);

}  // namespace engine::navigation
