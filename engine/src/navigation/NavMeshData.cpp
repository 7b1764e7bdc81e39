#include "navigation/NavMeshData.hpp"

#include <DetourNavMesh.h>

#include <array>
#include <cmath>
#include <cstring>

namespace engine::navigation {
namespace {

// Detour's rounding of each part of the data to four bytes.
std::uint64_t Align4(std::uint64_t size) { return (size + 3) & ~std::uint64_t{3}; }

template <class T>
T ReadAt(std::span<const std::uint8_t> data, std::uint64_t offset) {
  T value;
  std::memcpy(&value, data.data() + offset, sizeof value);  // the data need not be aligned
  return value;
}

// Coordinates far beyond any level: within these, Detour's squared distances
// stay finite, as its nearest-point searches need (an infinite distance is
// never "nearer", and the search ends with no point at all).
constexpr float kMaxCoordinate = 1e6f;

bool InRange(const float* v, int count) {
  for (int i = 0; i < count; ++i)
    if (!(std::abs(v[i]) <= kMaxCoordinate)) return false;  // false for NaN too
  return true;
}

std::uint64_t Count(int n) { return static_cast<std::uint64_t>(n); }

// What the header says of itself: Detour's, the only tile, counts the data
// can hold and a mesh of ground polygons only.
std::string HeaderFault(const dtMeshHeader& header, std::uint64_t size) {
  if (header.magic != DT_NAVMESH_MAGIC) return "not a Detour mesh";
  if (header.version != DT_NAVMESH_VERSION) return "another Detour version";
  if (header.x != 0 || header.y != 0 || header.layer != 0) return "a tile other than the only one";

  // The counts, as Detour's addTile lays the data out after the header.
  const int counts[] = {header.polyCount,       header.vertCount,       header.maxLinkCount,
                        header.detailMeshCount, header.detailVertCount, header.detailTriCount,
                        header.bvNodeCount,     header.offMeshConCount};
  for (const int count : counts)
    if (count < 0 || static_cast<std::uint64_t>(count) > size)
      return "a count of " + std::to_string(count) + " in its header, past what " + std::to_string(size) +
             " bytes can hold";
  if (header.polyCount < 1 || header.vertCount < 3 || header.maxLinkCount < 1) return "no polygons";
  if (header.offMeshConCount != 0 || header.offMeshBase != header.polyCount) return "off-mesh connections";
  if (header.detailMeshCount != header.polyCount) return "a detail mesh count unlike the polygon count";
  return {};
}

// Where each part of the data starts, as Detour's addTile lays them out.
struct Layout {
  std::uint64_t verts, polys, links, detailMeshes, detailVerts, detailTris, bvTree, end;
};

Layout LayoutOf(const dtMeshHeader& header) {
  Layout at{};
  at.verts = Align4(sizeof(dtMeshHeader));
  at.polys = at.verts + Align4(sizeof(float) * 3 * Count(header.vertCount));
  at.links = at.polys + Align4(sizeof(dtPoly) * Count(header.polyCount));
  at.detailMeshes = at.links + Align4(sizeof(dtLink) * Count(header.maxLinkCount));
  at.detailVerts = at.detailMeshes + Align4(sizeof(dtPolyDetail) * Count(header.detailMeshCount));
  at.detailTris = at.detailVerts + Align4(sizeof(float) * 3 * Count(header.detailVertCount));
  at.bvTree = at.detailTris + Align4(4 * Count(header.detailTriCount));
  at.end = at.bvTree + Align4(sizeof(dtBVNode) * Count(header.bvNodeCount));
  return at;
}

// The tile's bounds and every vertex: finite, within range, and bounds with
// room in them.
std::string CoordinateFault(std::span<const std::uint8_t> data, const dtMeshHeader& header,
                            const Layout& at) {
  const float limits[] = {header.walkableHeight, header.walkableRadius, header.walkableClimb, header.bmin[0],
                          header.bmin[1],        header.bmin[2],        header.bmax[0],       header.bmax[1],
                          header.bmax[2],        header.bvQuantFactor};
  if (!InRange(limits, 10)) return "bounds out of range or not numbers";
  // Detour divides by the tile's width and depth.
  if (!(header.bmax[0] > header.bmin[0]) || !(header.bmax[1] >= header.bmin[1]) ||
      !(header.bmax[2] > header.bmin[2]) || !(header.bvQuantFactor > 0.0f))
    return "empty bounds";
  for (int i = 0; i < header.vertCount; ++i) {
    const auto v = ReadAt<std::array<float, 3>>(data, at.verts + 12 * Count(i));
    if (!InRange(v.data(), 3)) return "a vertex out of range or not a number";
  }
  for (int i = 0; i < header.detailVertCount; ++i) {
    const auto v = ReadAt<std::array<float, 3>>(data, at.detailVerts + 12 * Count(i));
    if (!InRange(v.data(), 3)) return "a detail vertex out of range or not a number";
  }
  return {};
}

// Polygon `i` and its detail mesh: corners, neighbours and detail triangles
// within what the data holds, and an outline Detour can walk.
std::string PolygonFault(std::span<const std::uint8_t> data, const dtMeshHeader& header, const Layout& at,
                         int i) {
  const auto poly = ReadAt<dtPoly>(data, at.polys + sizeof(dtPoly) * Count(i));
  if (poly.getType() != DT_POLYTYPE_GROUND) return "a polygon of another type";
  if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON) return "a polygon with too many corners";
  for (int j = 0; j < poly.vertCount; ++j) {
    if (poly.verts[j] >= header.vertCount) return "a polygon corner past the vertices";
    // Zero is a wall; an outside link leads to another tile, of which there is none.
    const unsigned short next = poly.neis[j];
    if (next != 0 && (next & DT_EXT_LINK) == 0 && next > header.polyCount)
      return "a polygon neighbour past the polygons";
  }
  const auto detail = ReadAt<dtPolyDetail>(data, at.detailMeshes + sizeof(dtPolyDetail) * Count(i));
  if (detail.triCount < 1 ||
      std::uint64_t{detail.vertBase} + detail.vertCount > Count(header.detailVertCount) ||
      std::uint64_t{detail.triBase} + detail.triCount > Count(header.detailTriCount))
    return "a detail mesh past its vertices or triangles";
  // A detail triangle's corner is one of the polygon's, then one of its own.
  // Detour finds the nearest point on a polygon along the detail edges on
  // its outline, and reads through a null pointer when none is marked.
  const int corners = poly.vertCount + detail.vertCount;
  bool outlined = false;
  for (int t = 0; t < detail.triCount; ++t) {
    const std::uint64_t tri = at.detailTris + 4 * (std::uint64_t{detail.triBase} + Count(t));
    for (int k = 0; k < 3; ++k)
      if (data[tri + k] >= corners) return "a detail triangle corner past its vertices";
    for (int edge = 0; edge < 3; ++edge)
      outlined = outlined || (dtGetDetailTriEdgeFlags(data[tri + 3], edge) & DT_DETAIL_EDGE_BOUNDARY) != 0;
  }
  if (!outlined) return "a detail mesh without an outline";
  return {};
}

// The bounding volume tree: a leaf names a polygon, any other node how far
// to skip past its children.
std::string TreeFault(std::span<const std::uint8_t> data, const dtMeshHeader& header, const Layout& at) {
  for (int i = 0; i < header.bvNodeCount; ++i) {
    const auto node = ReadAt<dtBVNode>(data, at.bvTree + sizeof(dtBVNode) * Count(i));
    if (node.i >= 0 ? node.i >= header.polyCount : std::int64_t{i} - node.i > header.bvNodeCount)
      return "a bounding volume node past the tree";
  }
  return {};
}

}  // namespace

std::string NavMeshDataFault(std::span<const std::uint8_t> data) {
  if (data.size() < Align4(sizeof(dtMeshHeader))) return "shorter than its header";
  const auto header = ReadAt<dtMeshHeader>(data, 0);
  if (std::string fault = HeaderFault(header, data.size()); !fault.empty()) return fault;
  const Layout at = LayoutOf(header);
  if (at.end != data.size())
    return "counts in its header that make " + std::to_string(at.end) + " bytes of the " +
           std::to_string(data.size()) + " there are";
  if (std::string fault = CoordinateFault(data, header, at); !fault.empty()) return fault;
  for (int i = 0; i < header.polyCount; ++i)
    if (std::string fault = PolygonFault(data, header, at, i); !fault.empty()) return fault;
  return TreeFault(data, header, at);
}

}  // namespace engine::navigation
