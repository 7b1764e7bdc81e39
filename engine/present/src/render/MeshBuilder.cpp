#include "render/MeshBuilder.hpp"

#include <cmath>

namespace engine::rendering {
namespace {

constexpr float kPi = 3.14159265358979f;
// Segment counts: round enough at game distances, cheap for a software rasteriser.
constexpr int kAround = 12;
constexpr int kSphereAround = 14, kSphereRings = 8;
constexpr int kCapRings = 3;

class Builder {
 public:
  std::uint16_t Vertex(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                       float w = 0) {
    data_.vertices.push_back({x, y, z, w, nx, ny, nz, u, v});
    return static_cast<std::uint16_t>(data_.vertices.size() - 1);
  }
  // A triangle, turned to wind counter-clockwise seen from where its vertex
  // normals point; degenerate ones (at a pole) are left out. A capsule's
  // halves are judged as the shader spreads them (here for a capsule twice
  // as tall as wide).
  void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    const MeshVertex &p = data_.vertices[a], &q = data_.vertices[b], &r = data_.vertices[c];
    const float py = p.y + 0.25f * p.w, qy = q.y + 0.25f * q.w, ry = r.y + 0.25f * r.w;
    const float ux = q.x - p.x, uy = qy - py, uz = q.z - p.z;
    const float vx = r.x - p.x, vy = ry - py, vz = r.z - p.z;
    const float cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    if (cx * cx + cy * cy + cz * cz < 1e-12f) return;
    const float facing = cx * (p.nx + q.nx + r.nx) + cy * (p.ny + q.ny + r.ny) + cz * (p.nz + q.nz + r.nz);
    if (facing >= 0) {
      data_.indices.insert(data_.indices.end(), {a, b, c});
    } else {
      data_.indices.insert(data_.indices.end(), {a, c, b});
    }
  }
  void Quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // A flat disc of radius 0.5 at height y facing up (normal +1) or down (-1).
  void Disc(float y, float normal) {
    const std::uint16_t centre = Vertex(0, y, 0, 0, normal, 0, 0.5f, 0.5f);
    std::uint16_t previous = 0;
    for (int i = 0; i <= kAround; ++i) {
      const float a = 2 * kPi * i / kAround, c = std::cos(a), s = std::sin(a);
      const std::uint16_t v = Vertex(0.5f * c, y, 0.5f * s, 0, normal, 0, 0.5f + 0.5f * c, 0.5f - 0.5f * s);
      if (i > 0) Triangle(centre, previous, v);
      previous = v;
    }
  }
  // Rings of a sphere of radius 0.5 from latitude `from` to `to` (radians,
  // +pi/2 the top); the capsule half marker is `wFrom` on every ring but the
  // last, which has `wTo`.
  void SphereBand(float from, float to, int rings, int around, float wFrom, float wTo, float v0, float v1) {
    const auto first = static_cast<std::uint16_t>(data_.vertices.size());
    for (int r = 0; r <= rings; ++r) {
      const float lat = from + (to - from) * r / rings, y = std::sin(lat), ring = std::cos(lat);
      const float w = r < rings ? wFrom : wTo;
      for (int i = 0; i <= around; ++i) {
        const float a = 2 * kPi * i / around, x = ring * std::cos(a), z = ring * std::sin(a);
        Vertex(0.5f * x, 0.5f * y, 0.5f * z, x, y, z, static_cast<float>(i) / around,
               v0 + (v1 - v0) * r / rings, w);
      }
    }
    const int row = around + 1;
    for (int r = 0; r < rings; ++r)
      for (int i = 0; i < around; ++i) {
        const auto a = static_cast<std::uint16_t>(first + r * row + i);
        Quad(a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + row + 1),
             static_cast<std::uint16_t>(a + row));
      }
  }
  MeshData Take() { return std::move(data_); }

 private:
  MeshData data_;
};

void Box(Builder& b) {
  // Each face: its normal, and two axes spanning it.
  const float faces[6][9] = {{1, 0, 0, 0, 0, -1, 0, -1, 0}, {-1, 0, 0, 0, 0, 1, 0, -1, 0},
                             {0, 1, 0, 1, 0, 0, 0, 0, 1},   {0, -1, 0, 1, 0, 0, 0, 0, -1},
                             {0, 0, 1, 1, 0, 0, 0, -1, 0},  {0, 0, -1, -1, 0, 0, 0, -1, 0}};
  for (const auto& f : faces) {
    std::uint16_t corner[4];
    for (int k = 0; k < 4; ++k) {
      const float su = (k == 1 || k == 2) ? 0.5f : -0.5f, sv = (k >= 2) ? 0.5f : -0.5f;
      corner[k] = b.Vertex(0.5f * f[0] + su * f[3] + sv * f[6], 0.5f * f[1] + su * f[4] + sv * f[7],
                           0.5f * f[2] + su * f[5] + sv * f[8], f[0], f[1], f[2], su + 0.5f, sv + 0.5f);
    }
    b.Quad(corner[0], corner[1], corner[2], corner[3]);
  }
}

void Cylinder(Builder& b) {
  for (int i = 0; i < kAround; ++i) {
    const float a0 = 2 * kPi * i / kAround, a1 = 2 * kPi * (i + 1) / kAround;
    const float u0 = static_cast<float>(i) / kAround, u1 = static_cast<float>(i + 1) / kAround;
    const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
    b.Quad(b.Vertex(0.5f * c0, -0.5f, 0.5f * s0, c0, 0, s0, u0, 1),
           b.Vertex(0.5f * c1, -0.5f, 0.5f * s1, c1, 0, s1, u1, 1),
           b.Vertex(0.5f * c1, 0.5f, 0.5f * s1, c1, 0, s1, u1, 0),
           b.Vertex(0.5f * c0, 0.5f, 0.5f * s0, c0, 0, s0, u0, 0));
  }
  b.Disc(0.5f, 1);
  b.Disc(-0.5f, -1);
}

void Cone(Builder& b) {
  // Radius 0.5 over height 1: the side's normal leans up by r / h.
  const float lean = 0.5f, length = std::sqrt(1 + lean * lean);
  for (int i = 0; i < kAround; ++i) {
    const float a0 = 2 * kPi * i / kAround, a1 = 2 * kPi * (i + 1) / kAround, am = (a0 + a1) / 2;
    const float u0 = static_cast<float>(i) / kAround, u1 = static_cast<float>(i + 1) / kAround;
    const auto n = [&](float a, float& x, float& y, float& z) {
      x = std::cos(a) / length, y = lean / length, z = std::sin(a) / length;
    };
    float x0, y0, z0, x1, y1, z1, xm, ym, zm;
    n(a0, x0, y0, z0);
    n(a1, x1, y1, z1);
    n(am, xm, ym, zm);
    b.Triangle(b.Vertex(0.5f * std::cos(a0), -0.5f, 0.5f * std::sin(a0), x0, y0, z0, u0, 1),
               b.Vertex(0.5f * std::cos(a1), -0.5f, 0.5f * std::sin(a1), x1, y1, z1, u1, 1),
               b.Vertex(0, 0.5f, 0, xm, ym, zm, (u0 + u1) / 2, 0));
  }
  b.Disc(-0.5f, -1);
}

}  // namespace

MeshData BuildMesh(MeshShape shape) {
  Builder b;
  switch (shape) {
    case MeshShape::Box: Box(b); break;
    case MeshShape::Cylinder: Cylinder(b); break;
    case MeshShape::Cone: Cone(b); break;
    case MeshShape::Plane:
      b.Quad(b.Vertex(-0.5f, 0, -0.5f, 0, 1, 0, 0, 1), b.Vertex(0.5f, 0, -0.5f, 0, 1, 0, 1, 1),
             b.Vertex(0.5f, 0, 0.5f, 0, 1, 0, 1, 0), b.Vertex(-0.5f, 0, 0.5f, 0, 1, 0, 0, 0));
      break;
    case MeshShape::Quad:
      // Faces -z; a viewer looking along +z has +x on the right.
      b.Quad(b.Vertex(-0.5f, -0.5f, 0, 0, 0, -1, 0, 1), b.Vertex(0.5f, -0.5f, 0, 0, 0, -1, 1, 1),
             b.Vertex(0.5f, 0.5f, 0, 0, 0, -1, 1, 0), b.Vertex(-0.5f, 0.5f, 0, 0, 0, -1, 0, 0));
      break;
    case MeshShape::Capsule:
      // The upper cap, the straight part (two rings at the equator that the
      // shader moves apart) and the lower cap.
      b.SphereBand(kPi / 2, 0, kCapRings, kAround, 1, 1, 0, 0.3f);
      b.SphereBand(0, 0, 1, kAround, 1, -1, 0.3f, 0.7f);
      b.SphereBand(0, -kPi / 2, kCapRings, kAround, -1, -1, 0.7f, 1);
      break;
    case MeshShape::Sphere: b.SphereBand(kPi / 2, -kPi / 2, kSphereRings, kSphereAround, 0, 0, 0, 1); break;
  }
  return b.Take();
}

}  // namespace engine::rendering
