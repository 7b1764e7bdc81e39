// Checks a packed Detour mesh before Detour is handed it. Detour's own
// checks stop at the header's magic number and version: it trusts the counts
// in the header to lay out the rest, and the indices inside to stay within
// it, so data from outside (a cache entry anyone can write) that claims more
// than it holds makes Detour read and write past its end. This checks what
// Detour's loading and queries rely on, for a mesh as this engine packs it
// (one tile at the origin, no off-mesh connections, a detail mesh for every
// polygon); anything else is refused rather than guessed at.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine::navigation {

// Empty when `data` is a mesh Detour may open and query safely; else what is
// wrong with it, in a few words.
std::string NavMeshDataFault(std::span<const std::uint8_t> data);

}  // namespace engine::navigation
