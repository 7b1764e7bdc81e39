// MeshBuilder: the unit meshes of the MeshRenderer shapes, made by code on
// the CPU. Each fits the cube [-0.5, 0.5]^3 and is scaled to its renderer's
// size per instance; faces wind counter-clockwise seen from outside.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/MeshRenderer.hpp"

namespace engine::rendering {

struct MeshVertex {
  // Position; w is +1 on a capsule's upper half and -1 on its lower one (the
  // vertex shader moves the caps apart so they stay round at any height), 0
  // elsewhere.
  float x, y, z, w;
  float nx, ny, nz;
  float u, v;  // texture coordinates, v = 0 at the top
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;  // triangles

  std::int64_t triangles() const { return static_cast<std::int64_t>(indices.size() / 3); }
};

// The unit mesh of `shape`.
MeshData BuildMesh(MeshShape shape);

}  // namespace engine::rendering
