/*
 * Builds a texture's mip chain on the CPU, averaging 2 x 2 texels of each level into the next
 * until 1 x 1; a 5 x 2 image is followed by 2 x 1 and 1 x 1.
 */
#include "present/MipLevels.hpp"

#include <algorithm>

namespace engine {

std::vector<TextureImage> MipLevels(TextureImage image) {
  std::vector<TextureImage> levels;
  if (image.empty()) return levels;
  levels.push_back(std::move(image));
  while (levels.back().width > 1 || levels.back().height > 1) {
    const TextureImage& from = levels.back();
    TextureImage to;
    to.width = std::max(1, from.width / 2);
    to.height = std::max(1, from.height / 2);
    to.rgba.resize(static_cast<std::size_t>(to.width) * to.height * 4);
    // Clamping matters once a side is 1: texel 1 becomes texel 0 again.
    const auto texel = [&from](int x, int y) {
      return from.rgba.data() + (static_cast<std::size_t>(std::min(y, from.height - 1)) * from.width +
                                 static_cast<std::size_t>(std::min(x, from.width - 1))) *
                                    4;
    };
    unsigned char* out = to.rgba.data();
    for (int y = 0; y < to.height; ++y) {
      for (int x = 0; x < to.width; ++x, out += 4) {
        const unsigned char *a = texel(2 * x, 2 * y), *b = texel(2 * x + 1, 2 * y);
        const unsigned char *c = texel(2 * x, 2 * y + 1), *d = texel(2 * x + 1, 2 * y + 1);
        // Adding 2 rounds to nearest: 0, 0, 1, 1 gives 1.
        for (int k = 0; k < 4; ++k) out[k] = static_cast<unsigned char>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
      }
    }
    // This may move the levels in memory, so `from` is dead afterwards.
    levels.push_back(std::move(to));
  }
  return levels;
}

}  // namespace engine
