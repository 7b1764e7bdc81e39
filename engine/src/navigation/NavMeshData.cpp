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

}  // namespace

std::string NavMeshDataFault(std::span<const std::uint8_t> data) {
  const std::uint64_t headerSize = Align4(sizeof(dtMeshHeader));
  if (data.size() < headerSize) return "shorter than its header";
  const auto header = ReadAt<dtMeshHeader>(data, 0);
  if (header.magic != DT_NAVMESH_MAGIC) return "not a Detour mesh";
  if (header.version != DT_NAVMESH_VERSION) return "another Detour version";
  if (header.x != 0 || header.y != 0 || header.layer != 0) return "a tile other than the only one";

  // The counts, as Detour's addTile lays the data out after the header.
  const int counts[] = {header.polyCount,       header.vertCount,       header.maxLinkCount,
                        header.detailMeshCount, header.detailVertCount, header.detailTriCount,
                        header.bvNodeCount,     header.offMeshConCount};
  for (const int count : counts)
    if (count < 0 || static_cast<std::uint64_t>(count) > data.size())
      return "a count of " + std::to_string(count) + " in its header, past what " +
             std::to_string(data.size()) + " bytes can hold";
  if (header.polyCount < 1 || header.vertCount < 3 || header.maxLinkCount < 1) return "no polygons";
  if (header.offMeshConCount != 0 || header.offMeshBase != header.polyCount) return "off-mesh connections";
  if (header.detailMeshCount != header.polyCount) return "a detail mesh count unlike the polygon count";
  const auto count = [](int n) { return static_cast<std::uint64_t>(n); };
  const std::uint64_t verts = headerSize;
  const std::uint64_t polys = verts + Align4(sizeof(float) * 3 * count(header.vertCount));
  const std::uint64_t links = polys + Align4(sizeof(dtPoly) * count(header.polyCount));
  const std::uint64_t detailMeshes = links + Align4(sizeof(dtLink) * count(header.maxLinkCount));
  const std::uint64_t detailVerts =
      detailMeshes + Align4(sizeof(dtPolyDetail) * count(header.detailMeshCount));
  const std::uint64_t detailTris = detailVerts + Align4(sizeof(float) * 3 * count(header.detailVertCount));
  const std::uint64_t bvTree = detailTris + Align4(4 * count(header.detailTriCount));
  const std::uint64_t end = bvTree + Align4(sizeof(dtBVNode) * count(header.bvNodeCount));
  if (end != data.size())
    return "counts in its header that make " + std::to_string(end) + " bytes of the " +
           std::to_string(data.size()) + " there are";

  const float limits[] = {header.walkableHeight, header.walkableRadius, header.walkableClimb, header.bmin[0],
                          header.bmin[1],        header.bmin[2],        header.bmax[0],       header.bmax[1],
                          header.bmax[2],        header.bvQuantFactor};
  if (!InRange(limits, 10)) return "bounds out of range or not numbers";
  // Detour divides by the tile's width and depth.
  if (!(header.bmax[0] > header.bmin[0]) || !(header.bmax[1] >= header.bmin[1]) ||
      !(header.bmax[2] > header.bmin[2]) || !(header.bvQuantFactor > 0.0f))
    return "empty bounds";
  for (int i = 0; i < header.vertCount; ++i) {
    const auto v = ReadAt<std::array<float, 3>>(data, verts + 12 * count(i));
    if (!InRange(v.data(), 3)) return "a vertex out of range or not a number";
  }
  for (int i = 0; i < header.detailVertCount; ++i) {
    const auto v = ReadAt<std::array<float, 3>>(data, detailVerts + 12 * count(i));
    if (!InRange(v.data(), 3)) return "a detail vertex out of range or not a number";
  }

  for (int i = 0; i < header.polyCount; ++i) {
    const auto poly = ReadAt<dtPoly>(data, polys + sizeof(dtPoly) * count(i));
    if (poly.getType() != DT_POLYTYPE_GROUND) return "a polygon of another type";
    if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON) return "a polygon with too many corners";
    for (int j = 0; j < poly.vertCount; ++j) {
      if (poly.verts[j] >= header.vertCount) return "a polygon corner past the vertices";
      // Zero is a wall; an outside link leads to another tile, of which there is none.
      const unsigned short next = poly.neis[j];
      if (next != 0 && (next & DT_EXT_LINK) == 0 && next > header.polyCount)
        return "a polygon neighbour past the polygons";
    }
    const auto detail = ReadAt<dtPolyDetail>(data, detailMeshes + sizeof(dtPolyDetail) * count(i));
    if (detail.triCount < 1 ||
        std::uint64_t{detail.vertBase} + detail.vertCount > count(header.detailVertCount) ||
        std::uint64_t{detail.triBase} + detail.triCount > count(header.detailTriCount))
      return "a detail mesh past its vertices or triangles";
    // A detail triangle's corner is one of the polygon's, then one of its own.
    // Detour finds the nearest point on a polygon along the detail edges on
    // its outline, and reads through a null pointer when none is marked.
    const int corners = poly.vertCount + detail.vertCount;
    bool outlined = false;
    for (int t = 0; t < detail.triCount; ++t) {
      const std::uint64_t at = detailTris + 4 * (std::uint64_t{detail.triBase} + count(t));
      for (int k = 0; k < 3; ++k)
        if (data[at + k] >= corners) return "a detail triangle corner past its vertices";
      for (int edge = 0; edge < 3; ++edge)
        outlined = outlined || (dtGetDetailTriEdgeFlags(data[at + 3], edge) & DT_DETAIL_EDGE_BOUNDARY) != 0;
    }
    if (!outlined) return "a detail mesh without an outline";
  }

  // The bounding volume tree: a leaf names a polygon, any other node how far
  // to skip past its children.
  for (int i = 0; i < header.bvNodeCount; ++i) {
    const auto node = ReadAt<dtBVNode>(data, bvTree + sizeof(dtBVNode) * count(i));
    if (node.i >= 0 ? node.i >= header.polyCount : std::int64_t{i} - node.i > header.bvNodeCount)
      return "a bounding volume node past the tree";
  }
  return {};
}

}  // namespace engine::navigation
