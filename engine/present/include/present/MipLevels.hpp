// MipLevels: the chain of mip levels of a code-made texture (CodeTextures.hpp),
// made on the CPU so any thread may make them.
#pragma once

#include <vector>

#include "engine/CodeTextures.hpp"

namespace engine {

// `image` and each half of it down to 1 x 1: the chain of mip levels a GPU
// samples a texture from. Each texel of a level is the mean of the 2 x 2
// texels under it (rounded to nearest; an odd last row or column is taken
// twice), as glGenerateMipmap makes them. Empty for an empty image.
std::vector<TextureImage> MipLevels(TextureImage image);

}  // namespace engine
