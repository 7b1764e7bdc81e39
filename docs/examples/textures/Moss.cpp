// A code-made texture registered by a game: moss for the forest floor.
#include <cstdint>
#include <utility>

#include "engine/CodeTextures.hpp"
#include "engine/TextureCanvas.hpp"

namespace docs_examples {
namespace {

using namespace engine::texturing;

// [maker]
// Clumps of moss over dark earth, seeded from the texture's name: the same
// request gives the same pixels on every run and every thread.
engine::TextureImage PaintMoss(const engine::TextureRequest& request) {
  const auto seed = static_cast<std::uint32_t>(HashName("moss"));
  const Rgb earth{0.25f, 0.2f, 0.14f}, moss{0.32f, 0.45f, 0.2f};
  TextureCanvas canvas(request.size);
  canvas.Fill([&](float u, float v) {
    const float clumps = TilingFbm(u, v, 4, 4, 4, seed);  // tiles: no seam where it repeats
    return Scale(Mix(earth, moss, SmoothStep(0.4f, 0.6f, clumps)),
                 0.8f + 0.4f * TilingNoise(u, v, 64, 64, seed));
  });
  return canvas.ToImage();
}
// [maker]

// [register]
void RegisterMoss() {
  engine::CodeTexture texture("moss", PaintMoss);
  texture.tiles = true;                              // painted at half size and enlarged, wrapping round
  texture.mapping = engine::TextureMapping::Planar;  // laid flat in world metres, like a floor
  engine::CodeTextures::Register(std::move(texture));
}
ENGINE_REGISTER_TEXTURES(RegisterMoss);
// [register]

}  // namespace
}  // namespace docs_examples
